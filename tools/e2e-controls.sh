#!/usr/bin/env bash
# The input controls' looks in the real application, under a virtual X display: the main window's
# toolbar in the light and the dark theme. Every chart and settings command is available at start, so
# every button is drawn with the enabled face; none with the disabled one, neither at the 0.9 opacity a
# disabled button gets nor at full opacity (the disabled look itself is probed in the widget tests).
# Then the main window's five menus (the Edit menu with its Aspect Settings sub-menu open) and the
# aspect-settings drop-down, each opened and photographed in both themes (menu-<name>-<theme>.png).
#
#   tools/e2e-controls.sh [--build DIR] [--output DIR]
#     --build DIR   build folder with bin/Orrivel (default: build-test)
#     --output DIR  where the screenshots go (default: e2e-controls)
#
# Every check prints "ok" or "FAILED"; the script ends with exit code 1 when a check failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

# --- Inside the application's run: the menus, opened with their access keys ------------------------
if [ "${1:-}" = "--menus" ]; then
  out="$2"; theme="$3"
  main="$(main_window)"
  for menu in "f:file" "c:charts" "d:edit" "v:view" "h:help"; do
    IFS=: read -r key name <<<"$menu"
    focus "$main"
    xdotool key --window "$main" "alt+$key"
    sleep 0.8
    # The last entry of the Edit menu (Up wraps round to it) opens the aspect-settings sub-menu.
    if [ "$name" = edit ]; then xdotool key Up; sleep 0.3; xdotool key Right; sleep 0.8; fi
    shoot_around "$main" "menu-$name-$theme" 700 420
    check "$theme: the $name menu opens" shows_menu "$out/menu-$name-$theme.png" "$theme"
    xdotool key Escape; sleep 0.2; xdotool key Escape; sleep 0.4
  done
  # The aspect-settings drop-down of the toolbar, 282 to 324 across and 29 to 57 down in the window.
  xdotool mousemove --window "$main" 303 43 click 1
  sleep 0.8
  shoot_around "$main" "menu-aspect-settings-$theme" 700 420
  check "$theme: the aspect-settings drop-down opens" shows_menu "$out/menu-aspect-settings-$theme.png" "$theme"
  xdotool key Escape
  echo "$failures" > "$out/failures-menus-$theme"
  exit 0
fi

e2e_options "$0" e2e-controls 12 "$@"

# How many pixels of the picture have exactly the colour (#rrggbb).
pixels_of() { pixels_near "$1" "$2" 0%; }

# The enabled face (ControlFillColorDefault), and the disabled face (ControlFillColorDisabled) at 0.9
# over the window (SolidBackgroundFillColorBase) and at full opacity, per theme.
for theme in Light Dark; do
  lower="$(tr 'A-Z' 'a-z' <<<"$theme")"
  picture="$out/main-window-$lower.png"
  "$repo/tools/screenshot.sh" --exe "$exe" --theme "$theme" --settle 2 --output "$picture" >/dev/null
  if [ "$theme" = Light ]; then
    enabled="#F7F8FA"; blended="#F3F4F6"; opaque="#F2F3F5"
  else
    enabled="#2A3542"; blended="#26303B"; opaque="#28323E"
  fi
  faces="$(pixels_of "$picture" "$enabled")"
  dimmed="$(pixels_of "$picture" "$blended")"
  flat="$(pixels_of "$picture" "$opaque")"
  echo "        $theme: $faces pixels of the enabled face, $dimmed of the dimmed disabled one, $flat of the undimmed one"
  # Ten buttons, each with a face of about 24 x 24 (less the glyph).
  check "$theme: the toolbar's buttons are drawn with the enabled face" at_least "$faces" 3000
  check "$theme: no toolbar button looks disabled" at_most "$((dimmed + flat))" 100
  rm -f "$out/failures-menus-$lower"
  "$repo/tools/screenshot.sh" --exe "$exe" --theme "$theme" --settle 1 --output "$out/menus-run-$lower.png" \
    --action "'$0' --menus '$out' $lower"
  check "$theme: every menu opened" test "$(failures_in "$out/failures-menus-$lower")" = 0
done
echo "Pictures in $out"
[ "$failures" = "0" ]
