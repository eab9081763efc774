#!/usr/bin/env bash
# Photographs the real application window under a virtual X server (Xvfb, 1920x1080).
#
#   tools/screenshot.sh [options] [-- arguments for the application]
#     --build DIR       build folder (default: build-test, what ./test.sh builds; configured and
#                       built here when missing)
#     --exe PATH        the executable to start (default: <build>/bin/Orrivel when it has been built,
#                       else the demo window <build>/bin/orrivel-screenshot-demo)
#     --title TEXT      part of the window title to wait for (default: "Orrivel")
#     --action CMD      a shell command run once the window is shown, with DISPLAY set (for example
#                       "xdotool type 'Bern'; xdotool key Return"), and ORRIVEL_APP_PID and ORRIVEL_APP_LOG
#                       naming the application's process and its output; the picture is taken after it
#     --settle SECONDS  wait after the window (and the action) before the picture (default: 1)
#     --output FILE     where the picture goes (default: screenshot.png)
#     --theme NAME      start Orrivel in the "Light" or "Dark" theme (its stored theme setting)
#     --main-window DIR the main window's set: DIR/main-window-light.png, DIR/main-window-dark.png and
#                       DIR/main-window-dark-charts-menu.png (the Charts menu open, the pointer on an
#                       entry); the other options apply to each picture
#
# The application runs with fresh, temporary XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR, so
# it starts as on a new machine and never touches your own settings; everything is removed and the
# application and the X server are ended afterwards. Needs xvfb, imagemagick, x11-utils and
# xdotool (tools/setup.sh installs them).
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

build="$repo/build-test"
exe=""
title="Orrivel"
action=""
settle=1
output="screenshot.png"
theme=""
set_dir=""
passed=()
while [ $# -gt 0 ]; do
  case "$1" in
    --build) build="$2"; passed+=(--build "$2"); shift 2 ;;
    --exe) exe="$2"; passed+=(--exe "$2"); shift 2 ;;
    --title) title="$2"; shift 2 ;;
    --action) action="$2"; shift 2 ;;
    --settle) settle="$2"; shift 2 ;;
    --output) output="$2"; shift 2 ;;
    --theme) theme="$2"; shift 2 ;;
    --main-window) set_dir="$2"; shift 2 ;;
    --) shift; break ;;
    -h|--help) sed -n '2,21p' "$0"; exit 0 ;;
    *) echo "Unknown option: $1 (see --help)" >&2; exit 2 ;;
  esac
done

if [ -n "$set_dir" ]; then
  mkdir -p "$set_dir"
  "$0" "${passed[@]}" --theme Light --output "$set_dir/main-window-light.png" -- "$@"
  "$0" "${passed[@]}" --theme Dark --output "$set_dir/main-window-dark.png" -- "$@"
  # "Charts" in the menu bar lies 75 px from the window's left edge; the second entry 60 px lower.
  "$0" "${passed[@]}" --theme Dark --output "$set_dir/main-window-dark-charts-menu.png" \
    --action 'w=$(xdotool search --onlyvisible --name "^Orrivel$" | head -n1); xdotool mousemove --window "$w" 75 13 click 1; sleep 0.6; xdotool mousemove --window "$w" 110 72' \
    -- "$@"
  exit 0
fi

for tool in Xvfb import xdotool; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool is missing: run tools/setup.sh" >&2; exit 1; }
done

if [ -z "$exe" ]; then
  if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$repo" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  fi
  # The application itself once its target exists; until then the demo window.
  if cmake --build "$build" --target help 2>/dev/null | grep -q '^Orrivel:'; then
    cmake --build "$build" --target Orrivel >/dev/null
    exe="$build/bin/Orrivel"
  else
    cmake --build "$build" --target orrivel-screenshot-demo >/dev/null
    exe="$build/bin/orrivel-screenshot-demo"
  fi
fi
[ -x "$exe" ] || { echo "Not an executable: $exe" >&2; exit 1; }
case "$output" in /*) ;; *) output="$PWD/$output" ;; esac

scratch="$(mktemp -d /tmp/orrivel-screenshot-XXXXXX)"
mkdir -p "$scratch/data" "$scratch/config" "$scratch/runtime"
chmod 700 "$scratch/runtime"
xvfb_pid=""
app_pid=""
cleanup() {
  if [ -n "$app_pid" ] && kill -0 "$app_pid" 2>/dev/null; then
    kill -TERM "$app_pid" 2>/dev/null || true
    for _ in $(seq 50); do kill -0 "$app_pid" 2>/dev/null || break; sleep 0.1; done
    kill -KILL "$app_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb_pid" ]; then kill -TERM "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; fi
  rm -rf "$scratch"
}
trap cleanup EXIT

# Xvfb picks a free display number itself and tells us which.
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || { echo "Xvfb did not start:" >&2; cat "$scratch/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$scratch/display")"

export XDG_DATA_HOME="$scratch/data" XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/runtime"
if [ -n "$theme" ]; then
  mkdir -p "$XDG_DATA_HOME/Orrivel"
  printf '"%s"' "$theme" > "$XDG_DATA_HOME/Orrivel/ThemeSettings.json"
fi
export QT_QPA_PLATFORM=xcb
unset QT_SCALE_FACTOR QT_SCREEN_SCALE_FACTORS QT_FONT_DPI
# A sanitizer build must not fail the picture over what it finds when the process is ended.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
"$exe" "$@" >"$scratch/app.log" 2>&1 &
app_pid=$!

window=""
for _ in $(seq 300); do
  if ! kill -0 "$app_pid" 2>/dev/null; then
    echo "The application ended before showing its window:" >&2; cat "$scratch/app.log" >&2; exit 1
  fi
  window="$(xdotool search --onlyvisible --name "$title" 2>/dev/null | head -n1 || true)"
  [ -n "$window" ] && break
  sleep 0.1
done
[ -n "$window" ] || { echo "No window titled \"$title\" appeared within 30 s" >&2; cat "$scratch/app.log" >&2; exit 1; }

# Without a window manager nobody hands out the keyboard focus: give it to the window, so that
# typed keys of an action reach it.
xdotool windowfocus --sync "$window" 2>/dev/null || true
sleep "$settle"
if [ -n "$action" ]; then
  # The action may watch the application itself: whether it still runs, and what it printed.
  ORRIVEL_APP_PID="$app_pid" ORRIVEL_APP_LOG="$scratch/app.log" bash -c "$action"
  sleep "$settle"
fi
import -window root "$output"
echo "$output"
