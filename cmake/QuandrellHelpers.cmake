# Sources of a folder tree, found by pattern so that a new file needs no list edit.
function(quandrell_glob_sources out)
  set(result)
  foreach(dir IN LISTS ARGN)
    file(GLOB found CONFIGURE_DEPENDS "${dir}/*.cpp" "${dir}/*.h")
    list(APPEND result ${found})
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# Adds every child folder of the current source folder that has a CMakeLists.txt.
function(quandrell_add_child_folders)
  file(GLOB children LIST_DIRECTORIES true "${CMAKE_CURRENT_SOURCE_DIR}/*")
  list(SORT children)
  foreach(child IN LISTS children)
    if(IS_DIRECTORY "${child}" AND EXISTS "${child}/CMakeLists.txt")
      add_subdirectory("${child}")
    endif()
  endforeach()
endfunction()

# One GoogleTest executable; its cases are listed to CTest one by one.
# quandrell_add_test(NAME name SOURCES ... LIBS ... [LABELS ...] [WAITS pattern ...])
# The shared test main (tests/support) sets the offscreen platform and tells tests where the
# built binaries and the test data are. WAITS names the cases (GoogleTest patterns: "Suite.Test",
# "Suite.*") that wait on the clock, on a program they start or on a virtual X server: they are
# labelled "waits", and scripts/test.sh runs them once more beside busy loops.
function(quandrell_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;WAITS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} QuandrellTestSupport GTest::gtest GTest::gmock)
  quandrell_discover_tests(${T_NAME} LABELS ${T_LABELS} WAITS ${T_WAITS})
endfunction()

# Lists the cases of a GoogleTest executable to CTest (each case a test named "Suite.Test" and the
# suffix), those that match WAITS with the label "waits" added.
# quandrell_discover_tests(target [SUFFIX suffix] [LABELS ...] [WAITS pattern ...] [PROPERTIES ...])
function(quandrell_discover_tests target)
  cmake_parse_arguments(T "" "SUFFIX" "LABELS;WAITS;PROPERTIES" ${ARGN})
  set(common DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120)
  if(T_SUFFIX)
    list(APPEND common TEST_SUFFIX "${T_SUFFIX}")
  endif()
  set(props TIMEOUT 600 ${T_PROPERTIES})
  if(NOT T_WAITS)
    if(T_LABELS)
      list(APPEND props LABELS "${T_LABELS}")
    endif()
    gtest_discover_tests(${target} ${common} PROPERTIES ${props})
    return()
  endif()
  # The properties are handed to the listing script as one text: a list of labels would not
  # come through it whole.
  if(T_LABELS)
    message(FATAL_ERROR "${target}: cases that wait take the label \"waits\" alone")
  endif()
  list(JOIN T_WAITS ":" waits)
  gtest_discover_tests(${target} ${common} TEST_FILTER "-${waits}" PROPERTIES ${props})
  gtest_discover_tests(${target} ${common} TEST_FILTER "${waits}" PROPERTIES ${props} LABELS waits)
endfunction()
