# bench_live's command line, run by CTest: --help prints the usage and ends at once with 0,
# measuring nothing; an unknown option or a value that is no whole number is refused with the
# usage and 2, measuring nothing.
#   cmake -DBENCH_LIVE=<path of bench_live> -P check_usage.cmake
# Each case: the arguments (blank-separated) | the exit code | a text the output holds.
set(cases
  "--help|0|Usage: bench_live"
  "-h|0|Usage: bench_live"
  "--seconds 5 --help|0|Usage: bench_live"
  "--second 5|2|unknown option --second"
  "--seconds five|2|--seconds needs a whole number"
  "--seconds 5x|2|--seconds needs a whole number"
  "--channels|2|--channels needs a whole number")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 arguments)
  list(GET parts 1 expected_code)
  list(GET parts 2 expected_text)
  separate_arguments(parts UNIX_COMMAND "${arguments}")
  execute_process(COMMAND ${BENCH_LIVE} ${parts}
    RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 30)
  if(NOT code STREQUAL expected_code)
    message(FATAL_ERROR "bench_live ${parts}: exit code ${code}, expected ${expected_code}\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "${expected_text}" at)
  if(at LESS 0)
    message(FATAL_ERROR "bench_live ${parts}: no \"${expected_text}\" in\n${out}${err}")
  endif()
  string(FIND "${out}${err}" "goals_met" measured)
  if(NOT measured LESS 0)
    message(FATAL_ERROR "bench_live ${parts} measured:\n${out}${err}")
  endif()
endforeach()
