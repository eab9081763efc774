#!/usr/bin/env bash
# A long run of the real application under a virtual X display, used as a user busy with many charts
# would use it: chart windows of all six kinds opened, their moments stepped with the plus and minus
# keys, bodies dragged with Shift, the natal record drop-down typed into, the theme switched and
# windows closed, over and over in a random order (seeded, so a run can be repeated). It watches the
# process throughout and reads what it printed: the run fails when the application ends on its own
# or a sanitizer reports anything.
#
#   tools/e2e-soak.sh [--build DIR] [--output DIR] [--minutes N] [--seed N]
#     --build DIR    build folder with bin/Orrivel (default: build-test, the sanitizer build)
#     --output DIR   where the figures, the application's output and the pictures go (default: e2e-soak)
#     --minutes N    how long the actions go on (default: 20)
#     --seed N       the seed of the actions' order (default: 1)
#
# It prints one line per minute and, at the end, the figures: duration, actions, windows opened,
# crashes; they are kept in <output>/soak.txt with the application's output in <output>/app.log.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

# --- Inside the application's run (called by tools/screenshot.sh --action) ------------------------
if [ "${1:-}" = "--steps" ]; then
  out="$2" minutes="$3" seed="$4"
  RANDOM="$seed"
  pid="$ORRIVEL_APP_PID"
  alive() { kill -0 "$pid" 2>/dev/null; }
  # Chart windows open now, by X window id.
  chart_windows() {
    xdotool search --onlyvisible --name ' Chart|Directions|Progressions' 2>/dev/null || true
  }
  pick() { local items=("$@"); echo "${items[RANDOM % ${#items[@]}]}"; }
  # The wheel of a 991 x 749 chart window has its centre at (652, 375); the body glyphs lie on a
  # circle of radius 245 around it.
  wheel_point() { # wheel_point <canvas angle in degrees> <radius> -> "x y"
    awk -v a="$1" -v r="$2" 'BEGIN { p = 3.14159265 / 180; printf "%d %d\n", 652 + r * cos(a * p), 375 - r * sin(a * p) }'
  }
  shift_drag() { # shift_drag <window>: from a random point of the glyph circle a quarter turn on
    local start x y
    start=$((RANDOM % 360))
    read -r x y < <(wheel_point "$start" 245)
    xdotool mousemove --window "$1" "$x" "$y"
    xdotool keydown shift; sleep 0.05
    xdotool mousedown 1
    for step in 1 2 3 4 5 6; do
      read -r x y < <(wheel_point $((start + step * 15)) 200)
      xdotool mousemove --window "$1" "$x" "$y"; sleep 0.08
    done
    xdotool mouseup 1; xdotool keyup shift
  }
  step_moment() { # step_moment <window>: a few steps forward or back
    local key; key="$(pick plus minus)"
    for _ in $(seq $((1 + RANDOM % 6))); do xdotool key --window "$1" "$key"; sleep 0.05; done
  }
  # The natal record drop-down of a natal-moment chart's settings column (at (210, 64) in the window):
  # a click, a few letters typed, Down and Return.
  type_record() {
    xdotool mousemove --window "$1" 210 64 click 1; sleep 0.3
    xdotool type --delay 30 "$(pick Marc NYSE Ma N)"; sleep 0.2
    xdotool key Down; sleep 0.1; xdotool key Return
  }
  toggle_theme() {
    local main; main="$(main_window)"
    focus "$main"
    xdotool key --window "$main" alt+v; sleep 0.4; xdotool key t
  }
  close_chart() { # close_chart <window>; a question about unsaved changes is answered "No"
    close_window "$1"; sleep 0.6
    if xdotool search --onlyvisible --name '^Orrivel$' >/dev/null 2>&1 &&
      [ "$(xdotool search --onlyvisible --name 'Unsaved|Save' 2>/dev/null | wc -l)" -gt 0 ]; then
      xdotool key n
    fi
  }

  deadline=$(($(date +%s) + minutes * 60))
  next_report=$(($(date +%s) + 60))
  actions=0 opened=0 closed=0 crashed=0
  while [ "$(date +%s)" -lt "$deadline" ]; do
    alive || { crashed=1; break; }
    mapfile -t open < <(chart_windows)
    if [ "${#open[@]}" -lt 2 ] || { [ "${#open[@]}" -lt 5 ] && [ $((RANDOM % 5)) -eq 0 ]; }; then
      choose_chart "$(pick n m t p s y)"; sleep 1.5
      opened=$((opened + 1))
    else
      win="$(pick "${open[@]}")"
      focus "$win" || true
      case $((RANDOM % 10)) in
        0|1|2) step_moment "$win" ;;
        3|4) shift_drag "$win" ;;
        5|6) type_record "$win" ;;
        7) toggle_theme ;;
        8) close_chart "$win"; closed=$((closed + 1)) ;;
        9) # The chart information box or the latitude labels on or off, else the pointer over the wheel.
          case $((RANDOM % 3)) in
            0) xdotool mousemove --window "$win" 913 720 click 1 ;;
            1) xdotool mousemove --window "$win" 743 720 click 1 ;;
            2) xdotool mousemove --window "$win" "$((400 + RANDOM % 500))" "$((120 + RANDOM % 500))" ;;
          esac ;;
      esac
      sleep 0.3
    fi
    actions=$((actions + 1))
    if [ "$(date +%s)" -ge "$next_report" ]; then
      echo "        $(date +%T): $actions actions, $opened windows opened, $closed closed, running"
      next_report=$((next_report + 60))
      [ $((actions % 7)) -eq 0 ] && shoot "$(pick "${open[@]:-$(main_window)}")" "soak-$(date +%H%M%S)" || true
    fi
  done
  alive || crashed=1
  echo "$actions $opened $closed $crashed" > "$out/figures"
  cp "$ORRIVEL_APP_LOG" "$out/app.log" 2>/dev/null || true
  exit 0
fi

# --- Outside ---------------------------------------------------------------------------------------
minutes=20 seed=1 args=()
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) args+=("$1"); shift ;;
  esac
done
e2e_options "$0" e2e-soak 15 "${args[@]+"${args[@]}"}"
rm -f "$out/figures" "$out/app.log"
started=$(date +%s)
# Sanitizer reports end the process (and are kept in its output) rather than being printed at exit.
ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
  "$repo/tools/screenshot.sh" --exe "$exe" --settle 1 --output "$out/at-end.png" \
  --action "'$0' --steps '$out' '$minutes' '$seed'" || true
ran=$(( $(date +%s) - started ))
read -r actions opened closed crashed < "$out/figures" 2>/dev/null || { actions=0 opened=0 closed=0 crashed=1; }
reports="$(grep -c -E 'ERROR: AddressSanitizer|runtime error:|ERROR: LeakSanitizer|SUMMARY: UndefinedBehaviorSanitizer' "$out/app.log" 2>/dev/null || true)"
summary="duration ${ran}s ($minutes min of actions), $actions actions, $opened windows opened, $closed closed, crashes $crashed, sanitizer reports ${reports:-0}, seed $seed, $(basename "$exe") from $build"
echo "$summary" | tee "$out/soak.txt"
check "the application ran through the whole soak" test "$crashed" = 0
check "nothing was reported by a sanitizer" test "${reports:-0}" = 0
[ "$failures" = 0 ]
