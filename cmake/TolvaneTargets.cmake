# Helpers shared by the subsystem folders: tests, benchmarks and fuzz targets are declared
# the same way everywhere so that each folder's list stays a few lines long.

if(NOT WIN32)
  find_package(GTest QUIET)
  find_package(benchmark QUIET)
endif()

# The image and Vorbis decoders. The fuzz build compiles them from their headers so that they
# are instrumented and coverage reaches inside them, and so does the Windows build, which has no
# system library of them; every other build links the system's -lstb.
if(TOLVANE_FUZZ OR WIN32)
  add_library(tolvane_stb STATIC ${CMAKE_SOURCE_DIR}/fuzz/stb_decoders.c)
  target_compile_options(tolvane_stb PRIVATE -w)  # not our code: its warnings are not ours to fix
  if(WIN32)
    target_include_directories(tolvane_stb SYSTEM PUBLIC ${TOLVANE_STB_INCLUDE_DIR})
  endif()
else()
  add_library(tolvane_stb INTERFACE)
  target_link_libraries(tolvane_stb INTERFACE stb)
endif()

# Aggregates, so the sanitizer and fuzz builds compile only what they run.
add_custom_target(unit_tests)
add_custom_target(thread_tests)
add_custom_target(fuzz_targets)

# What the tests need from the system beyond the platform layer (tests/support/): one file per
# system, chosen here.
if(WIN32)
  set(test_system_file windows)
else()
  set(test_system_file posix)
endif()
add_library(tolvane_test_system STATIC ${CMAKE_SOURCE_DIR}/tests/support/system_${test_system_file}.cpp)
target_include_directories(tolvane_test_system PUBLIC ${CMAKE_SOURCE_DIR}/tests)

# tolvane_test(NAME SOURCES <files> LIBS <targets> [LABELS <labels>])
# Labels: "unit" runs in the sanitizer build too; "display" needs an X server (xvfb-run).
# A program a test starts keeps its state in the build folder, never in the tester's home.
function(tolvane_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads tolvane_test_system)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  set(environment "TOLVANE_BUILD_DIR=${CMAKE_BINARY_DIR};TOLVANE_SOURCE_DIR=${CMAKE_SOURCE_DIR};XDG_DATA_HOME=${CMAKE_BINARY_DIR}/test-data-home")
  if(CMAKE_CROSSCOMPILING)
    # Under an emulator (Wine) each test case is its own ctest test, listed when the tests run;
    # a failure then names the case. The OpenAL null driver keeps the sound quiet.
    # Lists pass through the discovery script as one value each, their separators escaped.
    include(GoogleTest)
    string(REPLACE ";" "\\;" environment "${environment};ALSOFT_DRIVERS=null")
    string(REPLACE ";" "\\;" labels "${T_LABELS}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 120 TEST_PREFIX "${name}."
      PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}")
    if("unit" IN_LIST T_LABELS)
      add_dependencies(unit_tests ${name})
    endif()
    return()
  endif()
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${environment}")
  # Display tests share one X server, its windows and its focus, so a parallel ctest run
  # must never start two of them at once.
  if("display" IN_LIST T_LABELS)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK x_server)
  endif()
  if("unit" IN_LIST T_LABELS)
    add_dependencies(unit_tests ${name})
  endif()
  if("threads" IN_LIST T_LABELS)
    add_dependencies(thread_tests ${name})
  endif()
endfunction()

# tolvane_bench(NAME SOURCES <files> LIBS <targets>)
function(tolvane_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  if(NOT benchmark_FOUND)
    return()
  endif()
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
endfunction()

# tolvane_fuzzer(NAME SOURCES <files> LIBS <targets>)
# In every build the target's entry point is linked to a replay driver and run over its
# corpus folder fuzz/corpus/<name>/ as a test, so each crash once found stays a regression
# test; the test fails when that folder is missing or empty. With TOLVANE_FUZZ (clang) a libFuzzer binary fuzz_<name> is built as well.
function(tolvane_fuzzer name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(replay_${name} ${F_SOURCES} ${CMAKE_SOURCE_DIR}/fuzz/replay_main.cpp)
  target_link_libraries(replay_${name} PRIVATE ${F_LIBS})
  target_include_directories(replay_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  add_test(NAME replay_${name} COMMAND replay_${name} ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  set_tests_properties(replay_${name} PROPERTIES LABELS "unit;fuzz"
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/fuzz/lsan.supp")
  add_dependencies(unit_tests replay_${name})
  if(TOLVANE_FUZZ AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    add_executable(fuzz_${name} ${F_SOURCES})
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
    target_include_directories(fuzz_${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    add_dependencies(fuzz_targets fuzz_${name})
  endif()
endfunction()
