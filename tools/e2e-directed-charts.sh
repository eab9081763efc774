#!/usr/bin/env bash
# The directed chart kinds in the real application, under a virtual X display, driven with the keyboard
# (xdotool) as a user would, with screenshots along the way.
#
#   tools/e2e-directed-charts.sh [--build DIR] [--output DIR]
#     --build DIR   build folder with bin/Orrivel (default: build-test)
#     --output DIR  where the screenshots and the saved charts go (default: e2e-directed-charts)
#
# The flow, in one run of the application (tools/screenshot.sh starts it with fresh data folders), for
# each of Charts > Primary Directions Chart, Solar Arc Directions Chart and Secondary Progressions
# Chart: the window opens on the default natal record with its wheel drawn; on the primary
# directions wheel Mars dragged with Shift onto the Sun adds a direction to the empty grid; Calculate
# fills the grid; on the solar arc and progressions windows a double click on the first row goes to
# its date (the title's date moves); Ctrl+Shift+S saves the chart where the user types; the window
# closes; File > Open Chart reopens the file with the same title and the same wheel. Then the three
# windows, their grids filled, are photographed in the light and the dark theme, with the primary
# directions grid's row menu open.
#
# Every check prints "ok" or "FAILED"; the script ends with exit code 1 when a check failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

