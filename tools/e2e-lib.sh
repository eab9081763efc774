# What the end-to-end scripts (tools/e2e-*.sh) share. Sourced, never run:
#   . "$repo/tools/e2e-lib.sh"
# The scripts run in two halves: outside, they start the application under a virtual X display
# (tools/screenshot.sh); inside (screenshot.sh's --action), they drive it with xdotool and check what
# it shows. Every check prints "ok" or "FAILED" and counts into $failures.

failures=0

# --- Outside the application's run -----------------------------------------------------------------
# Reads --build and --output, and sets build, out (absolute, created) and exe (checked).
e2e_options() { # e2e_options <script> <default output folder> <last line of the usage comment> "$@"
  local script="$1" default_out="$2" usage_end="$3"
  shift 3
  build="$repo/build-test"
  out="$PWD/$default_out"
  while [ $# -gt 0 ]; do
    case "$1" in
      --build) build="$2"; shift 2 ;;
      --output) out="$2"; shift 2 ;;
      -h|--help) sed -n "2,${usage_end}p" "$script"; exit 0 ;;
      *) echo "Unknown option: $1 (see --help)" >&2; exit 2 ;;
    esac
  done
  case "$out" in /*) ;; *) out="$PWD/$out" ;; esac
  mkdir -p "$out"
  exe="$build/bin/Orrivel"
  [ -x "$exe" ] || { echo "Build Orrivel first: cmake --build $build --target Orrivel" >&2; exit 1; }
}

# The usual run: the steps once, then the pictures in the light and the dark theme, each in a fresh
# start; succeeds when the steps wrote down no failure.
e2e_steps_then_pictures() { # e2e_steps_then_pictures <script> <settle for the pictures> [steps' extra arguments]
  local script="$1" settle="$2" extra="" argument theme
  shift 2
  for argument in "$@"; do extra+=" '$argument'"; done
  rm -f "$out/failures"
  "$repo/tools/screenshot.sh" --exe "$exe" --settle 2 --output "$out/main-window-at-end.png" \
    --action "'$script' --steps '$out'$extra"
  for theme in Light Dark; do
    "$repo/tools/screenshot.sh" --exe "$exe" --theme "$theme" --settle "$settle" \
      --output "$out/main-window-$theme.png" --action "'$script' --pictures '$out' $theme"
  done
  echo "Pictures in $out"
  [ "$(failures_in "$out/failures")" = "0" ]
}

# The failures the inside half wrote down (a missing file counts as a failed run).
failures_in() { # failures_in <file>
  cat "$1" 2>/dev/null || echo 1
}

# --- Checks ------------------------------------------------------------------------------------------
check() { # check <description> <command...>
  local what="$1"; shift
  if "$@"; then echo "ok      $what"; else echo "FAILED  $what"; failures=$((failures + 1)); fi
}
at_least() { [ "$1" -ge "$2" ]; }
at_most() { [ "$1" -le "$2" ]; }

# --- Windows -----------------------------------------------------------------------------------------
main_window() { xdotool search --onlyvisible --name '^Orrivel$' 2>/dev/null | head -n1; }
# The newest visible window whose title matches; waits up to 20 s for it.
window_titled() {
  local found=""
  for _ in $(seq 200); do
    found="$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1 || true)"
    [ -n "$found" ] && { echo "$found"; return 0; }
    sleep 0.1
  done
  return 1
}
window_gone() { ! xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }
title_of() { xdotool getwindowname "$1"; }
focus() { xdotool windowactivate --sync "$1" 2>/dev/null || xdotool windowfocus --sync "$1"; }
# The user's own close request, as a window manager's close button sends it.
close_window() { python3 "$repo/tools/x11-close-window.py" "$1"; }
# An item of the main window's menu bar, through the menus' access keys.
main_menu() { # main_menu <mnemonic of the menu> <mnemonic of its item>
  local main; main="$(main_window)"
  focus "$main"
  xdotool key --window "$main" "alt+$1"
  sleep 0.5
  xdotool key "$2"
}
# Charts > <item>.
choose_chart() { main_menu c "$1"; } # choose_chart <mnemonic of the Charts menu item>

# --- Pictures ----------------------------------------------------------------------------------------
# A picture of one window (its own pixels, not the screen's), into $out.
shoot() { import -window "$1" "$out/$2.png"; }
# Number of pixels that differ between two pictures (beyond a small colour tolerance).
pixels_differing() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 || true; }
# Number of distinct colours in a picture.
colours() { convert "$1" -format '%k' info:; }
# Pixels of a picture (or of a region of it) within a tolerance of a colour.
pixels_near() { # pixels_near <picture> <#rrggbb> [fuzz, default 12%] [region WxH+X+Y]
  local picture="$1" colour="$2" fuzz="${3:-12%}" region="${4:-}"
  local crop=()
  [ -n "$region" ] && crop=(-crop "$region" +repage)
  convert "$picture" "${crop[@]}" -fuzz "$fuzz" -fill black +opaque "$colour" -fill white -opaque "$colour" \
    -format '%[fx:int(mean*w*h+0.5)]' info:
}
