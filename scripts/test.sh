#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test, in three builds:
#   build/       the normal build (client and benchmarks included): all tests
#   build-asan/  AddressSanitizer + UndefinedBehaviorSanitizer: all tests
#   build-fuzz/  clang with libFuzzer (only when clang is installed): the fuzz tests
# Without a DISPLAY it starts its own Xvfb for the window tests. Tests run with HOME set to a
# temporary folder whose .asoundrc makes ALSA's default device the null device, so the audio
# device opens without a sound card; KORVANE_TEST_ASOUNDRC names that file for tests that make
# a HOME of their own. That device has no clock, so no test plays a stream on it: the tests of
# the client program give it a HOME whose audio device fails to open, and the tests that play
# sound start a private PulseAudio server whose null sink keeps real time.
#
# Environment:
#   KORVANE_JOBS          parallel build and test jobs (default: number of processors)
#   KORVANE_FUZZ_SECONDS  run time of each fuzz test (default: 20)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
JOBS="${KORVANE_JOBS:-$(nproc)}"
FUZZ_SECONDS="${KORVANE_FUZZ_SECONDS:-20}"

WORK="$(mktemp -d "${TMPDIR:-/tmp}/korvane-test.XXXXXX")"
STARTED_PIDS=()
cleanup() {
  local pid
  for pid in "${STARTED_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  rm -rf "$WORK"
}
trap cleanup EXIT

log() { printf '\n[test] %s\n' "$*"; }

STAGE_NAMES=()
STAGE_SECONDS=()
# Runs a stage and records how long it took.
stage() {
  local name="$1"; shift
  local start=$SECONDS
  log "$name"
  "$@"
  STAGE_NAMES+=("$name")
  STAGE_SECONDS+=($((SECONDS - start)))
}

configure() {
  local dir="$1"; shift
  local generator=()
  # The generator of an existing build folder cannot change; choose one only for a new folder.
  if [ ! -f "$dir/CMakeCache.txt" ] && command -v ninja >/dev/null 2>&1; then
    generator=(-G Ninja)
  fi
  cmake -S . -B "$dir" "${generator[@]}" "$@"
}

TOTAL_PASSED=0
TOTAL_FAILED=0
TOTAL_SKIPPED=0
# Runs ctest in a build folder with the test environment and adds its counts to the totals.
run_ctest() {
  local dir="$1"; shift
  local output="$WORK/ctest-$(basename "$dir").log"
  local status=0
  (
    cd "$dir"
    env -u XDG_CONFIG_HOME HOME="$TEST_HOME" KORVANE_TEST_ASOUNDRC="$TEST_HOME/.asoundrc" \
      ctest --output-on-failure --no-tests=error -j "$JOBS" "$@"
  ) 2>&1 | tee "$output" || status=$?
  local total failed skipped
  total="$(sed -n 's/.*tests passed, [0-9]* tests\{0,1\} failed out of \([0-9]*\).*/\1/p' "$output" | tail -1)"
  failed="$(sed -n 's/.*tests passed, \([0-9]*\) tests\{0,1\} failed out of.*/\1/p' "$output" | tail -1)"
  skipped="$(grep -c '(Skipped)$' "$output" || true)"
  TOTAL_PASSED=$((TOTAL_PASSED + ${total:-0} - ${failed:-0} - skipped))
  TOTAL_FAILED=$((TOTAL_FAILED + ${failed:-0}))
  TOTAL_SKIPPED=$((TOTAL_SKIPPED + skipped))
  return "$status"
}

start_xvfb() {
  if [ -n "${DISPLAY:-}" ]; then
    log "using the display $DISPLAY"
    return
  fi
  # Xvfb picks a free display number itself and writes it to the given descriptor when ready.
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$WORK/display" \
    >"$WORK/xvfb.log" 2>&1 &
  STARTED_PIDS+=($!)
  local tries=0
  while [ ! -s "$WORK/display" ]; do
    if ! kill -0 "${STARTED_PIDS[-1]}" 2>/dev/null || [ $tries -ge 100 ]; then
      cat "$WORK/xvfb.log" >&2
      echo "[test] error: Xvfb did not start" >&2
      exit 1
    fi
    sleep 0.1
    tries=$((tries + 1))
  done
  export DISPLAY=":$(head -n1 "$WORK/display")"
  log "started Xvfb on $DISPLAY"
}

make_test_home() {
  TEST_HOME="$WORK/home"
  mkdir -p "$TEST_HOME"
  printf 'pcm.!default { type null }\n' >"$TEST_HOME/.asoundrc"
}

main_build() {
  configure build -DKORVANE_CLIENT=ON -DKORVANE_BENCH=ON -DKORVANE_SANITIZE=OFF
  cmake --build build -j "$JOBS"
}

asan_build() {
  configure build-asan -DKORVANE_CLIENT=ON -DKORVANE_SANITIZE=ON -DKORVANE_BENCH=OFF
  cmake --build build-asan -j "$JOBS"
}

asan_tests() {
  local -x ASAN_OPTIONS="detect_leaks=1"
  local -x UBSAN_OPTIONS="print_stacktrace=1"
  run_ctest build-asan
}

fuzz_build() {
  CC=clang CXX=clang++ configure build-fuzz -DKORVANE_FUZZ=ON -DKORVANE_CLIENT=OFF \
    -DKORVANE_BENCH=OFF -DKORVANE_FUZZ_SECONDS="$FUZZ_SECONDS"
  cmake --build build-fuzz -j "$JOBS" --target fuzz_targets
}

fuzz_tests() {
  if (cd build-fuzz && ctest -N -L fuzz | grep -q '^Total Tests: 0$'); then
    echo "[test] no fuzz targets yet"
    return
  fi
  run_ctest build-fuzz -L fuzz
}

main() {
  stage "dependencies" bash scripts/install-deps.sh
  start_xvfb
  make_test_home
  stage "build" main_build
  stage "tests" run_ctest build
  stage "sanitizer build" asan_build
  stage "sanitizer tests" asan_tests
  if command -v clang++ >/dev/null 2>&1; then
    stage "fuzz build" fuzz_build
    stage "fuzz tests" fuzz_tests
  else
    log "clang++ not found: no fuzz build"
  fi

  log "time per stage"
  local i
  for i in "${!STAGE_NAMES[@]}"; do
    printf '  %-16s %5d s\n' "${STAGE_NAMES[$i]}" "${STAGE_SECONDS[$i]}"
  done
  printf '  %-16s %5d s\n' "total" "$SECONDS"
  echo
  echo "tests: $TOTAL_PASSED passed, $TOTAL_FAILED failed, $TOTAL_SKIPPED skipped"
}

main "$@"
