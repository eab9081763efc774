#!/usr/bin/env bash
# Installs what is missing, builds Orrivel (Release) and starts it.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DORRIVEL_BUILD_TESTS=OFF -DORRIVEL_BUILD_BENCH=OFF
cmake --build build-release -j"$(tools/jobs.sh)"
if [ -x build-release/bin/Orrivel ]; then
  exec build-release/bin/Orrivel "$@"
else
  echo "The engine libraries are built; the desktop application itself is not built yet."
fi
