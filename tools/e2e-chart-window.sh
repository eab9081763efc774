#!/usr/bin/env bash
# The chart window's whole flow in the real application, under a virtual X display, driven with the
# keyboard and the pointer (xdotool) as a user would, with screenshots along the way.
#
#   tools/e2e-chart-window.sh [--build DIR] [--output DIR]
#     --build DIR   build folder with bin/Orrivel (default: build-test)
#     --output DIR  where the screenshots and the saved chart go (default: e2e-chart-window)
#
# The flow, in one run of the application (tools/screenshot.sh starts it with fresh data folders):
#   1. Charts > Natal Chart: the natal window shows the wheel of the default natal record.
#   2. The house system drop-down, opened with a click and changed with the keyboard: the wheel changes.
#      View > Toggle Theme recolours the open window at once; the drop-down still works where it was.
#   3. Charts > Transit Chart; the Moon is dragged with Shift (to a degree) a quarter turn: the chart's
#      moment moves forward.
#      The moment editor's date picker opens its calendar; the calendar's header climbs to the year
#      and the decade view; Escape closes it.
#   4. Ctrl+Shift+S, a path typed into the file dialog; the window is closed; File > Open Chart reopens
#      the file: the wheel comes back the same.
#   5. A copy of that file whose place is null, opened with File > Open Chart, is reported in an error
#      box; a chart request without a place, sent by a second start, is logged; the application lives.
#   6. A transit chart request whose natal Moon and transiting Mars stand 20' apart: its window opens
#      and its wheel is photographed (the two position labels must stand apart).
# Then the natal, mundane and transit windows are photographed in the light and the dark theme, and in
# the transit window the wheel's context menu and the body list's menu with its Presets sub-menu.
#
# Every check prints "ok" or "FAILED"; the script ends with exit code 1 when a check failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

