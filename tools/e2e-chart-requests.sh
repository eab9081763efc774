#!/usr/bin/env bash
# Chart requests from another program, in the real application under a virtual X display: a sender
# that stalls, then a flood. Screenshots along the way.
#
#   tools/e2e-chart-requests.sh [--build DIR] [--output DIR]
#     --build DIR   build folder with bin/Orrivel (default: build-test)
#     --output DIR  where the screenshots go (default: e2e-chart-requests)
#
# The flow (tools/screenshot.sh starts the application with fresh data and runtime folders; another
# process, a small Python sender, talks to the chart request socket in the runtime folder):
#   1. A connection that sends nothing and stays open, then a real request: its chart window opens
#      while the silent connection is still held, not after the silent one has timed out.
#   2. A flood of 300 requests as fast as the sender can write them: only a bounded number of chart
#      windows opens, the log says once that requests were refused, and the application stays
#      responsive (Help > About Dialog opens and closes).
#
# Every check prints "ok" or "FAILED"; the script ends with exit code 1 when a check failed.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"
. "$repo/tools/e2e-lib.sh"

# The most chart windows requests may open within one minute (the server's default).
max_request_windows=20

# One request per connection, as another program writes it; the place name tells windows apart.
sender() { # sender <mode> [arguments]: silent <seconds> | one <name> | flood <count>
  python3 - "$XDG_RUNTIME_DIR/lumo.orrivel.chartrequests" "$@" <<'PY'
import json, socket, sys, time
path, mode = sys.argv[1], sys.argv[2]
def request(name):
    location = {"Name": name, "TimeZoneId": "Europe/Berlin", "Latitude": 52.52, "Longitude": 13.405, "Height": 112}
    return json.dumps({"SchemaVersion": 1, "RequestType": "e2e", "Mundane": {"Params": {
        "LocalDateTime": "2024-03-20T10:15:30", "DateTimeUtc": None, "Location": location,
        "ZodiacSystem": 0, "CoordinateOrigin": 0, "ReferencePlane": 0}}}, separators=(",", ":")).encode()
def send(payload):
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    s.sendall(payload)
    s.close()
if mode == "silent":
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.connect(path)
    print("connected", flush=True)
    time.sleep(float(sys.argv[3]))
    s.close()
elif mode == "one":
    send(request(sys.argv[3]))
else:
    started = time.monotonic()
    for i in range(int(sys.argv[3])):
        send(request("Flood %d" % i))
    print("%.2f" % (time.monotonic() - started), flush=True)
PY
}
chart_windows() { xdotool search --onlyvisible --name '^Mundane Chart' 2>/dev/null | wc -l; }
log_file() { find "$XDG_DATA_HOME" -name Orrivel.log 2>/dev/null | head -n1; }

# --- Inside the application's run (called by tools/screenshot.sh --action) ------------------------
if [ "${1:-}" = "--steps" ]; then
  out="$2"
  socket="$XDG_RUNTIME_DIR/lumo.orrivel.chartrequests"
  for _ in $(seq 200); do [ -S "$socket" ] && break; sleep 0.1; done
  check "the chart request socket is there once the application has started" test -S "$socket"

  # 1. A silent connection, held for 9 s (the server gives a sender 10 s), then a real request.
  sender silent 9 > "$out/silent.txt" &
  silent_pid=$!
  for _ in $(seq 50); do grep -q connected "$out/silent.txt" 2>/dev/null && break; sleep 0.1; done
  sender one "Behind Silent" || true
  behind="$(window_titled 'Behind Silent')" || behind=""
  check "a request behind a silent connection opens its chart window" test -n "$behind"
  check "and it opens while the silent connection is still held" kill -0 "$silent_pid"
  if [ -n "$behind" ]; then
    sleep 2
    shoot "$behind" chart-behind-silent-connection
  fi
  wait "$silent_pid" || true

  # 2. A flood.
  seconds="$(sender flood 300)" || seconds=""
  check "300 requests were handed over" test -n "$seconds"
  echo "        300 requests sent in ${seconds:-?} s"
  # Let whatever was let through open its windows.
  count=0
  steady=0
  for _ in $(seq 90); do
    sleep 1
    now="$(chart_windows)"
    if [ "$now" = "$count" ]; then steady=$((steady + 1)); else steady=0; fi
    count="$now"
    [ "$steady" -ge 5 ] && break
  done
  count="$(chart_windows)"
  echo "        $count chart windows are open"
  check "the flood opened chart windows" at_least "$count" 2
  check "but no more than $max_request_windows in all within the minute" at_most "$count" "$max_request_windows"
  log="$(log_file)"
  check "the log says once that requests were refused" \
    test "$(grep -c 'Chart requests refused' "${log:-/dev/null}")" = 1
  grep 'Chart requests refused' "${log:-/dev/null}" | head -n1 | sed 's/^/        /' || true
  import -window root "$out/screen-after-flood.png"

  # The application still answers the user: Help > About Dialog opens and closes.
  about="$(open_about_box)"
  check "after the flood the main window still opens the About box" test -n "$about"
  if [ -n "$about" ]; then
    sleep 1
    shoot "$about" about-after-flood
    close_about_box "$about"
    check "and closes it" window_gone '^About Dialog$'
  fi
  main="$(main_window)"
  check "the program is still running" test -n "$main"
  if [ -n "$main" ]; then
    xdotool windowraise "$main"
    sleep 1
    shoot "$main" main-window-after-flood
  fi

  # The application's log and its standard error, for a look afterwards.
  cp "$(log_file)" "$out/Orrivel.log" 2>/dev/null || true
  cp "$(dirname "$XDG_RUNTIME_DIR")/app.log" "$out/app-output.log" 2>/dev/null || true
  echo "$failures" > "$out/failures"
  exit 0
fi

# --- Outside: start the application and let the steps run inside it -------------------------------
e2e_options "$0" e2e-chart-requests 16 "$@"
rm -f "$out/failures"
command -v python3 >/dev/null || { echo "python3 is missing" >&2; exit 1; }
"$repo/tools/screenshot.sh" --exe "$exe" --settle 2 --output "$out/screen-at-end.png" --action "'$0' --steps '$out'"
echo "Pictures in $out"
[ "$(failures_in "$out/failures")" = "0" ]
