#!/usr/bin/env bash
# The settings windows' flow in the real application, under a virtual X display, driven with the
# keyboard and the pointer (xdotool) as a user would, with screenshots along the way.
#
#   tools/e2e-settings-windows.sh [--build DIR] [--output DIR]
#     --build DIR   build folder with bin/Orrivel (default: build-test)
#     --output DIR  where the screenshots go (default: e2e-settings-windows)
#
# The flow, in one run of the application (tools/screenshot.sh starts it with fresh data folders):
#   1. Charts > Natal Chart, and the square (90) added to the chart's aspect list: the wheel draws
#      its square lines.
#   2. Edit > Aspect Settings > Natal: the square row chosen, its orb and its colour changed: after
#      the quiet period the natal wheel's square lines take the new colour.
#   3. Edit > Chart Settings: Colors > Planets, the Sun's colour typed into its picker: the wheel's
#      Sun takes it.
#   4. Reset answered No changes nothing; closing the window with unsaved edits asks "Unsaved
#      Changes"; No closes it and the Sun gets its saved colour back.
#   5. The conjunction's orb typed without Enter and the aspect settings closed from the title bar:
#      "Unsaved Changes" is asked, Yes saves the typed orb, the reopened window shows it.
# Then both windows and each of their tabs are photographed in the light and the dark theme.
#
# Every check prints "ok" or "FAILED"; the script ends with exit code 1 when a check failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

