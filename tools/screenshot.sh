#!/usr/bin/env bash
# Starts the real Orrivel under a virtual X display and takes screenshots of its main window: the
# light theme, the dark theme, and the dark theme with the Charts menu open. Each run uses private
# per-user folders, so the user's own settings are neither read nor changed.
#
# Usage: tools/screenshot.sh [binary] [output folder]
#   binary        default build-release/bin/Orrivel
#   output folder default screenshots/
set -euo pipefail
cd "$(dirname "$0")/.."
binary="${1:-build-release/bin/Orrivel}"
out="${2:-screenshots}"
mkdir -p "$out"
[ -x "$binary" ] || { echo "No executable at $binary; build it first (./run.sh builds build-release)." >&2; exit 1; }

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
app_pid=""
work="$(mktemp -d)"
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
sleep 1

shot() { # theme name, file name, whether to open a menu
  local theme="$1" file="$2" menu="$3"
  local data="$work/$theme-data" runtime="$work/$theme-run"
  mkdir -p "$data/Orrivel" "$runtime"
  chmod 700 "$runtime"
  printf '"%s"' "$theme" > "$data/Orrivel/ThemeSettings.json"
  DISPLAY="$display" XDG_DATA_HOME="$data" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb "$binary" &
  app_pid=$!
  local window=""
  for _ in $(seq 1 50); do
    window="$(DISPLAY="$display" xdotool search --name '^Orrivel$' 2>/dev/null | head -n1 || true)"
    [ -n "$window" ] && break
    sleep 0.2
  done
  [ -n "$window" ] || { echo "The main window did not appear." >&2; exit 1; }
  sleep 1.5
  if [ "$menu" = "menu" ]; then
    # A click on "Charts" in the menu bar (15 + 3 + the width of "File" and its padding from the left).
    DISPLAY="$display" xdotool mousemove --window "$window" 75 13 click 1
    sleep 0.8
    # Rest the pointer on the second entry, to show the highlight.
    DISPLAY="$display" xdotool mousemove --window "$window" 110 72
    sleep 0.5
  fi
  DISPLAY="$display" import -window root "$out/$file"
  kill "$app_pid" 2>/dev/null || true
  wait "$app_pid" 2>/dev/null || true
  app_pid=""
  echo "$out/$file"
}

shot Light main-window-light.png plain
shot Dark main-window-dark.png plain
shot Dark main-window-dark-charts-menu.png menu
