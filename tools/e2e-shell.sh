#!/usr/bin/env bash
# The shell's own flows in the real application, under a virtual X display, driven with the keyboard
# (xdotool) as a user would, with screenshots along the way.
#
#   tools/e2e-shell.sh [--build DIR] [--output DIR]
#     --build DIR   build folder with bin/Orrivel (default: build-test)
#     --output DIR  where the screenshots go (default: e2e-shell)
#
# The flow (tools/screenshot.sh starts the application with fresh data folders):
#   1. Help > About Dialog, in the light and in the dark theme: the About box shows the application's
#      icon image (the accent disc with the glyph) beside the name, and closes.
#   2. A second start whose data folder cannot be made (its parent is a file) says so in a
#      "Startup Error" box instead of vanishing, and ends with exit code 1 once the box is closed.
#   3. View > Keep on Top: the main window stays on top; then File > Exit ends the application, as
#      closing the window does.
#
# Every check prints "ok" or "FAILED"; the script ends with exit code 1 when a check failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

# --- Inside the application's run (called by tools/screenshot.sh --action) ------------------------
if [ "${1:-}" = "--steps" ]; then
  out="$2"; theme="$3"; exe="$4"
  lower="$(tr 'A-Z' 'a-z' <<<"$theme")"
  # 1. The About box.
  about="$(open_about_box)"
  check "Help > About Dialog opens the About box ($theme)" test -n "$about"
  if [ -n "$about" ]; then
    sleep 1
    shoot "$about" "about-$lower"
    # The icon cell: 60 x 60 at the left of the header (15 from the left, 10 from the top).
    icon="$(pixels_near "$out/about-$lower.png" '#2563EB' 8% 60x60+15+10)"
    echo "        the icon cell holds $icon accent pixels"
    check "the About box shows the icon image, not an empty cell ($theme)" test "$icon" -gt 600
    close_about_box "$about"
    check "the Close button closes the About box" window_gone '^About Dialog$'
  fi

  if [ "$theme" = "Light" ]; then
    # 2. A start that cannot make its data folder; its own runtime folder, so that it does not hand
    # over to the running instance.
    broken="$(mktemp -d /tmp/orrivel-broken-XXXXXX)"
    mkdir -m 700 "$broken/runtime"
    touch "$broken/data"
    XDG_DATA_HOME="$broken/data" XDG_RUNTIME_DIR="$broken/runtime" XDG_CONFIG_HOME="$broken" \
      ASAN_OPTIONS=detect_leaks=0 "$exe" >"$broken/out.log" 2>&1 &
    broken_pid=$!
    box="$(window_titled '^Startup Error$')" || box=""
    check "a start whose data folder cannot be made shows the Startup Error box" test -n "$box"
    if [ -n "$box" ]; then
      shoot "$box" startup-error
      focus "$box" || true; xdotool key Return || true
    fi
    code=0
    wait "$broken_pid" || code=$?
    check "and ends with exit code 1 once it is closed" test "$code" = 1
    check "saying why on its output" grep -q 'could not start' "$broken/out.log"
    rm -rf "$broken"

    # 3. Keep on Top, then Exit.
    main="$(main_window)"
    focus "$main"
    xdotool key --window "$main" alt+v
    sleep 0.5
    xdotool key k
    sleep 1
    main="$(main_window)"
    check "View > Keep on Top keeps the main window shown" test -n "$main"
    check "the main window is kept above the others" \
      grep -q '_NET_WM_STATE_ABOVE' <<<"$(xprop -id "$main" _NET_WM_STATE 2>/dev/null || true)"
    shoot "$main" keep-on-top
    focus "$main"
    xdotool key --window "$main" alt+f
    sleep 0.5
    xdotool key x
    for _ in $(seq 100); do window_gone '^Orrivel$' && break; sleep 0.1; done
    check "File > Exit after Keep on Top closes the main window" window_gone '^Orrivel$'
    # The application itself ends with its last window.
    # (Other runs may be going on on the machine: only the one on this display counts.)
    ours() {
      local pid
      for pid in $(pgrep -x Orrivel 2>/dev/null || true); do
        tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "DISPLAY=$DISPLAY" && return 0
      done
      return 1
    }
    ended=no
    for _ in $(seq 100); do
      if ! ours; then ended=yes; break; fi
      sleep 0.1
    done
    check "and the application ends" test "$ended" = yes
  fi

  echo "$failures" > "$out/failures-$lower"
  exit 0
fi

# --- Outside: start the application and let the steps run inside it -------------------------------
e2e_options "$0" e2e-shell 17 "$@"
rm -f "$out"/failures-*
command -v xprop >/dev/null || { echo "xprop is missing (x11-utils): run tools/setup.sh" >&2; exit 1; }

for theme in Dark Light; do
  "$repo/tools/screenshot.sh" --exe "$exe" --theme "$theme" --settle 2 --output "$out/screen-$theme.png" \
    --action "'$0' --steps '$out' $theme '$exe'"
done
failures=0
for theme in dark light; do failures=$((failures + $(failures_in "$out/failures-$theme"))); done
echo "Pictures in $out"
[ "$failures" = "0" ]
