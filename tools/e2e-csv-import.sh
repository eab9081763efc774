#!/usr/bin/env bash
# The CSV import of the locations editor in the real application, under a virtual X display, with
# files a user may really pick, driven with the keyboard (xdotool), with screenshots along the way.
#
#   tools/e2e-csv-import.sh [--build DIR] [--output DIR]
#     --build DIR   build folder with bin/Orrivel (default: build-test)
#     --output DIR  where the screenshots and the files go (default: e2e-csv-import)
#
# The flow (tools/screenshot.sh starts the application with fresh data folders):
#   1. Data > Import of a named pipe: an error box at once, and Import works again afterwards.
#   2. Data > Import of a file with a 2,000-character name: an error box naming line 2; nothing added.
#   3. Data > Import of a spreadsheet's Latin-1 export ("Zürich", "São Paulo", "=1+2 Formula Town"):
#      the success box (photographed) says it was read as Windows-1252; Ctrl+S stores the names
#      with their accents, and the formula-looking name as it is.
#   4. Data > Export: the formula-looking name is written with an apostrophe before it.
#   5. In a second run with fresh data folders, Data > Import of that export and Ctrl+S: the shared
#      file holds the very same names.
#
# Every check prints "ok" or "FAILED"; the script ends with exit code 1 when a check failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

# --- Inside the application's run (called by tools/screenshot.sh --action) ------------------------
if [ "${1:-}" = "--steps" ] || [ "${1:-}" = "--reimport" ]; then
  mode="$1"; out="$2"; theme="$3"; shift 3
  locations_file="$XDG_DATA_HOME/LumoData/Locations.json"
  open_locations() {
    menu_item d l
    window_titled 'Locations Editor'
  }
  # Data > Import ("Import" has no access key: the menu opens with it, its first item, highlighted),
  # then the path typed into the open file dialog.
  import_file() { # import_file <editor> <path>
    focus "$1"
    xdotool key --window "$1" alt+d; sleep 0.4; xdotool key Return
    sleep 1.5; xdotool key ctrl+a; xdotool type --delay 15 "$2"; xdotool key Return
  }
  dismiss_box() { sleep 0.5; xdotool key Return; sleep 0.5; }
  # The box an import ends with: checked, photographed and closed.
  expect_box() { # expect_box <title> <description> <picture>
    local box; box="$(window_titled "$1")" || box=""
    check "$2" test -n "$box"
    [ -n "$box" ] && shoot "$box" "$3"
    dismiss_box
  }
  # The names in the shared locations file, one a line (the file escapes what is not ASCII).
  stored_names() {
    python3 -c 'import json,sys; print("\n".join(l["Name"] for l in json.load(open(sys.argv[1], encoding="utf-8"))))' \
      "$locations_file" 2>/dev/null || true
  }
  save_and_wait() { # save_and_wait <editor> <name expected in the file>
    focus "$1"
    xdotool key --window "$1" ctrl+s
    for _ in $(seq 50); do stored_names | grep -qF -- "$2" && break; sleep 0.1; done
  }

  editor="$(open_locations)" || editor=""
  check "the main window's menu opens the locations editor" test -n "$editor"

  if [ "$mode" = "--reimport" ]; then
    import_file "$editor" "$out/exported-locations.csv"
    expect_box 'Import Successful' "the exported file imports" "reimport-box-$theme"
    save_and_wait "$editor" "=1+2 Formula Town"
    stored_names > "$out/reimported-names.txt"
    echo "$failures" > "$out/failures-reimport"
    exit 0
  fi

  # 1. A named pipe picked by mistake: refused at once, and Import still works.
  import_file "$editor" "$out/pipe.csv"
  expect_box 'Error' "importing a named pipe shows an error box at once" "pipe-error-$theme"

  # 2. A name longer than any real one: refused with its line.
  import_file "$editor" "$out/long-name.csv"
  expect_box 'Error' "a 2,000-character name is refused with an error box" "long-field-error-$theme"

  # 3. The Latin-1 export of a spreadsheet.
  import_file "$editor" "$out/latin1-locations.csv"
  expect_box 'Import Successful' "the Latin-1 file imports (Import works again after the refused files)" \
    "latin1-import-box-$theme"
  xdotool mousemove 2 2; sleep 0.5
  shoot "$editor" "latin1-imported-$theme"
  save_and_wait "$editor" "=1+2 Formula Town"
  names="$(stored_names)"
  echo "$names" > "$out/imported-names.txt"
  check "the shared file holds Zürich with its accent" grep -qxF 'Zürich' <<<"$names"
  check "and São Paulo" grep -qxF 'São Paulo' <<<"$names"
  check "and the formula-looking name as it was typed" grep -qxF '=1+2 Formula Town' <<<"$names"
  check "and no long name" test "$(wc -L <<<"$names")" -lt 100

  # 4. Data > Export: the formula-looking name is kept from running in a spreadsheet.
  csv="$out/exported-locations.csv"
  rm -f "$csv"
  focus "$editor"
  xdotool key --window "$editor" alt+d; sleep 0.4; xdotool key e
  sleep 1.5; xdotool key ctrl+a; xdotool type --delay 15 "$csv"; xdotool key Return
  expect_box 'Export Successful' "the export reports its success" "export-box-$theme"
  check "the export writes the formula-looking name after an apostrophe" grep -qF "\"'=1+2 Formula Town\"" "$csv"
  check "and Zürich in UTF-8" grep -qF '"Zürich"' "$csv"

  echo "$failures" > "$out/failures"
  exit 0