if [ "${1:-}" = "--steps" ] || [ "${1:-}" = "--pictures" ]; then
  mode="$1"; out="$2"; shift 2
  click_at() { # click_at <window> <x> <y>
    xdotool mousemove --window "$1" "$2" "$3"; sleep 0.2; xdotool click 1; sleep 0.4
  }
  type_into() { # type_into <window> <x> <y> <text>: a click into a text box, everything replaced
    click_at "$1" "$2" "$3"
    xdotool key ctrl+a; xdotool type --delay 30 "$4"; xdotool key Return; sleep 0.3
  }
  edit_menu() { # edit_menu <keys...>: Edit menu of the main window, then the keys
    local main; main="$(main_window)"
    focus "$main"
    xdotool key --window "$main" alt+d; sleep 0.5
    for key in "$@"; do xdotool key "$key"; sleep 0.4; done
  }
  chart_wheel() { # chart_wheel <picture> <cropped>: the square right of the settings column
    local w h
    w="$(identify -format '%w' "$1")"; h="$(identify -format '%h' "$1")"
    convert "$1" -crop "$((w - 330))x$((h - 120))+330+60" +repage "$2"
  }
  # shellcheck source=tools/e2e-settings-windows.layout
  source "$repo/tools/e2e-settings-windows.layout"

  if [ "$mode" = "--pictures" ]; then
    theme="$(tr 'A-Z' 'a-z' <<<"$1")"
    edit_menu c
    win="$(window_titled '^Chart Settings$')"
    xdotool mousemove 2 2; sleep 1.5
    for tab in 0 1 2; do
      click_at "$win" "${CHART_TABS_X[$tab]}" "$CHART_TABS_Y"
      xdotool mousemove 2 2; sleep 0.8
      shoot "$win" "chart-settings-tab$tab-$theme"
    done
    close_window "$win"; sleep 0.5
    edit_menu a n
    win="$(window_titled 'Natal Aspect Settings')"
    xdotool mousemove 2 2; sleep 1.5
    shoot "$win" "aspect-settings-aspects-$theme"
    click_at "$win" "$ASPECT_PARALLELS_TAB_X" "$ASPECT_TABS_Y"
    xdotool mousemove 2 2; sleep 0.8
    shoot "$win" "aspect-settings-parallels-$theme"
    close_window "$win"; sleep 0.5
    exit 0
  fi

  # 1. A natal chart with the square in its aspect list.
  main="$(main_window)"; focus "$main"
  xdotool key --window "$main" alt+c; sleep 0.5; xdotool key n
  natal="$(window_titled 'Natal Chart')"
  xdotool mousemove 2 2; sleep 3
  type_into "$natal" "$NATAL_ANGLE_BOX_X" "$NATAL_ANGLE_BOX_Y" 90
  xdotool mousemove 2 2; sleep 2
  shoot "$natal" natal-square-default
  chart_wheel "$out/natal-square-default.png" "$out/natal-square-default-wheel.png"

  # 2. Natal aspect settings: the square's orb and colour.
  edit_menu a n
  aspects="$(window_titled 'Natal Aspect Settings')"
  check "Edit > Aspect Settings > Natal opens the natal aspect settings window" test -n "$aspects"
  sleep 1
  click_at "$aspects" "$ASPECT_ROW_X" "$((ASPECT_ROW0_Y + 3 * ASPECT_ROW_H))"
  shoot "$aspects" aspect-settings-square
  type_into "$aspects" "$ASPECT_ORB_X" "$ASPECT_ORB_Y" 9
  type_into "$aspects" "$ASPECT_HEX_X" "$ASPECT_HEX_Y" '#FF00C000'
  xdotool mousemove 2 2; sleep 1.5
  shoot "$aspects" aspect-settings-edited
  shoot "$natal" natal-square-green
  chart_wheel "$out/natal-square-green.png" "$out/natal-square-green-wheel.png"
  check "the wheel's square lines follow the new colour (green appears)" \
    test "$(pixels_near "$out/natal-square-green-wheel.png" '#00C000')" -gt 50
  check "before the edit the wheel held no such green" \
    test "$(pixels_near "$out/natal-square-default-wheel.png" '#00C000')" -lt 20

  # 3. Chart settings: the Sun's colour.
  edit_menu c
  settings="$(window_titled '^Chart Settings$')"
  check "Edit > Chart Settings opens the chart settings window" test -n "$settings"
  sleep 1
  click_at "$settings" "${CHART_TABS_X[2]}" "$CHART_TABS_Y"
  click_at "$settings" "$CHART_PLANETS_TAB_X" "$CHART_SUBTABS_Y"
  shoot "$settings" chart-settings-planets
  click_at "$settings" "$SUN_PICKER_X" "$SUN_PICKER_Y"
  sleep 0.5
  xdotool key ctrl+a 2>/dev/null || true
  popup_hex_x=$((SUN_PICKER_X + POPUP_HEX_DX)); popup_hex_y=$((SUN_PICKER_Y + POPUP_HEX_DY))
  type_into "$settings" "$popup_hex_x" "$popup_hex_y" '#FFFF00FF'
  xdotool key Escape; sleep 0.3
  xdotool mousemove 2 2; sleep 1.5
  shoot "$settings" chart-settings-sun-magenta
  shoot "$natal" natal-sun-magenta
  chart_wheel "$out/natal-sun-magenta.png" "$out/natal-sun-magenta-wheel.png"
  check "every open wheel follows the Sun's new colour (magenta appears)" \
    test "$(pixels_near "$out/natal-sun-magenta-wheel.png" '#FF00FF')" -gt 20

  # 4. Reset answered No changes nothing; the close with unsaved edits asks; No restores.
  click_at "$settings" "$RESET_X" "$BUTTONS_Y"
  question="$(window_titled 'Confirmation Request')" || question=""
  check "Reset asks for confirmation" test -n "$question"
  [ -n "$question" ] && { shoot "$question" reset-question; focus "$question"; xdotool key --window "$question" n; sleep 0.3; xdotool key Escape; }
  sleep 1
  xdotool mousemove 2 2; sleep 1
  shoot "$natal" natal-after-reset-no
  chart_wheel "$out/natal-after-reset-no.png" "$out/natal-after-reset-no-wheel.png"
  check "Reset answered No leaves the Sun's new colour" \
    test "$(pixels_near "$out/natal-after-reset-no-wheel.png" '#FF00FF')" -gt 20
  close_window "$settings"
  prompt="$(window_titled 'Unsaved Changes')" || prompt=""
  check "closing with unsaved edits asks \"Unsaved Changes\"" test -n "$prompt"
  if [ -n "$prompt" ]; then
    shoot "$prompt" unsaved-changes-prompt
    # The box has no access keys: its No button is clicked.
    focus "$prompt"; click_at "$prompt" "$PROMPT_NO_X" "$PROMPT_NO_Y"
  fi
  for _ in $(seq 50); do window_gone '^Chart Settings$' && break; sleep 0.1; done
  check "No closes the chart settings window" window_gone '^Chart Settings$'
  xdotool mousemove 2 2; sleep 1.5
  shoot "$natal" natal-after-discard
  chart_wheel "$out/natal-after-discard.png" "$out/natal-after-discard-wheel.png"
  check "No puts the saved Sun colour back in the wheel" \
    test "$(pixels_near "$out/natal-after-discard-wheel.png" '#FF00FF')" -lt 20

  # 5. The natal aspect settings (still open from step 2): the conjunction's orb typed without
  # Enter, the window closed from its title bar at once: the question comes, Yes saves the typed
  # orb, and the reopened window shows it.
  click_at "$aspects" "$ASPECT_ROW_X" "$ASPECT_ROW0_Y"
  click_at "$aspects" "$ASPECT_ORB_X" "$ASPECT_ORB_Y"
  xdotool key ctrl+a; xdotool type --delay 30 7; sleep 0.3
  shoot "$aspects" aspect-settings-orb-typed
  close_window "$aspects"
  prompt="$(window_titled 'Unsaved Changes')" || prompt=""
  check "closing with an orb typed but not entered asks \"Unsaved Changes\"" test -n "$prompt"
  if [ -n "$prompt" ]; then
    shoot "$prompt" unsaved-changes-typed-orb
    # Yes is the box's default button.
    focus "$prompt" || true; xdotool key Return
  fi
  for _ in $(seq 50); do window_gone 'Natal Aspect Settings' && break; sleep 0.1; done
  check "Yes saves and closes the aspect settings window" window_gone 'Natal Aspect Settings'
  stored="$XDG_DATA_HOME/Orrivel/NatalChartAspectSettings.json"
  check "the typed orb is in the saved aspect settings" python3 - "$stored" <<'PY'
import json, sys
settings = json.load(open(sys.argv[1], encoding="utf-8"))
conjunct = next(s for s in settings if s["Name"] == "Conjunct")
sys.exit(0 if conjunct["Orb"] == 7 else 1)
PY
  edit_menu a n
  reopened="$(window_titled 'Natal Aspect Settings')" || reopened=""
  check "the natal aspect settings open again" test -n "$reopened"
  if [ -n "$reopened" ]; then
    xdotool mousemove 2 2; sleep 1
    shoot "$reopened" aspect-settings-reopened-orb
    close_window "$reopened"
  fi

  echo "$failures" > "$out/failures"
  exit 0
fi

e2e_options "$0" e2e-settings-windows 22 "$@"
e2e_steps_then_pictures "$0" 1