if [ "${1:-}" = "--steps" ] || [ "${1:-}" = "--pictures" ]; then
  mode="$1"; out="$2"; shift 2
  # The wheel: the square between the settings column and the directions column.
  wheel_region() {
    local w h
    w="$(identify -format '%w' "$1")"; h="$(identify -format '%h' "$1")"
    convert "$1" -crop "$((w / 2))x$((h - 160))+$((w / 4 + 60))+60" +repage "$2"
  }

  # The directions column, from the window's size: the grid right of the wheel (its first row just
  # below the 30-high header) and the Calculate button below its left end.
  grid_region() { # grid_region <window> -> WxH+X+Y in the window
    local w h; read -r w h < <(window_size "$1")
    echo "$((w - 342))x$((h - 140))+$((w - 336))+84"
  }
  first_row() { local w h; read -r w h < <(window_size "$1"); echo "$((w - 178)) 97"; }
  calculate_button() { local w h; read -r w h < <(window_size "$1"); echo "$((w - 298)) $((h - 29))"; }
  window_size() { xdotool getwindowgeometry "$1" | awk '/Geometry/ { split($2, s, "x"); print s[1], s[2] }'; }
  crop() { convert "$1" -crop "$2" +repage "$3"; } # crop <picture> <WxH+X+Y> <cropped>
  # Where a body's glyph stands on the wheel: the middle of the pixels of its colour in the band of
  # glyphs (230 to 280 pixels from the wheel's centre, the middle of the wheel's frame).
  glyph_at() { # glyph_at <picture> <#rrggbb> -> "x y"
    local w h; w="$(identify -format '%w' "$1")"; h="$(identify -format '%h' "$1")"
    local cx=$(((w - 354 + 331) / 2)) cy=$(((h - 52 + 54) / 2))
    convert "$1" -fuzz 8% -fill white -opaque "$2" -fill black +opaque white -depth 8 txt:- |
      awk -F'[,: ]+' -v cx="$cx" -v cy="$cy" '/#FFFFFF/ {
          d = sqrt(($1 - cx) ^ 2 + ($2 - cy) ^ 2); if (d >= 230 && d <= 280) { x += $1; y += $2; n++ } }
        END { if (n > 3) printf "%d %d\n", x / n, y / n }'
  }
  # With Shift held, presses on the glyph at (x1, y1) and drags it round the wheel's centre, in
  # 5-degree steps at the glyph's radius, to the angle of (x2, y2), then releases.
  shift_drag() { # shift_drag <window> <x1> <y1> <x2> <y2>
    local win="$1" x1="$2" y1="$3" x2="$4" y2="$5" w h cx cy x y
    read -r w h < <(window_size "$win")
    cx=$(((w - 354 + 331) / 2)); cy=$(((h - 52 + 54) / 2))
    xdotool mousemove --window "$win" "$x1" "$y1"; sleep 0.3
    xdotool keydown shift; sleep 0.1
    xdotool mousedown 1; sleep 0.2
    while read -r x y; do
      xdotool mousemove --window "$win" "$x" "$y"; sleep 0.08
    done < <(awk -v cx="$cx" -v cy="$cy" -v x1="$x1" -v y1="$y1" -v x2="$x2" -v y2="$y2" 'BEGIN {
      r = sqrt((x1 - cx) ^ 2 + (y1 - cy) ^ 2); a = atan2(cy - y1, x1 - cx); b = atan2(cy - y2, x2 - cx)
      d = b - a; pi = atan2(0, -1); while (d > pi) d -= 2 * pi; while (d < -pi) d += 2 * pi
      n = int((d < 0 ? -d : d) / (5 * pi / 180)) + 1
      for (i = 1; i <= n; i++) { t = a + d * i / n; printf "%d %d\n", cx + r * cos(t), cy - r * sin(t) } }')
    sleep 0.4
    xdotool mouseup 1; sleep 0.1
    xdotool keyup shift
  }
  calculate() { # calculate <window>: Calculate, then time for the grid to fill
    local x y; read -r x y < <(calculate_button "$1")
    xdotool mousemove --window "$1" "$x" "$y" click 1
    sleep 6
    xdotool mousemove 2 2; sleep 1
  }
  date_in_title() { title_of "$1" | sed -E 's/.*— ([0-9]{1,2} [A-Za-z]{3} [0-9]{4}).*/\1/'; }

  kinds=("p:Primary Directions:primary" "s:Solar Arc Directions:solar-arc" "y:Secondary Progressions:progressions")
  if [ "$mode" = "--pictures" ]; then
    theme="$(tr 'A-Z' 'a-z' <<<"$1")"
    for kind in "${kinds[@]}"; do
      IFS=: read -r key name file <<<"$kind"
      choose_chart "$key"
      win="$(window_titled "$name")"
      xdotool mousemove 2 2
      sleep 4
      calculate "$win"
      shoot "$win" "$file-$theme"
      if [ "$file" = primary ]; then
        # The directions grid's row menu, opened with a right click on the first row.
        read -r rx ry < <(first_row "$win")
        xdotool mousemove --window "$win" "$rx" "$ry"; sleep 0.3
        xdotool click 3; sleep 0.8
        w="$(xdotool getwindowgeometry "$win" | awk '/Geometry/ { split($2, s, "x"); print s[1] }')"
        shoot_around "$win" "row-menu-$theme" "$w" 400
        check "$theme: a right click on a row opens the grid's row menu" shows_menu "$out/row-menu-$theme.png" "$theme"
        xdotool key Escape; sleep 0.3
      fi
      close_window "$win"
      sleep 0.5
    done
    echo "$(( $(failures_in "$out/failures") + failures ))" > "$out/failures"
    exit 0
  fi

  for kind in "${kinds[@]}"; do
    IFS=: read -r key name file <<<"$kind"
    choose_chart "$key"
    win="$(window_titled "$name")" || win=""
    check "Charts > $name Chart opens its window" test -n "$win"
    [ -n "$win" ] || continue
    check "the $name window stands on the default natal record" \
      grep -q 'NYSE Buttonwood Agreement' <<<"$(title_of "$win")"
    xdotool mousemove 2 2
    sleep 4
    shoot "$win" "$file-opened"
    wheel_region "$out/$file-opened.png" "$out/$file-opened-wheel.png"
    check "the $name wheel is drawn" test "$(colours "$out/$file-opened-wheel.png")" -gt 50
    grid="$(grid_region "$win")"
    crop "$out/$file-opened.png" "$grid" "$out/$file-grid-empty.png"

    if [ "$file" = primary ]; then
      # Mars (red, a promissor) dragged with Shift onto the Sun (dark goldenrod, a significator):
      # one direction in the empty grid.
      read -r mx my < <(glyph_at "$out/$file-opened.png" '#C03030') || true
      read -r jx jy < <(glyph_at "$out/$file-opened.png" '#B8860B') || true
      check "the wheel shows Mars and the Sun where the drag starts and ends" test -n "${mx:-}" -a -n "${jx:-}"
      if [ -n "${mx:-}" ] && [ -n "${jx:-}" ]; then
        shift_drag "$win" "$mx" "$my" "$jx" "$jy"
        xdotool mousemove 2 2; sleep 1.5
        shoot "$win" "$file-dropped"
        crop "$out/$file-dropped.png" "$grid" "$out/$file-grid-dropped.png"
        changed="$(pixels_differing "$out/$file-grid-empty.png" "$out/$file-grid-dropped.png")"
        check "Shift-dragging Mars onto the Sun adds a row to the grid ($changed pixels)" \
          test "$changed" -gt 300 -a "$changed" -lt 20000
      fi
    fi

    calculate "$win"
    shoot "$win" "$file-calculated"
    crop "$out/$file-calculated.png" "$grid" "$out/$file-grid-calculated.png"
    changed="$(pixels_differing "$out/$file-grid-empty.png" "$out/$file-grid-calculated.png")"
    check "Calculate fills the $name grid ($changed pixels)" test "$changed" -gt 20000

    if [ "$file" != primary ]; then
      before="$(date_in_title "$win")"
      read -r rx ry < <(first_row "$win")
      xdotool mousemove --window "$win" "$rx" "$ry" click --repeat 2 --delay 80 1
      sleep 5
      xdotool mousemove 2 2; sleep 1
      shoot "$win" "$file-went-to-date"
      after="$(date_in_title "$win")"
      echo "        the title's date went from $before to $after"
      check "a double click on the first $name row goes to its date" test -n "$after" -a "$after" != "$before"
      wheel_region "$out/$file-calculated.png" "$out/$file-calculated-wheel.png"
      wheel_region "$out/$file-went-to-date.png" "$out/$file-went-to-date-wheel.png"
      check "the $name wheel moves to that date" \
        test "$(pixels_differing "$out/$file-calculated-wheel.png" "$out/$file-went-to-date-wheel.png")" -gt 500
    fi

    saved="$out/e2e-$file.orrivel"
    rm -f "$saved"
    focus "$win"
    xdotool key --window "$win" ctrl+shift+s
    sleep 1.5
    # The keys go to the file dialog, wherever the pointer and the grid's double click left the focus.
    dialog="$(window_titled '^Save Chart')" && focus "$dialog"
    sleep 0.5
    xdotool key ctrl+a
    xdotool type --delay 20 "$saved"
    xdotool key Return
    for _ in $(seq 100); do [ -s "$saved" ] && break; sleep 0.1; done
    check "Ctrl+Shift+S saves the $name chart" test -s "$saved"
    check "the saved file holds the year limit" grep -q '"MaxYears"' "$saved"
    sleep 1
    xdotool mousemove 2 2
    sleep 1
    shoot "$win" "$file-saved"
    saved_title="$(title_of "$win")"
    close_window "$win"
    for _ in $(seq 50); do window_gone "e2e-$file" && break; sleep 0.1; done

    main="$(main_window)"
    focus "$main"
    xdotool key --window "$main" ctrl+o
    sleep 1.5
    xdotool type --delay 20 "$saved"
    xdotool key Return
    reopened="$(window_titled "e2e-$file")" || reopened=""
    check "File > Open Chart reopens the saved $name chart" test -n "$reopened"
    if [ -n "$reopened" ]; then
      xdotool mousemove 2 2
      wheel_region "$out/$file-saved.png" "$out/$file-saved-wheel.png"
      # A chart reopened with a full directions list solves all of them first: up to 40 s.
      for _ in $(seq 20); do
        sleep 2
        shoot "$reopened" "$file-reopened"
        wheel_region "$out/$file-reopened.png" "$out/$file-reopened-wheel.png"
        [ "$(pixels_differing "$out/$file-saved-wheel.png" "$out/$file-reopened-wheel.png")" -lt 5000 ] && break
      done
      # The saved window's selected direction is highlighted on its wheel (a ring, or a chord between
      # the two bodies); a chart file keeps the directions but not which row was selected, so that
      # highlight is the difference allowed. The title, with its moment, must come back exactly.
      check "the reopened $name chart stands at the saved moment" \
        test "$(title_of "$reopened")" = "$saved_title"
      changed="$(pixels_differing "$out/$file-saved-wheel.png" "$out/$file-reopened-wheel.png")"
      check "the reopened $name wheel is the saved one's ($changed pixels apart)" test "$changed" -lt 5000
      close_window "$reopened"
      sleep 0.5
    fi
  done

  echo "$failures" > "$out/failures"
  exit 0
fi

e2e_options "$0" e2e-directed-charts 17 "$@"
e2e_steps_then_pictures "$0" 2
