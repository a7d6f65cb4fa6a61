#!/usr/bin/env bash
# Inputs per second of every libFuzzer target, to plan how deep a campaign gets.
#
#   scripts/fuzz-rate.sh [-t SECONDS] [-m MAX_LEN] [-r RUNS] [-c TARGET=DIR]... [BUILD_DIR | TARGET_BINARY...]
#
# With a build folder (build/fuzz by default) every libFuzzer program under it is measured; or
# name the programs. For each one:
#   - fuzzing: the program fuzzes for SECONDS (default 20) on a copy of its corpus in a scratch
#     folder (the checked-in corpus is never changed), with -max_len=MAX_LEN when given;
#     libFuzzer's own figures are printed: executed inputs and inputs per second, and the
#     inputs per second of processor time the run used (what one core gives on a busy machine);
#   - replay: every corpus file is run RUNS times (default 50) without mutation (libFuzzer's
#     "-runs=N file..." mode): inputs per second over the whole corpus and the slowest file.
# A program's corpus is found through the build's test list (the regression test that runs
# "<program>_corpus" over its folders) or given as -c TARGET=DIR; without one it fuzzes from
# nothing and has no replay figure. A run that ends with a finding keeps its scratch folder
# (the input and the log). The machine load is printed with the figures: they only compare
# between runs on a similarly loaded machine.
set -euo pipefail

seconds=20
max_len=
runs=50
declare -A corpus_of=()
while getopts "t:m:r:c:h" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    m) max_len=$OPTARG ;;
    r) runs=$OPTARG ;;
    c) corpus_of[${OPTARG%%=*}]=${OPTARG#*=} ;;
    *) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
shift $((OPTIND - 1))
[ $# -gt 0 ] || set -- build/fuzz

is_fuzzer() { [ -f "$1" ] && [ -x "$1" ] && grep -aq LLVMFuzzerTestOneInput "$1" && grep -aq -- "-max_total_time" "$1"; }

targets=()
build=
for arg in "$@"; do
  if [ -d "$arg" ]; then
    build=$arg
    while IFS= read -r f; do is_fuzzer "$f" && targets+=("$f"); done < <(find "$arg" -type f -perm -u+x -not -path '*/CMakeFiles/*' | sort)
  elif is_fuzzer "$arg"; then
    targets+=("$arg")
  else
    echo "not a libFuzzer program: $arg" >&2; exit 2
  fi
done
[ ${#targets[@]} -gt 0 ] || { echo "no libFuzzer programs found in $*" >&2; exit 1; }

# Corpus folders from the test list of the build: the folder arguments of the test that runs
# <name>_corpus (read from the CTestTestfile.cmake files, so the regression programs need not be
# built in this build folder).
corpus_dirs() {
  local name=$1
  if [ -n "${corpus_of[$name]:-}" ]; then echo "${corpus_of[$name]}"; return; fi
  [ -n "$build" ] || return 0
  find "$build" -name CTestTestfile.cmake -print0 | xargs -0 -r python3 -c '
import os, re, shlex, sys
name = sys.argv[1]
for path in sys.argv[2:]:
    for line in open(path, encoding="utf-8", errors="replace"):
        m = re.match(r"add_test\(\[=\[[^]]*\]=\]\s+(.*)\)\s*$", line)
        if not m:
            continue
        words = shlex.split(m.group(1))
        if words and os.path.basename(words[0]) == name + "_corpus":
            print("\n".join(w for w in words[1:] if os.path.isdir(w)))
            sys.exit(0)
' "$name"
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/fuzz-rate.XXXXXX")
findings=0
# The scratch folder goes, unless a run ended with a finding: its input and log stay there.
trap '[ $findings -gt 0 ] && echo "findings kept in $scratch" >&2 || rm -rf "$scratch"' EXIT

echo "load: $(cat /proc/loadavg)   fuzzing ${seconds}s each${max_len:+, max_len $max_len}   replay ${runs} runs per file"
printf '%-24s %10s %10s %10s %12s %9s  %s\n' target inputs "fuzz in/s" "in/cpu-s" "replay in/s" "slowest" "slowest file (ms per input)"
for bin in "${targets[@]}"; do
  name=$(basename "$bin")
  mapfile -t dirs < <(corpus_dirs "$name")
  work=$scratch/$name
  mkdir -p "$work/corpus"
  for d in "${dirs[@]}"; do cp -r "$d"/. "$work/corpus/"; done

  # Fuzzing: libFuzzer's own count and rate.
  log=$work/fuzz.log
  timer=()
  [ -x /usr/bin/time ] && timer=(/usr/bin/time -f "%U %S" -o "$work/cpu")
  "${timer[@]}" "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/" ${max_len:+-max_len=$max_len} \
    "$work/corpus" > "$log" 2>&1 || { findings=$((findings + 1)); echo "$name: the fuzzing run ended with a finding: $log" >&2; }
  units=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  if [ -z "$rate" ]; then tail -20 "$log" >&2; units=-; rate=-; fi
  # Per second of processor time: what one core gives when the machine is busy with others.
  cpu_rate=-
  if [ -s "$work/cpu" ] && [ "$units" != - ]; then
    cpu_rate=$(awk -v u="$units" 'NR == 1 && $1 + $2 > 0 { printf "%.0f", u / ($1 + $2) }' "$work/cpu")
  fi

  # Replay: every corpus file RUNS times.
  replay=- slowest=- slowest_file=
  mapfile -t files < <(for d in "${dirs[@]}"; do find "$d" -maxdepth 1 -type f; done | sort)
  if [ ${#files[@]} -gt 0 ]; then
    "$bin" -runs="$runs" "${files[@]}" > "$work/replay.log" 2>&1 || true
    read -r replay slowest slowest_file < <(awk -v runs="$runs" '
      /^Executed .* in [0-9]+ ms$/ { n++; ms = $(NF-1); total += ms
        if (ms >= worst) { worst = ms; file = $2 } }
      END { if (n == 0) { print "- - -"; exit }
            printf "%.0f %.2f %s\n", (total > 0 ? n * runs * 1000 / total : 0), worst / runs, file }' "$work/replay.log")
    slowest_file=$(basename "$slowest_file")
  fi
  printf '%-24s %10s %10s %10s %12s %9s  %s\n' "$name" "$units" "$rate" "${cpu_rate:--}" "$replay" "$slowest" "$slowest_file"
done
echo "load: $(cat /proc/loadavg)"
