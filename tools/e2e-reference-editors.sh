#!/usr/bin/env bash
# The reference-data editors' flow in the real application, under a virtual X display, driven with
# the keyboard and the pointer (xdotool) as a user would, with screenshots along the way.
#
#   tools/e2e-reference-editors.sh [--build DIR] [--output DIR]
#     --build DIR   build folder with bin/Orrivel (default: build-test)
#     --output DIR  where the screenshots and the exported file go (default: e2e-reference-editors)
#
# The flow (tools/screenshot.sh starts the application with fresh data folders, in US English):
#   1. Edit > Natal Records opens the editor; Add, then a record typed cell by cell: born
#      11/07/2021 01:30:00 in New York (a time the clocks repeated that night).
#   2. Ctrl+S: the ambiguous-time dialog asks which 1:30 is meant; Enter takes the earlier one; the
#      shared file then holds the record with that choice.
#   3. Data > Export writes the records to a CSV file.
#   4. Charts > Natal Chart: the chart's natal-record list offers the new record; picking it charts
#      the moment chosen in step 2, 05:30 UTC (read from the chart saved to a file).
#   5. In a second run with fresh data folders, Data > Import reads the CSV file and Ctrl+S saves it:
#      the new shared file holds the same record.
# Then both editors (the locations editor also with its File and Data menus open) and the dialog are
# photographed in the light and the dark theme.
#
# Every check prints "ok" or "FAILED"; the script ends with exit code 1 when a check failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

