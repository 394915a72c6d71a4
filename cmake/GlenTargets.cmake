# Shared compile options and the helpers every folder uses to declare its
# library, its tests and its fuzz targets.  Sources are globbed so that a new
# module is one new file, not an edit of a shared list.

add_library(glen_options INTERFACE)
target_include_directories(glen_options INTERFACE ${PROJECT_SOURCE_DIR})
# The program relies on wrapping integers, loose aliasing, zero-filled
# allocations and identical floating point on every machine (lock-step
# network battles), so these flags are part of its meaning, not tuning.
target_compile_options(glen_options INTERFACE -fwrapv -fno-strict-aliasing -ffp-contract=off)
# Warnings every target takes, tests, benchmarks and fuzz targets included.
target_compile_options(glen_options INTERFACE
  -Wall -Wextra -Wunused-parameter -Wold-style-cast -Wcast-qual -Wnon-virtual-dtor
  -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough -Wmissing-declarations)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # clang has no lifetime-based store elimination to turn off, and no flag.
  target_compile_options(glen_options INTERFACE -fno-lifetime-dse -fno-fast-math)
endif()
# The stricter set for the program's own sources: the libraries, glentool and
# the game.  Tests and benchmarks stay without it: GoogleTest's parameter-name
# lambda shadows its own argument, expected values are written as plain int
# and double literals, and a benchmark hands snprintf a database format on
# purpose.  Linked privately, so it never reaches a target that links a
# library.
add_library(glen_strict_warnings INTERFACE)
target_compile_options(glen_strict_warnings INTERFACE
  -Wshadow -Wconversion -Wsign-conversion -Wdouble-promotion -Wformat=2)

# Test and benchmark sources build without optimisation in a debug build:
# they are mostly GoogleTest's templates and calls into the libraries, which
# keep their own level, and optimising them under the address checks took
# three to five times as long to compile.
target_compile_options(glen_options INTERFACE
  "$<$<AND:$<CONFIG:Debug>,$<BOOL:$<TARGET_PROPERTY:GLEN_TEST_CODE>>>:-O0>")

if(GLEN_WERROR)
  target_compile_options(glen_options INTERFACE -Werror)
