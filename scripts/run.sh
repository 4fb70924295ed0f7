#!/usr/bin/env bash
# Installs the dependencies, builds the client and starts it; arguments go to the client
# (the first one, when given, is the server address: host or host:port).
#
# Environment:
#   KORVANE_JOBS   parallel build jobs (default: number of processors)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
JOBS="${KORVANE_JOBS:-$(nproc)}"

bash scripts/install-deps.sh
generator=()
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null 2>&1; then
  generator=(-G Ninja)
fi
cmake -S . -B build "${generator[@]}" >/dev/null
cmake --build build -j "$JOBS" --target korvane
exec build/client/korvane "$@"