# --- Inside the application's run (called by tools/screenshot.sh --action) ------------------------
if [ "${1:-}" = "--steps" ] || [ "${1:-}" = "--import" ] || [ "${1:-}" = "--pictures" ]; then
  mode="$1"; out="$2"; shift 2
  records_file="$XDG_DATA_HOME/LumoData/NatalRecords.json"
  # Edit > Natal Records (or Locations), through the menu's access keys.
  open_editor() { # open_editor <n|l> <title>
    menu_item d "$1"
    window_titled "$2"
  }
  # A click on the editor's Add button (bottom left of the window, inside the 15-unit margin).
  click_add() { # click_add <window>
    local h; h="$(xdotool getwindowgeometry "$1" | awk -F'[x ]' '/Geometry/ {print $NF}')"
    xdotool mousemove --window "$1" 40 "$((h - 28))" click 1
    sleep 0.8
  }
  # The answer of an information box: Enter presses its button.
  dismiss_box() { sleep 0.8; xdotool key Return; sleep 0.5; }
  # A path typed into the open file dialog.
  pick_file() { sleep 1.5; xdotool key ctrl+a; xdotool type --delay 15 "$1"; xdotool key Return; }

  if [ "$mode" = "--pictures" ]; then
    theme="$(tr 'A-Z' 'a-z' <<<"$1")"
    editor="$(open_editor l 'Locations Editor')"
    click_add "$editor"
    xdotool type --delay 20 "Bern"; xdotool key Tab; sleep 0.4; xdotool type --delay 20 "46.948"; xdotool key Tab; sleep 0.4
    xdotool type --delay 20 "7.4474"; xdotool key Tab; sleep 0.4; xdotool type --delay 20 "1772"; xdotool key Return
    xdotool mousemove 2 2; sleep 1
    shoot "$editor" "locations-editor-$theme"
    # The editor's menu bar with its File and then its Data menu open.
    for menu in "f:file" "d:data"; do
      IFS=: read -r key name <<<"$menu"
      focus "$editor"
      xdotool key --window "$editor" "alt+$key"; sleep 0.8
      shoot_around "$editor" "editor-$name-menu-$theme" 500 300
      check "$theme: the editor's $name menu opens" shows_menu "$out/editor-$name-menu-$theme.png" "$theme"
      xdotool key Escape; sleep 0.4
    done
    xdotool key --window "$editor" ctrl+s; sleep 1
    xdotool key --window "$editor" alt+f; sleep 0.4; xdotool key x; sleep 0.8
    editor="$(open_editor n 'Natal Records Editor')"
    click_add "$editor"
    xdotool type --delay 20 "Ada"; xdotool key Tab; sleep 0.4; xdotool type --delay 20 "11072021"; xdotool key Tab; sleep 0.4
    xdotool type --delay 20 "013000"; xdotool key Tab; sleep 0.4; xdotool type --delay 20 "New York"; xdotool key Tab; sleep 0.4
    xdotool type --delay 20 "40.7128"; xdotool key Tab; sleep 0.4; xdotool type --delay 20 -- "-74.006"; xdotool key Return
    xdotool mousemove 2 2; sleep 1
    shoot "$editor" "natal-records-editor-$theme"
    xdotool key --window "$editor" ctrl+s
    dialog="$(window_titled 'Ambiguous Time')" && shoot "$dialog" "ambiguous-time-dialog-$theme"
    xdotool key Escape
    echo "$(( $(failures_in "$out/failures") + failures ))" > "$out/failures"
    exit 0
  fi

  if [ "$mode" = "--import" ]; then
    csv="$1"
    editor="$(open_editor n 'Natal Records Editor')"
    check "Edit > Natal Records opens the editor in the fresh data folder" test -n "$editor"
    focus "$editor"
    # "Import" has no access key: the menu opens with it, its first item, highlighted.
    xdotool key --window "$editor" alt+d; sleep 0.4; xdotool key Return
    pick_file "$csv"
    box="$(window_titled 'Import Successful')" || box=""
    check "the import reports its success" test -n "$box"
    dismiss_box
    xdotool mousemove 2 2; sleep 0.5
    shoot "$editor" imported
    focus "$editor"
    xdotool key --window "$editor" ctrl+s
    sleep 1.5
    check "the imported records are saved without a question about the time (the choice came along)" \
      window_gone 'Ambiguous Time'
    for _ in $(seq 50); do [ -s "$records_file" ] && break; sleep 0.1; done
    cp "$records_file" "$out/imported-NatalRecords.json" 2>/dev/null || true
    echo "$failures" > "$out/failures-import"
    exit 0
  fi

  # 1. A record typed into a new row of the natal-records editor.
  editor="$(open_editor n 'Natal Records Editor')" || editor=""
  check "Edit > Natal Records opens the editor" test -n "$editor"
  click_add "$editor"
  xdotool type --delay 20 "E2E Person"; xdotool key Tab; sleep 0.4
  xdotool type --delay 20 "11072021"; xdotool key Tab; sleep 0.4
  xdotool type --delay 20 "013000"; xdotool key Tab; sleep 0.4
  xdotool type --delay 20 "New York"; xdotool key Tab; sleep 0.4
  xdotool type --delay 20 "40.7128"; xdotool key Tab; sleep 0.4
  xdotool type --delay 20 -- "-74.006"; xdotool key Tab; sleep 0.4
  xdotool type --delay 20 "33"
  xdotool mousemove 2 2; sleep 0.5
  shoot "$editor" natal-records-typed

  # 2. Ctrl+S asks about the repeated 1:30; Enter takes the earlier occurrence.
  focus "$editor"
  xdotool key --window "$editor" ctrl+s
  dialog="$(window_titled 'Ambiguous Time')" || dialog=""
  check "Ctrl+S shows the ambiguous-time dialog" test -n "$dialog"
  if [ -n "$dialog" ]; then
    shoot "$dialog" ambiguous-time-dialog
    xdotool key Return
  fi
  for _ in $(seq 50); do [ -s "$records_file" ] && grep -q 'E2E Person' "$records_file" && break; sleep 0.1; done
  check "the shared file holds the new record" grep -q '"E2E Person"' "$records_file"
  check "with the earlier occurrence chosen" grep -q '"AmbiguousTimeResolution": *"Earlier"' "$records_file"
  check "and its wall-clock birth time" grep -q '2021-11-07T01:30:00' "$records_file"
  cp "$records_file" "$out/saved-NatalRecords.json"
  sleep 0.5
  xdotool mousemove 2 2
  shoot "$editor" natal-records-saved

  # 3. Data > Export to a CSV file.
  csv="$out/e2e-natal-records.csv"
  rm -f "$csv"
  focus "$editor"
  xdotool key --window "$editor" alt+d; sleep 0.4; xdotool key e
  pick_file "$csv"
  box="$(window_titled 'Export Successful')" || box=""
  check "the export reports its success" test -n "$box"
  dismiss_box
  check "the CSV file holds the record" grep -q 'E2E Person' "$csv"
  focus "$editor"
  xdotool key --window "$editor" alt+f; sleep 0.4; xdotool key x
  for _ in $(seq 50); do window_gone 'Natal Records Editor' && break; sleep 0.1; done
  check "File > Exit closes the saved editor without a question" window_gone 'Natal Records Editor'

  # 4. A new natal chart offers the new record in its natal-record list; picked, the chart has the
  #    record's moment: 1:30 in New York taken as its earlier occurrence, 05:30 UTC.
  main="$(main_window)"
  focus "$main"
  xdotool key --window "$main" alt+c; sleep 0.5; xdotool key n
  natal="$(window_titled 'Natal Chart')" || natal=""
  check "Charts > Natal Chart opens a natal chart" test -n "$natal"
  if [ -n "$natal" ]; then
    xdotool mousemove 2 2; sleep 3
    shoot "$natal" natal-chart
    # The "Natal Record" drop-down (top of the settings column) opens with a click; its search field
    # takes the typed name, Down highlights the best match and Enter picks it.
    focus "$natal"
    xdotool mousemove --window "$natal" 210 64 click 1; sleep 0.8
    xdotool key ctrl+a; xdotool type --delay 30 "E2E Person"; sleep 1.2
    shoot "$natal" natal-record-search
    xdotool key Down; sleep 0.3; xdotool key Return
    for _ in $(seq 50); do grep -q 'E2E Person' <<<"$(xdotool getwindowname "$natal")" && break; sleep 0.1; done
    title="$(xdotool getwindowname "$natal")"
    echo "        the natal window's title: $title"
    check "the natal-record list offers the new record, and picking it charts it" \
      grep -q 'Natal Chart — E2E Person — ' <<<"$title"
    check "the chart shows the record's wall-clock birth moment" grep -q '11/7/21 1:30' <<<"$title"
    xdotool mousemove 2 2; sleep 3
    shoot "$natal" natal-chart-new-record
    # The chart's moment in UTC, as the chart file holds it (Ctrl+Shift+S, a path typed into the dialog).
    natal_file="$out/e2e-natal.orrivel"
    rm -f "$natal_file"
    focus "$natal"
    xdotool key --window "$natal" ctrl+shift+s; sleep 1.5
    xdotool key ctrl+a; xdotool type --delay 20 "$natal_file"; xdotool key Return
    for _ in $(seq 50); do [ -s "$natal_file" ] && break; sleep 0.1; done
    check "Ctrl+Shift+S saves the natal chart" test -s "$natal_file"
    # The chart keeps the wall-clock time with the choice made in step 2; that moment, worked out here
    # with the system's own zone data, is the earlier 1:30: 05:30 UTC (the later one is 06:30 UTC).
    utc="$(python3 - "$natal_file" <<'PY' 2>/dev/null || true