endif()
if(GLEN_FUZZ OR GLEN_SANITIZE)
  # The undefined-behaviour checks are compiled into the program's own code
  # only: a test or benchmark source under them takes twice as long to build
  # and finds nothing the checked libraries it calls would not.  Address
  # checks stay everywhere, since a test's own buffers must be checked too.
  # Undefined behaviour stops the run like a memory fault, so a fuzzer keeps
  # the input that caused it.
  set(_glen_own_code "$<NOT:$<BOOL:$<TARGET_PROPERTY:GLEN_TEST_CODE>>>")
  target_compile_options(glen_options INTERFACE
    -fsanitize=address -fno-omit-frame-pointer
    "$<${_glen_own_code}:-fsanitize=undefined>"
    "$<${_glen_own_code}:-fno-sanitize-recover=undefined>")
  if(GLEN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
      message(FATAL_ERROR "GLEN_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    # The program's own code carries the fuzzers' coverage; only the fuzz
    # targets link the libFuzzer main.  The same libraries serve the tests,
    # the benchmarks and glentool, so one build makes them all: the
    # coverage hooks cost a call at most where no fuzzer listens.
    target_compile_options(glen_options INTERFACE "$<${_glen_own_code}:-fsanitize=fuzzer-no-link>")
  endif()
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # Built that way, GCC's flow warnings follow the standard library's
    # inlined containers in test sources into paths no test can take (a
    # shrinking resize read as a fill of 2^64 bytes); the address checks
    # catch at run time what these would, and the program keeps them.
    target_compile_options(glen_options INTERFACE
      "$<$<NOT:${_glen_own_code}>:-Wno-stringop-overflow>"
      "$<$<NOT:${_glen_own_code}>:-Wno-array-bounds>"
      "$<$<NOT:${_glen_own_code}>:-Wno-null-dereference>")
  endif()
  target_link_options(glen_options INTERFACE -fsanitize=address,undefined)
endif()

# The program's own sources compile in unity groups: a source of ours is
# mostly the standard library's headers read again and its templates
# instantiated and instrumented again, and a group of sources does that
# once, which more than halves the time of the sources it takes.  Unlike the
# tests' batches the groups are listed (cmake/unity_groups.cmake), so that a
# new source never moves others into a batch with a helper of the same name;
# it compiles on its own until it joins a group.
option(GLEN_UNITY_PROGRAM "Compile the program's own sources in their unity groups" ON)
function(glen_unity_group target)
  string(JOIN "|" _group ${ARGN})
  set_property(GLOBAL APPEND PROPERTY GLEN_UNITY_GROUPS_${target} "${_group}")
endfunction()
include(${CMAKE_CURRENT_LIST_DIR}/unity_groups.cmake)
# glen_unity_groups(NAME): the target NAME, made in the current folder,
# compiles its listed groups as units.
function(glen_unity_groups name)
  if(NOT GLEN_UNITY_PROGRAM)
    return()
  endif()
  get_property(_groups GLOBAL PROPERTY GLEN_UNITY_GROUPS_${name})
  if(NOT _groups)
    return()
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
  set(_n 0)
  foreach(_group IN LISTS _groups)
    string(REPLACE "|" ";" _files "${_group}")
    list(TRANSFORM _files PREPEND ${PROJECT_SOURCE_DIR}/)
    set_source_files_properties(${_files} PROPERTIES UNITY_GROUP ${name}_${_n})
    math(EXPR _n "${_n} + 1")
  endforeach()
endfunction()

# glen_library(NAME DIR DEPS...): one static library from DIR/*.cpp.
function(glen_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT _srcs)
    set(_srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_srcs})
  target_link_libraries(${name} PUBLIC glen_options ${ARGN})
  target_link_libraries(${name} PRIVATE glen_strict_warnings)
  glen_unity_groups(${name})
endfunction()

# glen_tests(NAME DIR DEPS...): one GoogleTest executable from DIR/tests/*.cpp.
#
# Test sources are compiled in unity batches: a test source is mostly
# GoogleTest's and the standard library's templates instantiated again, and
# a batch instantiates them once for several sources, which more than halves
# the build of the tests.  Helpers at file scope of two test sources of one
# folder must therefore have different names.
#
# ctest runs each executable in shards (GoogleTest's own sharding), not one
# process per test: a process of a sanitizer build costs about half a
# second of start-up and heap mapping, which over thousands of tests was half
# of the test run.  With GLEN_TEST_PER_CASE each test is its own ctest test
# again, to pick one by name (or run the executable with --gtest_filter).
# The slow test executables' seconds in a sanitizer build on one core, for
# ctest's order; the rest count ten.
set(GLEN_TEST_SECONDS_dayrun_tests 150)
set(GLEN_TEST_SECONDS_tools_tests 700)
set(GLEN_TEST_SECONDS_stratscreens_tests 110)
set(GLEN_TEST_SECONDS_engine3d_tests 100)
set(GLEN_TEST_SECONDS_game_tests 60)
set(GLEN_TEST_SECONDS_frontend_tests 55)
set(GLEN_TEST_SECONDS_kernel_tests 45)
set(GLEN_TEST_SECONDS_aiagents_tests 45)
set(GLEN_TEST_SECONDS_airuntime_tests 40)
set(GLEN_TEST_SECONDS_battle_tests 35)
set(GLEN_TEST_SECONDS_aiworld_tests 30)
option(GLEN_UNITY_TESTS "Compile each test executable's sources in unity batches" ON)
option(GLEN_TEST_PER_CASE "Register every GoogleTest case as its own ctest test" OFF)
function(glen_tests name dir)
  if(NOT GLEN_TESTS)
    return()
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS ${dir}/tests/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  add_executable(${name} ${_srcs})
  set_target_properties(${name} PROPERTIES GLEN_TEST_CODE ON
    UNITY_BUILD ${GLEN_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 8)
  target_link_libraries(${name} PRIVATE ${ARGN} glen_testsupport GTest::gtest GTest::gmock GTest::gtest_main)
  if(GLEN_UNITY_TESTS AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A batch includes its sources, and GCC takes a fixture in an anonymous
    # namespace of an included file for one in a header.
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  if(GLEN_TEST_PCH)
    target_precompile_headers(${name} REUSE_FROM glen_test_pch)
  endif()
  # The environment every test runs in.  Leaks that system libraries keep on
  # purpose are suppressed by the library's name in one file
  # (cmake/lsan_system.supp).  Each test is labelled with its executable's
  # name, so that one ctest run from the top of the build can pick whole
  # folders (the heap stress run).
  # The software GL draws on the test's own thread (LP_NUM_THREADS=0) and
  # keeps no shader cache on disk (MESA_SHADER_CACHE_DISABLE), whose writer
  # thread lives until the process exits: the leak check at exit stops every
  # thread, and on a loaded machine its tracer now and then crashed on a GL
  # thread being torn down, failing a test whose every case had passed.
  # The sanitizer's record of the dynamic TLS blocks it saw handed out
  # (intercept_tls_get_addr) does not match this C library's: the leak check
  # at exit read a block at a wild address out of it and crashed after a
  # battle had drawn through the GL, which loads its libraries at run time.
  # Our own code keeps no such blocks, so the check scans what it always
  # did, the threads' stacks and static TLS.
  set(_env SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0
      LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan_system.supp
      GLEN_DEFAULT_DATA=${GLEN_DEFAULT_DATA_DIR} LP_NUM_THREADS=0
      MESA_SHADER_CACHE_DISABLE=true)
  if(GLEN_TEST_PER_CASE OR GLEN_TEST_PER_CASE_${name})
    gtest_discover_tests(${name}
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_TIMEOUT 60)
    # The environment cannot go through the PROPERTIES of
    # gtest_discover_tests: that list is expanded several times on its way
    # to the generated file, and an ENVIRONMENT list arrives split into
    # separate arguments.  A file that ctest reads after the discovered tests
    # sets it on all of them instead.
    set(_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_environment.cmake)
    file(CONFIGURE OUTPUT ${_script} CONTENT [==[
if(@name@_TESTS)
  set_tests_properties(${@name@_TESTS} PROPERTIES ENVIRONMENT "@_env@" LABELS @name@)
endif()
]==] @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
    return()
  endif()
  # One shard for about every three sources, four at least, keeps each
  # shard to seconds or tens of seconds, so that the cores stay busy to the
  # end of the run.  ctest starts the costliest first: the cost is the
  # executable's share of a sanitizer run's seconds (GLEN_TEST_SECONDS_NAME,
  # set before the folder's glen_tests for the slow ones).
  list(LENGTH _srcs _count)
  math(EXPR _shards "(${_count} + 2) / 3")
  if(_shards LESS 4)
    set(_shards 4)
  endif()
  math(EXPR _last "${_shards} - 1")
  set(_seconds 10)
  if(DEFINED GLEN_TEST_SECONDS_${name})
    set(_seconds ${GLEN_TEST_SECONDS_${name}})
  endif()
  math(EXPR _cost "${_seconds} * 10 / ${_shards}")
  set(_tests)
  foreach(_i RANGE ${_last})
    set(_test ${name}.shard${_i})
    add_test(NAME ${_test} COMMAND ${name} --gtest_brief=1
      --gtest_output=json:${PROJECT_BINARY_DIR}/gtest/${_test}.json
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${_test} PROPERTIES LABELS ${name} COST ${_cost}
      ENVIRONMENT "${_env};GTEST_TOTAL_SHARDS=${_shards};GTEST_SHARD_INDEX=${_i}")
    list(APPEND _tests ${_test})
  endforeach()
  set_property(DIRECTORY APPEND PROPERTY GLEN_SHARDS_${name} ${_tests})
endfunction()

# The test headers, compiled once for every test executable.  GoogleTest's
# header alone is about half the compile time of a typical test source, and
# every test source includes it.  The headers are compiled by a target of
# their own with the test sources' flags (GLEN_TEST_CODE, GoogleTest's
# definitions), so that each test executable can take the one result; the
# compiler checks that the flags match before it uses it.
if(GLEN_TESTS AND GLEN_TEST_PCH)
  add_library(glen_test_pch OBJECT ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  set_target_properties(glen_test_pch PROPERTIES GLEN_TEST_CODE ON)
  target_link_libraries(glen_test_pch PRIVATE glen_options GTest::gtest GTest::gmock)
  target_precompile_headers(glen_test_pch PRIVATE
    <gtest/gtest.h> <algorithm> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
    <functional> <map> <memory> <set> <sstream> <string> <utility> <vector>)
endif()

# The default data set that a test run builds once, before the tests that
# copy it (tools/tests/built_data.h); glen_tests_need_default_data(NAME)
# orders them after its build.
set(GLEN_DEFAULT_DATA_DIR ${PROJECT_BINARY_DIR}/default_data)
function(glen_tests_need_default_data name)
  if(NOT TARGET ${name})
    return()
  endif()
  if(GLEN_TEST_PER_CASE OR GLEN_TEST_PER_CASE_${name})
    set(_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_default_data.cmake)
    file(CONFIGURE OUTPUT ${_script} CONTENT [==[
if(@name@_TESTS)
  set_tests_properties(${@name@_TESTS} PROPERTIES FIXTURES_REQUIRED glen_default_data)
endif()
]==] @ONLY)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_script})
    return()
  endif()
  get_property(_tests DIRECTORY PROPERTY GLEN_SHARDS_${name})
  set_tests_properties(${_tests} PROPERTIES FIXTURES_REQUIRED glen_default_data)
endfunction()

# glen_fuzzer(NAME SOURCE DEPS...): a libFuzzer target, built only with clang
# and GLEN_FUZZ; scripts/test runs each for a bounded time.
function(glen_fuzzer name source)
  if(NOT GLEN_FUZZ)
    return()
  endif()
  add_executable(${name} ${source})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARGN} glen_fatalcatch)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzz)
  set_property(GLOBAL APPEND PROPERTY GLEN_FUZZERS ${name})
endfunction()

# One target that builds every fuzzer, so scripts/test need not list them.
add_custom_target(glen_fuzzers)
function(glen_finish_fuzzers)
  get_property(_fuzzers GLOBAL PROPERTY GLEN_FUZZERS)
  if(_fuzzers)
    add_dependencies(glen_fuzzers ${_fuzzers})
  endif()
endfunction()