# --- Inside the application's run (called by tools/screenshot.sh --action) ------------------------
if [ "${1:-}" = "--steps" ] || [ "${1:-}" = "--pictures" ]; then
  mode="$1"; out="$2"; shift 2
  # The wheel region of a chart window's picture: the square right of the settings column.
  wheel_region() { # wheel_region <picture> <cropped>
    local w h
    w="$(identify -format '%w' "$1")"; h="$(identify -format '%h' "$1")"
    convert "$1" -crop "$((w - 330))x$((h - 120))+330+60" +repage "$2"
  }
  # Opens the natal settings panel's house system drop-down ("House System", at (210, 302) in the
  # window) with a click, so that the keyboard works on its list.
  open_house_system() {
    xdotool mousemove --window "$1" 210 302 click 1
    sleep 0.8
  }
  # File > Open Chart (Ctrl+O) on the main window, the path typed into the file dialog.
  open_chart_file() {
    local main; main="$(main_window)"
    focus "$main"
    xdotool key --window "$main" ctrl+o
    sleep 1.5
    xdotool type --delay 20 "$1"
    xdotool key Return
  }
  # The moment in a transit window's title ("... — 17 Dec 2026 01:45:14"), as seconds since 1970 in
  # the chart's zone (the default location's, New York).
  moment_of() {
    local text; text="$(title_of "$1" | sed -E 's/.*— ([0-9]{1,2} [A-Za-z]{3} [0-9]{4} [0-9:]{8}).*/\1/')"
    TZ=America/New_York date -d "$text" +%s
  }
  # Where a transiting body's glyph is drawn in the window: the wheel (horizon orientation, Placidus,
  # the Ascendant at nine o'clock, longitudes counter-clockwise) of a 991 x 749 chart window has its
  # centre at (652, 375) and the body glyphs on a circle of radius 245. The longitude and the
  # Ascendant come from swetest, an independent client of the ephemeris.
  body_angle() { # body_angle <window> <swetest body> -> canvas angle in degrees (counter-clockwise from east)
    local seconds utc lon asc
    seconds="$(moment_of "$1")"
    utc="$(date -u -d "@$seconds" '+-b%d.%m.%Y -ut%H:%M:%S')"
    # shellcheck disable=SC2086
    read -r lon asc < <(swetest $utc -p"$2" -house-74.00597,40.71278,P -fPl -head |
      awk '/^(Moon|Sun)/ {lon=$2} /^Ascendant/ {asc=$2} END {print lon, asc}')
    awk -v l="$lon" -v a="$asc" 'BEGIN { d = 180 + l - a; while (d < 0) d += 360; while (d >= 360) d -= 360; print d }'
  }
  moon_clearance() { # moon_clearance <window> -> degrees from the transiting Moon to its nearest planet or node
    local seconds utc
    seconds="$(moment_of "$1")"
    utc="$(date -u -d "@$seconds" '+-b%d.%m.%Y -ut%H:%M:%S')"
    # shellcheck disable=SC2086
    swetest $utc -p0123456789mt -fPl -head | awk '
      { lon[NR] = $NF; if ($1 == "Moon") moon = NR }
      END {
        nearest = 360
        for (i in lon) if (i != moon) {
          d = lon[i] - lon[moon]; if (d < 0) d = -d; if (d > 180) d = 360 - d
          if (d < nearest) nearest = d
        }
        printf "%.1f\n", nearest
      }'
  }
  # A body row of the transit window's transiting-bodies list (the Moon's, under Planets), in the window.
  body_row_x=90
  body_row_y=459
  point_at() { # point_at <angle> <radius> -> "x y" in the window
    awk -v t="$1" -v r="$2" 'BEGIN { p = 3.14159265358979 / 180; printf "%d %d\n", 652 + r * cos(t * p), 375 - r * sin(t * p) }'
  }
  # With Shift held (a body dragged to a degree), presses on the glyph at `angle`, drags along the
  # circle through `sweep` degrees (counter-clockwise: the zodiac's forward sense) in 5-degree steps
  # and releases.
  drag_arc() { # drag_arc <window> <angle> <sweep>
    local win="$1" a="$2" sweep="$3" x y step
    read -r x y < <(point_at "$a" 245)
    xdotool mousemove --window "$win" "$x" "$y"; sleep 0.3
    xdotool keydown shift; sleep 0.1
    xdotool mousedown 1; sleep 0.2
    for step in $(seq 5 5 "$sweep"); do
      read -r x y < <(point_at "$(awk -v a="$a" -v s="$step" 'BEGIN { print a + s }')" 245)
      xdotool mousemove --window "$win" "$x" "$y"; sleep 0.08
    done
    sleep 0.3
    xdotool mouseup 1; sleep 0.1
    xdotool keyup shift
  }

  if [ "$mode" = "--pictures" ]; then
    theme="$1"
    lower="$(tr 'A-Z' 'a-z' <<<"$theme")"
    for kind in "n:Natal Chart:natal" "m:Mundane Chart:mundane" "t:Transit Chart:transit"; do
      IFS=: read -r key name file <<<"$kind"
      choose_chart "$key"
      win="$(window_titled "$name")"
      xdotool mousemove 2 2
      sleep 3
      shoot "$win" "$file-$lower"
      if [ "$file" = transit ]; then
        # The wheel's context menu, opened with a right click on the transiting Sun's glyph.
        read -r x y < <(point_at "$(body_angle "$win" 0)" 245)
        xdotool mousemove --window "$win" "$x" "$y"; sleep 0.5
        xdotool click 3; sleep 0.8
        shoot_around "$win" "wheel-menu-$lower" 991 749
        check "$theme: a right click on the Sun opens the wheel's context menu" \
          shows_menu "$out/wheel-menu-$lower.png" "$lower"
        xdotool key Escape; sleep 0.3
        # The body list's menu with its Presets sub-menu, on a body row of the settings column: first
        # New Preset (the next to last entry) makes a preset, so that the sub-menu lists one.
        xdotool mousemove --window "$win" "$body_row_x" "$body_row_y"; sleep 0.3
        xdotool click 3; sleep 0.8
        xdotool key Up; sleep 0.2; xdotool key Up; sleep 0.2; xdotool key Return; sleep 1.5
        xdotool type --delay 20 "Luminaries"; xdotool key Return; sleep 1
        focus "$win"
        xdotool mousemove --window "$win" "$body_row_x" "$body_row_y"; sleep 0.3
        xdotool click 3; sleep 0.8
        xdotool key Up; sleep 0.2; xdotool key Up; sleep 0.2; xdotool key Up; sleep 0.2; xdotool key Right; sleep 0.8
        shoot_around "$win" "body-list-presets-menu-$lower" 991 749
        check "$theme: the body list's menu opens with its Presets sub-menu" \
          shows_menu "$out/body-list-presets-menu-$lower.png" "$lower"
        xdotool key Escape; sleep 0.2; xdotool key Escape; sleep 0.3
      fi
      close_window "$win"
      sleep 0.5
    done
    echo "$(( $(failures_in "$out/failures") + failures ))" > "$out/failures"
    exit 0
  fi

  # 1. A new natal chart shows the wheel of the default natal record.
  choose_chart n
  natal="$(window_titled 'Natal Chart')"
  check "Charts > Natal Chart opens the natal window of the default natal record" \
    grep -q 'NYSE Buttonwood Agreement' <<<"$(title_of "$natal")"
  xdotool mousemove 2 2
  sleep 3
  shoot "$natal" natal-before
  wheel_region "$out/natal-before.png" "$out/natal-before-wheel.png"
  check "the wheel is drawn (its region holds more than a few colours)" \
    test "$(convert "$out/natal-before-wheel.png" -format '%k' info:)" -gt 50

  # 2. Another house system, chosen with the keyboard on its drop-down, changes the wheel: the list
  # opens with "None" (the settings' default) first; eight steps down lie on "Placidus".
  if open_house_system "$natal"; then
    for _ in 1 2 3 4 5 6 7 8; do xdotool key Down; sleep 0.1; done
    xdotool key Return
    xdotool mousemove 2 2
    sleep 2
    shoot "$natal" natal-after
    wheel_region "$out/natal-after.png" "$out/natal-after-wheel.png"
    check "another house system changes the wheel" \
      test "$(pixels_differing "$out/natal-before-wheel.png" "$out/natal-after-wheel.png")" -gt 500
  else
    echo "FAILED  the house system drop-down could not be reached"; failures=$((failures + 1))
  fi

  # 2b. View > Toggle Theme with the natal window open: the window takes the other look at once, and
  # its drop-downs stay where they were: the house system drop-down still opens under the same click
  # and another system chosen there changes the wheel. Then the theme is toggled back.
  toggle_theme() {
    local main; main="$(main_window)"
    focus "$main"
    xdotool key --window "$main" alt+v
    sleep 0.5
    xdotool key t
    sleep 2
  }
  # The mean brightness (0 to 1) of the window's left margin, which shows the window's background.
  margin_brightness() { convert "$1" -crop 8x500+2+100 +repage -colorspace Gray -format '%[fx:mean]' info:; }
  shoot "$natal" natal-theme-before
  toggle_theme
  focus "$natal"
  xdotool mousemove 2 2
  sleep 1
  shoot "$natal" natal-theme-toggled
  before_light="$(margin_brightness "$out/natal-theme-before.png")"
  after_light="$(margin_brightness "$out/natal-theme-toggled.png")"
  echo "        the window's background brightness went from $before_light to $after_light"
  check "View > Toggle Theme gives the open natal window the other look at once" \
    awk -v a="$before_light" -v b="$after_light" 'BEGIN { d = a - b; if (d < 0) d = -d; exit !(d > 0.5) }'
  if open_house_system "$natal"; then
    xdotool key Up; sleep 0.1
    xdotool key Return
    xdotool mousemove 2 2
    sleep 2
    shoot "$natal" natal-theme-toggled-house
    wheel_region "$out/natal-theme-toggled.png" "$out/natal-theme-toggled-wheel.png"
    wheel_region "$out/natal-theme-toggled-house.png" "$out/natal-theme-toggled-house-wheel.png"
    check "after the switch the house system drop-down opens under the same click and changes the wheel" \
      test "$(pixels_differing "$out/natal-theme-toggled-wheel.png" "$out/natal-theme-toggled-house-wheel.png")" -gt 500
  else
    echo "FAILED  the house system drop-down could not be reached after the switch"; failures=$((failures + 1))
  fi
  toggle_theme
  close_window "$natal"
  sleep 0.5

  # 3. A transit chart; its Moon dragged with Shift a quarter turn forward moves the chart's moment
  # forward by about a quarter of a lunar month.
  choose_chart t
  transit="$(window_titled 'Transit Chart')"
  xdotool mousemove 2 2
  sleep 3
  # A press takes the glyph under the pointer: with a planet in conjunction with the Moon at this
  # moment the press may take that planet instead, so the chart first steps on a day at a time until
  # nothing lies within 12 degrees of the Moon.
  for _ in $(seq 14); do
    awk -v d="$(moon_clearance "$transit")" 'BEGIN { exit !(d >= 12) }' && break
    # The step-forward button of the time bar (the unit is a day).
    xdotool mousemove --window "$transit" 560 28 click 1
    sleep 1
  done
  echo "        the Moon's nearest neighbour lies $(moon_clearance "$transit") degrees away ($(title_of "$transit"))"
  shoot "$transit" transit-before-drag
  before="$(moment_of "$transit")"
  moon="$(body_angle "$transit" 1)"
  moved=""
  # The glyph may sit a little aside of its longitude when neighbours crowd it: try beside it too.
  for aside in 0 3 -3 6 -6; do
    drag_arc "$transit" "$(awk -v m="$moon" -v d="$aside" 'BEGIN { print m + d }')" 90
    sleep 3
    after="$(moment_of "$transit")"
    if [ "$after" != "$before" ]; then moved=yes; break; fi
  done
  xdotool mousemove 2 2
  sleep 1
  shoot "$transit" transit-after-drag
  days="$(awk -v a="${after:-0}" -v b="$before" 'BEGIN { printf "%.2f", (a - b) / 86400 }')"
  echo "        the moment moved by $days days ($(title_of "$transit"))"
  check "Shift-dragging the Moon a quarter turn forward moves the moment forward 5 to 9 days" \
    awk -v d="$days" -v m="$moved" 'BEGIN { exit !(m == "yes" && d >= 5 && d <= 9) }'

  # 3b. The moment editor's date picker: its drop-down button (at (728, 28) in the window) opens the
  #     calendar below it; its header (the month and year at the calendar's top left) climbs to the
  #     year view and on to the decade view; Escape closes it and leaves the moment as it was.
  #     The calendar is a window of its own, so these pictures are of the screen.
  focus "$transit"
  moment="$(moment_of "$transit")"
  xdotool mousemove --window "$transit" 728 28 click 1
  sleep 1
  import -window root "$out/transit-date-month.png"
  xdotool mousemove --window "$transit" 650 57 click 1
  sleep 0.5
  xdotool mousemove --window "$transit" 640 300
  sleep 0.5
  import -window root "$out/transit-date-year.png"
  xdotool mousemove --window "$transit" 650 57 click 1
  sleep 0.5
  xdotool mousemove --window "$transit" 640 300
  sleep 0.5
  import -window root "$out/transit-date-decade.png"
  check "the date picker's header turns its calendar to the year view" \
    at_least "$(pixels_differing "$out/transit-date-month.png" "$out/transit-date-year.png")" 500
  check "and the year view's header turns it to the decade view" \
    at_least "$(pixels_differing "$out/transit-date-year.png" "$out/transit-date-decade.png")" 100
  xdotool key Escape
  sleep 0.5
  xdotool mousemove 2 2
  sleep 0.5
  check "Escape closes the calendar and the moment stays" test "$(moment_of "$transit")" = "$moment"

  # 4. Save as (Ctrl+Shift+S, a path typed into the file dialog), close, reopen from the main window.
  saved="$out/e2e-transit.orrivel"
  rm -f "$saved"
  focus "$transit"
  xdotool key --window "$transit" ctrl+shift+s
  sleep 1.5
  xdotool key ctrl+a
  xdotool type --delay 20 "$saved"
  xdotool key Return
  for _ in $(seq 50); do [ -s "$saved" ] && break; sleep 0.1; done
  check "Ctrl+Shift+S saves the chart where the user typed" test -s "$saved"
  sleep 1
  check "the window's title names the file" grep -q 'e2e-transit' <<<"$(title_of "$transit")"
  xdotool mousemove 2 2
  sleep 1
  shoot "$transit" transit-saved
  close_window "$transit"
  for _ in $(seq 50); do window_gone 'Transit Chart' && break; sleep 0.1; done
  check "the saved chart's window closes without a question" window_gone 'Transit Chart'

  open_chart_file "$saved"
  reopened="$(window_titled 'e2e-transit')" || reopened=""
  check "File > Open Chart reopens the saved chart" test -n "$reopened"
  if [ -n "$reopened" ]; then
    xdotool mousemove 2 2
    sleep 3
    shoot "$reopened" transit-reopened
    wheel_region "$out/transit-saved.png" "$out/transit-saved-wheel.png"
    wheel_region "$out/transit-reopened.png" "$out/transit-reopened-wheel.png"
    check "the reopened chart's wheel is the saved one's" \
      test "$(pixels_differing "$out/transit-saved-wheel.png" "$out/transit-reopened-wheel.png")" -lt 50
    check "the reopened chart has the saved moment" test "$(moment_of "$reopened")" = "$after"
  fi

  # 5. Charts that cannot be built: a chart file whose "Location" is null, and another program's
  # request whose parameters are empty. Each is refused before a chart is made; the program lives on.
  exe="$1"
  broken="$out/e2e-no-place.orrivel"
  python3 - "$saved" "$broken" <<'PY'