import json, sys
from datetime import datetime, timezone
from zoneinfo import ZoneInfo
params = json.load(open(sys.argv[1], encoding="utf-8"))["Natal"]["Params"]
record = params["NatalRecord"]
fold = {"Earlier": 0, "Later": 1}[record["AmbiguousTimeResolution"]]
local = datetime.fromisoformat(params["NatalDateTime"]).replace(tzinfo=ZoneInfo(record["TimeZoneId"]), fold=fold)
print(local.astimezone(timezone.utc).strftime("%Y-%m-%d %H:%M"))
PY
)"
    echo "        the chart's moment in UTC: ${utc:-none}"
    check "the chart's moment is the earlier 1:30, 2021-11-07 05:30 UTC" test "$utc" = "2021-11-07 05:30"
  fi

  echo "$failures" > "$out/failures"
  exit 0
fi

# --- Outside: start the application and let the steps run inside it -------------------------------
e2e_options "$0" e2e-reference-editors 21 "$@"
rm -f "$out/failures" "$out/failures-import" "$out/saved-NatalRecords.json" "$out/imported-NatalRecords.json" \
  "$out/e2e-natal.orrivel"
# US English: the dates typed below are month first, and the times read "1:30 AM".
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8

"$repo/tools/screenshot.sh" --exe "$exe" --settle 1 --output "$out/main-window-after-edit.png" \
  --action "'$0' --steps '$out'"
"$repo/tools/screenshot.sh" --exe "$exe" --settle 1 --output "$out/main-window-after-import.png" \
  --action "'$0' --import '$out' '$out/e2e-natal-records.csv'"
for theme in Light Dark; do
  "$repo/tools/screenshot.sh" --exe "$exe" --theme "$theme" --settle 1 --output "$out/main-window-$theme.png" \
    --action "'$0' --pictures '$out' $theme"
done

failures="$(failures_in "$out/failures")"
import_failures="$(failures_in "$out/failures-import")"
# The record saved in the first data folder and the one imported into the second are the same.
same=1
if [ -s "$out/saved-NatalRecords.json" ] && [ -s "$out/imported-NatalRecords.json" ] &&
  python3 - "$out/saved-NatalRecords.json" "$out/imported-NatalRecords.json" <<'PY'; then same=0; fi
import json, sys
a, b = (json.load(open(p, encoding="utf-8")) for p in sys.argv[1:3])
key = lambda r: json.dumps(r, sort_keys=True)
sys.exit(0 if sorted(map(key, a)) == sorted(map(key, b)) else 1)
PY
if [ "$same" = 0 ]; then echo "ok      the imported records are the exported ones"; else
  echo "FAILED  the imported records are the exported ones"; fi
echo "Pictures in $out"
[ "$failures" = "0" ] && [ "$import_failures" = "0" ] && [ "$same" = 0 ]
