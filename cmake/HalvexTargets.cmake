# One library per folder of the layout: sources under src/, GoogleTest cases
# under tests/ (one executable, registered with CTest) and Google Benchmark
# cases under benchmarks/ (built, never run by CTest).

function(halvex_set_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra)
    if(HALVEX_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# With Ninja, moc reruns only when a header it already knows changes; a header
# that appears after the first build would be missed. When the set of sources
# differs from the last configure, dropping moc's timestamp makes it run again.
function(halvex_rerun_moc_on_new_files target sources)
    set(list_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_sources.txt")
    set(previous "")
    if(EXISTS "${list_file}")
        file(READ "${list_file}" previous)
    endif()
    if(NOT previous STREQUAL "${sources}")
        file(WRITE "${list_file}" "${sources}")
        file(REMOVE "${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp")
    endif()
endfunction()

function(halvex_library name)
    cmake_parse_arguments(ARG "" "TEST_SHARDS" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp"
        "${CMAKE_CURRENT_SOURCE_DIR}/src/*.h"
        "${CMAKE_CURRENT_SOURCE_DIR}/src/*.qrc")
    add_library(${name} STATIC ${sources})
    halvex_rerun_moc_on_new_files(${name} "${sources}")
    target_include_directories(${name} PUBLIC "${CMAKE_CURRENT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
    halvex_set_warnings(${name})

    if(HALVEX_BUILD_TESTS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests")
        file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h")
        add_executable(${name}_tests ${test_sources})
        halvex_rerun_moc_on_new_files(${name}_tests "${test_sources}")
        target_include_directories(${name}_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
        target_link_libraries(${name}_tests PRIVATE ${name} test_support test_main)
        halvex_set_warnings(${name}_tests)
        # ./test.sh compiles the tests at -O1: a fifth less compile time, and
        # they run about as fast as at -O2.
        target_compile_options(${name}_tests PRIVATE ${HALVEX_TEST_COMPILE_OPTIONS})
        halvex_register_tests(${name} "${ARG_TEST_SHARDS}")
    endif()

    if(HALVEX_BUILD_BENCHMARKS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/benchmarks")
        file(GLOB_RECURSE benchmark_sources CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/benchmarks/*.cpp")
    endif()
    if(benchmark_sources)
        add_executable(${name}_benchmarks ${benchmark_sources})
        target_link_libraries(${name}_benchmarks PRIVATE ${name} benchmark::benchmark_main)
        halvex_set_warnings(${name}_benchmarks)
    endif()

    if(HALVEX_FUZZ)
        halvex_add_fuzzers(${name})
    endif()
endfunction()

# A test executable that runs for a minute or more is registered as several
# CTest entries, each running its share of the cases (GoogleTest's sharding):
# CTest then spreads it over the cores instead of waiting for it at the end.
function(halvex_register_tests name shards)
    if(NOT shards OR shards LESS 2)
        add_test(NAME ${name} COMMAND ${name}_tests)
        set_tests_properties(${name} PROPERTIES TIMEOUT 900)
        return()
    endif()
    math(EXPR last_shard "${shards} - 1")
    foreach(shard RANGE ${last_shard})
        add_test(NAME ${name}_${shard} COMMAND ${name}_tests)
        set_tests_properties(${name}_${shard} PROPERTIES TIMEOUT 900
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
endfunction()

# One libFuzzer executable per file in fuzz/, named after the file. Only in a
# clang build configured with -DHALVEX_FUZZ=ON (scripts/fuzz.sh).
function(halvex_add_fuzzers library)
    file(GLOB fuzz_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/fuzz/*.cpp")
    foreach(source IN LISTS fuzz_sources)
        get_filename_component(fuzzer "${source}" NAME_WE)
        add_executable(${fuzzer} "${source}")
        target_link_libraries(${fuzzer} PRIVATE ${library})
        target_link_options(${fuzzer} PRIVATE -fsanitize=fuzzer)
        halvex_set_warnings(${fuzzer})
    endforeach()
endfunction()
