#!/usr/bin/env bash
# The input controls' looks in the real application, under a virtual X display: the main window's
# toolbar in the light and the dark theme. Every chart and settings command is available at start, so
# every button is drawn with the enabled face; none with the disabled one, neither at the 0.9 opacity a
# disabled button gets nor at full opacity (the disabled look itself is probed in the widget tests).
#
#   tools/e2e-controls.sh [--build DIR] [--output DIR]
#     --build DIR   build folder with bin/Orrivel (default: build-test)
#     --output DIR  where the screenshots go (default: e2e-controls)
#
# Every check prints "ok" or "FAILED"; the script ends with exit code 1 when a check failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

e2e_options "$0" e2e-controls 10 "$@"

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
done
echo "Pictures in $out"
[ "$failures" = "0" ]