fi

# --- Outside: start the application and let the steps run inside it -------------------------------
e2e_options "$0" e2e-csv-import 17 "$@"
rm -f "$out/failures" "$out/failures-reimport" "$out/imported-names.txt" "$out/reimported-names.txt" \
  "$out/pipe.csv" "$out"/failures-*
export LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8
mkfifo "$out/pipe.csv"
python3 - "$out" <<'PY'
import sys
out = sys.argv[1]
# What a spreadsheet in Western Europe saves as "CSV": Windows-1252 (here Latin-1 letters), no mark.
open(f"{out}/latin1-locations.csv", "wb").write(
    "Name,Latitude,Longitude,Height\r\nZürich,47.3769,8.5417,1339\r\nSão Paulo,-23.5505,-46.6333,2493\r\n"
    "=1+2 Formula Town,10,20,0\r\n".encode("cp1252"))
open(f"{out}/long-name.csv", "w", encoding="utf-8").write(
    "Name,Latitude,Longitude,Height\nBern,46.948,7.4474,1772\n" + "N" * 2000 + ",1,2,3\n")
PY

for theme in Light Dark; do
  rm -f "$out/failures"
  "$repo/tools/screenshot.sh" --exe "$exe" --theme "$theme" --settle 1 --output "$out/main-window-$theme.png" \
    --action "'$0' --steps '$out' $theme"
  cp "$out/failures" "$out/failures-$theme" 2>/dev/null || true
done
"$repo/tools/screenshot.sh" --exe "$exe" --settle 1 --output "$out/main-window-after-reimport.png" \
  --action "'$0' --reimport '$out' Light"
rm -f "$out/pipe.csv"

status=0
for theme in Light Dark; do [ "$(failures_in "$out/failures-$theme")" = "0" ] || status=1; done
[ "$(failures_in "$out/failures-reimport")" = "0" ] || status=1
# The names stored after the round trip are the ones stored after the first import.
if [ -s "$out/imported-names.txt" ] && cmp -s <(sort "$out/imported-names.txt") <(sort "$out/reimported-names.txt"); then
  echo "ok      the names imported from the export are the names exported"
else
  echo "FAILED  the names imported from the export are the names exported"; status=1
fi
echo "Pictures in $out"
exit "$status"
