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

# Two precompiled headers, each compiled once and reused by every target:
# the QtCore headers that the project's files include, and the same with
# GoogleTest for the test executables. Parsing them is most of the time of a
# small unit, and compiling one per target would cost about as much as it
# saves in the small libraries. Other Qt modules' headers (network, SQL) are
# left to the few units that include them. The clang fuzz build, with its own
# instrumentation flags, goes without.
function(halvex_add_precompiled_headers)
    if(HALVEX_FUZZ)
        return()
    endif()
    # A fixed list, not one gathered from the sources: a gathered list changes whenever some file
    # includes a Qt header for the first time, and then every target of every build folder
    # recompiles without a single ccache hit.
    set(headers
        <QBuffer> <QByteArray> <QByteArrayView> <QCommandLineOption> <QCommandLineParser>
        <QCoreApplication> <QCryptographicHash> <QDate> <QDateTime> <QDeadlineTimer> <QDebug> <QDir>
        <QDirIterator> <QElapsedTimer> <QEvent> <QEventLoop> <QFile> <QFileDevice> <QFileInfo>
        <QFileInfoList> <QHash> <QHashFunctions> <QIODevice> <QJsonArray> <QJsonDocument>
        <QJsonObject> <QJsonParseError> <QJsonValue> <QList> <QLocale> <QLockFile>
        <QLoggingCategory> <QMap> <QMetaEnum> <QMetaMethod> <QMetaType> <QMimeDatabase> <QMultiHash>
        <QMultiMap> <QMutex> <QMutexLocker> <QObject> <QPair> <QPointer> <QProcess>
        <QRandomGenerator> <QRecursiveMutex> <QRegularExpression> <QRunnable> <QSaveFile>
        <QSemaphore> <QSet> <QSharedPointer> <QSignalBlocker> <QSize> <QSocketNotifier>
        <QStandardPaths> <QStorageInfo> <QString> <QStringDecoder> <QStringList> <QStringView>
        <QSysInfo> <QTemporaryDir> <QTemporaryFile> <QTextStream> <QThread> <QThreadPool>
        <QTimeZone> <QTimer> <QUrl> <QUrlQuery> <QVarLengthArray> <QVariant> <QWaitCondition>
        <QtEndian> <QtGlobal>)

    # An empty moc unit would pay for reading the header, for nothing.
    set(empty_source "${CMAKE_BINARY_DIR}/halvex_precompiled_header.cpp")
    file(CONFIGURE OUTPUT "${empty_source}" CONTENT "// Only carries the precompiled header.\n")
    add_library(halvex_library_pch STATIC "${empty_source}")
    set_target_properties(halvex_library_pch PROPERTIES AUTOMOC OFF)
    target_link_libraries(halvex_library_pch PRIVATE Qt6::Core)
    target_precompile_headers(halvex_library_pch PRIVATE ${headers})
    if(HALVEX_BUILD_TESTS)
        add_library(halvex_test_pch STATIC "${empty_source}")
        set_target_properties(halvex_test_pch PROPERTIES AUTOMOC OFF)
        target_link_libraries(halvex_test_pch PRIVATE Qt6::Core GTest::gtest GTest::gmock)
        target_precompile_headers(halvex_test_pch PRIVATE ${headers} <gtest/gtest.h>)
        halvex_use_test_compile_options(halvex_test_pch)
    endif()
endfunction()

# The test executables may be compiled with their own options (./test.sh
# compiles them at -O1: a fifth less compile time, and they run about as fast
# as at -O2). The test precompiled header gets the same, so that it matches
# every unit that reads it.
function(halvex_use_test_compile_options target)
    if(HALVEX_TEST_COMPILE_OPTIONS)
        target_compile_options(${target} PRIVATE ${HALVEX_TEST_COMPILE_OPTIONS})
    endif()
endfunction()

# Each source includes the moc output of its QObject header at its end
# ("moc_Foo.cpp" in Foo.cpp), so that the moc code is compiled in the source's
# unit, where the headers it needs are already parsed, instead of in AUTOMOC's
# one moc unit per target, which parsed them all again: a tenth of the build.
# That unit is then empty, and reading a precompiled header costs a unit about
# as much as compiling a small file (mostly page faults on its 150-200 MB), so
# it goes without, unless a QObject header's moc output is left to it. A moc
# include added or dropped later only makes that unit slower until the next
# configure, never wrong.
function(halvex_use_precompiled_header target kind sources)
    if(NOT TARGET halvex_${kind}_pch)
        return()
    endif()
    target_precompile_headers(${target} REUSE_FROM halvex_${kind}_pch)
    set(headers ${sources})
    list(FILTER headers INCLUDE REGEX "\\.h$")
    set(qobject_headers "")
    foreach(header IN LISTS headers)
        file(STRINGS "${header}" declares_qobject REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE" LIMIT_COUNT 1)
        if(declares_qobject)
            list(APPEND qobject_headers "${header}")
        endif()
    endforeach()
    if(qobject_headers)
        set(units ${sources})
        list(FILTER units INCLUDE REGEX "\\.cpp$")
        set(included_mocs "")
        foreach(unit IN LISTS units)
            file(STRINGS "${unit}" moc_includes REGEX "^#include \"moc_.*\\.cpp\"")
            list(APPEND included_mocs ${moc_includes})
        endforeach()
        foreach(header IN LISTS qobject_headers)
            get_filename_component(base "${header}" NAME_WE)
            if(NOT "#include \"moc_${base}.cpp\"" IN_LIST included_mocs)
                return()
            endif()
        endforeach()
    endif()
    set_source_files_properties("${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp"
        PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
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
    halvex_use_precompiled_header(${name} library "${sources}")

    if(HALVEX_BUILD_TESTS AND EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/tests")
        file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS
            "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp"
            "${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h")
        add_executable(${name}_tests ${test_sources})
        halvex_rerun_moc_on_new_files(${name}_tests "${test_sources}")
        target_include_directories(${name}_tests PRIVATE "${CMAKE_CURRENT_SOURCE_DIR}/tests")
        target_link_libraries(${name}_tests PRIVATE ${name} test_support)
        halvex_set_warnings(${name}_tests)
        halvex_use_test_compile_options(${name}_tests)
        halvex_use_precompiled_header(${name}_tests test "${test_sources}")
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
        halvex_use_precompiled_header(${name}_benchmarks library "${benchmark_sources}")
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
