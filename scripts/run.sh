#!/usr/bin/env bash
# Installs the dependencies, builds the client and starts it; arguments go to the client
# (the first one, when given, is the server address: host or host:port).
#
# Given no address (no argument and KORVANE_SERVER unset), while the client's default host is
# localhost or 127.0.0.1 and nothing holds the default UDP port on 127.0.0.1, it also builds and
# starts the project's loopback test server on that port as a local practice server (bots,
# rockets and mines, crates, flags, rounds of three minutes), and stops it when the client ends,
# however it ends. A TERM, INT or HUP sent to the script then ends the client as well, and the
# script exits with that signal's status (143, 130, 129). Otherwise the client runs alone, as it
# would without this script.
#
# Environment:
#   KORVANE_JOBS       parallel build jobs (default: number of processors)
#   KORVANE_BUILD_DIR  build folder (default: build/ in the project)
#   KORVANE_NO_BUILD   1: install and build nothing, run what the build folder already holds
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
JOBS="${KORVANE_JOBS:-$(nproc)}"
BUILD="${KORVANE_BUILD_DIR:-build}"
# The client's DEFAULT_PORT.
DEFAULT_PORT=14553
PRACTICE_OPTIONS=(--port "$DEFAULT_PORT" --bots 5 --crate-every 4 --new-round-after 180
                  --lifetime 0 --idle-exit 0 --exit-on-leave --stop-with-parent)

# True when the client, given no address, talks to the address the practice server binds,
# 127.0.0.1: another loopback address such as 127.0.0.2 would never reach it. A build folder that
# names no host has the build's own default, localhost.
default_host_is_local() {
  local host=localhost
  if grep -q '^KORVANE_DEFAULT_SERVER_HOST:' "$BUILD/CMakeCache.txt" 2>/dev/null; then
    host="$(sed -n 's/^KORVANE_DEFAULT_SERVER_HOST:[A-Z]*=//p' "$BUILD/CMakeCache.txt")"
  fi
  case "$host" in
    localhost | 127.0.0.1) return 0 ;;
    *) return 1 ;;
  esac
}

practice=false
if [ $# -eq 0 ] && [ -z "${KORVANE_SERVER+set}" ]; then practice=true; fi

if [ "${KORVANE_NO_BUILD:-0}" != 1 ]; then
  bash scripts/install-deps.sh
  generator=()
  if [ ! -f "$BUILD/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S . -B "$BUILD" "${generator[@]}" >/dev/null
  targets=(korvane)
  if $practice && default_host_is_local; then targets+=(korvane_test_server); fi
  cmake --build "$BUILD" -j "$JOBS" --target "${targets[@]}"
fi

if ! $practice || ! default_host_is_local; then
  exec "$BUILD/client/korvane" "$@"
fi

SERVER_PID=""
SERVER_OUTPUT="$(mktemp "${TMPDIR:-/tmp}/korvane-practice.XXXXXX")"
stop_practice_server() {
  if [ -n "$SERVER_PID" ]; then
    kill -TERM "$SERVER_PID" 2>/dev/null || true
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
  fi
  rm -f "$SERVER_OUTPUT"
}
trap stop_practice_server EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

# The server's bind is the test of the port: it prints "port N" once it holds the port, and ends
# at once when something else holds it.
"$BUILD/tests/korvane_test_server" "${PRACTICE_OPTIONS[@]}" >"$SERVER_OUTPUT" 2>&1 &
SERVER_PID=$!
for _ in $(seq 100); do
  if grep -q '^port ' "$SERVER_OUTPUT"; then break; fi
  if ! kill -0 "$SERVER_PID" 2>/dev/null; then
    wait "$SERVER_PID" 2>/dev/null || true
    SERVER_PID=""
    break
  fi
  sleep 0.05
done
if [ -n "$SERVER_PID" ] && ! grep -q '^port ' "$SERVER_OUTPUT"; then stop_practice_server; fi

if [ -z "$SERVER_PID" ]; then
  # Something already serves the port (or the server could not start): the client alone.
  trap - EXIT HUP INT TERM
  rm -f "$SERVER_OUTPUT"
  exec "$BUILD/client/korvane"
fi

echo "A local practice server is running on 127.0.0.1:$DEFAULT_PORT; it stops when the game ends."

# A signal sent to this script alone (a launcher's TERM, the HUP of a closed terminal) goes on to
# the client, and the script ends with the signal's usual status once the client has ended. bash
# runs no trap while a command in the foreground runs, so the client runs in the background and
# `wait`, which a trapped signal cuts short, waits for it. The traps only note the signal, which
# also covers one that comes before the client's process id is known.
caught=""
trap 'caught=HUP' HUP
trap 'caught=INT' INT
trap 'caught=TERM' TERM
# bash ignores INT and QUIT in background commands; the client takes them as it would in the
# foreground (a terminal's Ctrl-C ends it), and keeps the script's standard input.
( trap - INT QUIT; exec "$BUILD/client/korvane" ) <&0 &
CLIENT_PID=$!
status=0
if [ -z "$caught" ]; then wait "$CLIENT_PID" || status=$?; fi
if [ -z "$caught" ]; then exit "$status"; fi

# The script is ending already: a further signal would only cut the wait for the client short.
trap '' HUP INT TERM
kill -s "$caught" "$CLIENT_PID" 2>/dev/null || true
wait "$CLIENT_PID" 2>/dev/null || true
exit $((128 + $(kill -l "$caught")))
