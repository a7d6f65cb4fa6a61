#!/usr/bin/env bash
# Runs the threaded acquisition tests under ThreadSanitizer first, then builds Quandrell with
# AddressSanitizer and UndefinedBehaviorSanitizer and runs the whole test suite, and last the
# tests that wait on the clock once more beside busy loops.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh --test
# QUANDRELL_JOBS limits the parallel build and test jobs (all cores by default).
jobs=${QUANDRELL_JOBS:-$(nproc)}
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"

cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUANDRELL_TESTS=ON -DQUANDRELL_TSAN=ON
cmake --build build/tsan -j "$jobs"
(cd build/tsan && ctest -L threads -j "$jobs" --output-on-failure --no-tests=ignore)

cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQUANDRELL_TESTS=ON -DQUANDRELL_SANITIZE=ON -DQUANDRELL_BENCH=ON
cmake --build build/test -j "$jobs"
cd build/test
ctest -j "$jobs" --output-on-failure

# The tests that wait on the clock, on a program they start or on a virtual X server (label
# "waits") once more, with twice as many busy loops as there are cores running beside them: a
# busy machine must not make them fail. The loops end with the run, however it ends.
busy=()
stop_busy() {
  if [ ${#busy[@]} -gt 0 ]; then
    kill "${busy[@]}" 2>/dev/null || true
    wait "${busy[@]}" 2>/dev/null || true
  fi
  busy=()
}
trap stop_busy EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
for _ in $(seq 1 $((2 * $(nproc)))); do
  sh -c 'while :; do :; done' &
  busy+=($!)
done
echo "The tests labelled \"waits\" beside ${#busy[@]} busy loops:"
ctest -L waits -j "$jobs" --output-on-failure