import json, sys
document = json.load(open(sys.argv[1], encoding="utf-8"))
document["Transit"]["Params"]["Location"] = None
json.dump(document, open(sys.argv[2], "w", encoding="utf-8"))
PY
  open_chart_file "$broken"
  box="$(window_titled '^Error$')" || box=""
  check "a chart file without a place is reported as not opened" test -n "$box"
  if [ -n "$box" ]; then
    sleep 0.5
    shoot "$box" error-chart-without-place
    # Ok has the focus in the box: Return answers it.
    focus "$box" || true
    xdotool key Return || true
    for _ in $(seq 50); do window_gone '^Error$' && break; sleep 0.1; done
    check "the error box closes with Return" window_gone '^Error$'
  fi
  check "the program is still running after the file" test -n "$(main_window)"
  request="$out/e2e-request-without-place.json"
  printf '%s' '{"SchemaVersion":1,"Mundane":{"Params":{}}}' > "$request"
  "$exe" --chart-request "$request" >/dev/null 2>&1 || true
  log=""
  for _ in $(seq 100); do
    log="$(find "$XDG_DATA_HOME" -name Orrivel.log 2>/dev/null | head -n1)"
    [ -n "$log" ] && grep -q 'could not open its chart window' "$log" && break
    sleep 0.1
  done
  check "a chart request without a place is logged as one that could not open its window" \
    grep -q 'The chart has no location' "${log:-/dev/null}"
  check "the program is still running after the request" test -n "$(main_window)"
  check "no chart window was made for either" window_gone 'Mundane Chart'

  # 6. A transit chart, requested by another program, whose natal Moon (7°Vir42') and transiting
  # Mars (7°Vir22') stand 20' apart: the two position labels are spread apart, neither covers the
  # other. (Look at transit-moon-mars-wheel.png.)
  request="$out/e2e-request-moon-mars.json"
  cat > "$request" <<'JSON'
{"SchemaVersion":1,"RequestType":"transit","Transit":{"Params":{"LocalDateTime":"2026-12-18T13:00:00","DateTimeUtc":null,
"Location":{"Name":"Lyon","TimeZoneId":"Europe/Paris","Latitude":45.764,"Longitude":4.8357,"Height":170},
"ZodiacSystem":0,"CoordinateOrigin":0,"ReferencePlane":0,
"NatalRecord":{"Name":"Lyon 1987","NatalDateTime":"1987-03-14T06:42:00","TimeZoneId":"Europe/Paris","LocationName":"Lyon",
"Latitude":45.764,"Longitude":4.8357,"Height":170},"NatalDateTime":"1987-03-14T06:42:00"},
"Bodies":[{"Nbr":4,"Name":"Mars","ShortName":"Mars","BodyType":0}],
"NatalBodies":[{"Nbr":1,"Name":"Moon","ShortName":"Moon","BodyType":0}],
"AspectAngles":[0],"ParallelAspectDisplay":0},"Mundane":null}
JSON
  "$exe" --chart-request "$request" >/dev/null 2>&1 || true
  moonmars="$(window_titled 'Lyon 1987')" || moonmars=""
  check "a transit chart request opens its window" test -n "$moonmars"
  if [ -n "$moonmars" ]; then
    xdotool mousemove 2 2
    sleep 3
    shoot "$moonmars" transit-moon-mars
    wheel_region "$out/transit-moon-mars.png" "$out/transit-moon-mars-wheel.png"
  fi

  echo "$failures" > "$out/failures"
  exit 0
fi

# --- Outside: start the application and let the steps run inside it -------------------------------
e2e_options "$0" e2e-chart-window 26 "$@"
e2e_steps_then_pictures "$0" 2 "$exe"
