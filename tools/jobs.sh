#!/usr/bin/env bash
# Prints how many compilers or test programs may run at once here: one per core, but no more than
# the memory allows. A batched, sanitized translation unit takes up to about 3 GiB, and a machine
# (or container) may report more cores than its memory can feed; running out of memory kills a
# compiler without a word. ORRIVEL_JOBS overrides.
set -euo pipefail
if [ -n "${ORRIVEL_JOBS:-}" ]; then echo "$ORRIVEL_JOBS"; exit 0; fi
cores=$(nproc)
mem_kb=$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo)
for f in /sys/fs/cgroup/memory.max /sys/fs/cgroup/memory/memory.limit_in_bytes; do
  if [ -r "$f" ]; then
    limit=$(cat "$f")
    if [ "$limit" != "max" ] && [ "$limit" -lt 9000000000000000000 ]; then
      limit_kb=$((limit / 1024))
      if [ "$limit_kb" -lt "$mem_kb" ]; then mem_kb=$limit_kb; fi
    fi
    break
  fi
done
per_job_kb=$((3 * 1024 * 1024))
by_memory=$((mem_kb / per_job_kb))
jobs=$cores
if [ "$by_memory" -lt "$jobs" ]; then jobs=$by_memory; fi
if [ "$jobs" -lt 1 ]; then jobs=1; fi
echo "$jobs"
