# Each core folder is one library made of the sources it holds, so adding a file needs no
# edit here; each tests folder is one GoogleTest program.

# Static libraries, except in the sanitizer tree: there every test program and tool would hold
# its own copy of the instrumented libraries below it, over 10 GB in all, where shared ones
# are built and linked once.
if(LUMERA_SANITIZE)
    set(LUMERA_LIBRARY_KIND SHARED)
else()
    set(LUMERA_LIBRARY_KIND STATIC)
endif()

# Precompiled headers: nearly every file includes the same standard, JSON, Qt and GoogleTest
# headers, which cost most of its compile time when parsed anew. Each kind (cmake/pch/KIND.h)
# is compiled once by its holder target and reused by every target of that kind. GCC takes
# a precompiled header only where the flags and macros it depends on are the ones it was made
# with (it says so under -Winvalid-pch); the clang fuzz tree uses none.
option(LUMERA_PCH "Precompile the headers most files include" ON)
function(lumera_precompiled_headers target kind)
    if(NOT LUMERA_PCH OR LUMERA_FUZZ)
        return()
    endif()
    set(holder lumera_pch_${kind})
    if(NOT TARGET ${holder})
        add_library(${holder} STATIC EXCLUDE_FROM_ALL ${PROJECT_SOURCE_DIR}/cmake/pch/Holder.cpp)
        if(kind MATCHES "Tests$")
            target_link_libraries(${holder} PRIVATE GTest::gtest)
            lumera_test_checks(${holder})
        endif()
        if(kind MATCHES "^App")
            target_link_libraries(${holder} PRIVATE Qt6::Widgets)
        endif()
        target_link_libraries(${holder} PRIVATE Qt6::Core nlohmann_json::nlohmann_json)
        target_precompile_headers(${holder} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/pch/${kind}.h)
    endif()
    target_precompile_headers(${target} REUSE_FROM ${holder})
endfunction()

# Unity builds of the test programs: their files compile in batches of eight, so the
# templates and inline functions they share are compiled once per batch instead of once per
# file. Files of one batch share their anonymous namespaces and using-directives, so two
# file-scope helpers of one name in one program clash: give each a name of its own. Off until
# the shell tests' pending notice no longer leaks when a shard ends on it.
option(LUMERA_UNITY_TESTS "Compile each test program's files in batches" OFF)
# Built from nothing (scripts/test), a program of 24 files compiles in one batch in little more
# than half the time of three batches of eight: its files share most of their templates.
set(LUMERA_UNITY_TESTS_BATCH 8 CACHE STRING "Files per batch of a test program's unity build")

# Unity builds of the core and application libraries, for a build from nothing (scripts/test
# turns them on): most of a clean build's time goes to them. Off for day-to-day work, where one
# edited file would recompile its whole batch, and where the shared cache, keyed on relative
# paths, cannot serve a batch (it names its files by absolute path).
option(LUMERA_UNITY_LIBS "Compile each library's files in batches" OFF)
# A library in one batch compiled in three quarters of the CPU time of its batches of 16 (the
# shell, the model): its files share most of their headers and templates.
set(LUMERA_UNITY_LIBS_BATCH 64 CACHE STRING "Files per batch of a library's unity build")
# The X11 and GLib headers define macros (Bool, None, Status, signals) that break any Qt
# header after them, so a file that includes them compiles alone.
function(lumera_library_unity name)
    if(NOT LUMERA_UNITY_LIBS)
        return()
    endif()
    set_target_properties(${name} PROPERTIES UNITY_BUILD ON
        UNITY_BUILD_BATCH_SIZE ${LUMERA_UNITY_LIBS_BATCH})
    # GCC's warning only; clang knows no such option and would warn about it.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    get_target_property(sources ${name} SOURCES)
    foreach(source IN LISTS sources)
        if(source MATCHES "[.]cpp$")
            file(STRINGS "${source}" system_macros REGEX "^#include <(X11|xcb|xkbcommon|atspi|glib|gio)/")
            if(system_macros)
                set_source_files_properties(${source} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
            endif()
        endif()
    endforeach()
endfunction()

# Qt's meta-object compiler runs only for a target whose files declare Q_OBJECT, Q_GADGET or
# Q_NAMESPACE: for any other it still costs a generator step, an empty compiled unit and,
# worst on two cores, a wait until every library the target links has been built. A library
# that compiles in one batch takes its headers' meta-object code into that batch, which has
# parsed the headers already, instead of a unit of its own that parses them all again.
function(lumera_automoc target)
    get_target_property(sources ${target} SOURCES)
    set(headers)
    set(cpp_count 0)
    set(meta_in_cpp OFF)
    foreach(source IN LISTS sources)
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${CMAKE_CURRENT_SOURCE_DIR}/${source}")
        endif()
        if(source MATCHES "[.]cpp$")
            math(EXPR cpp_count "${cpp_count} + 1")
        endif()
        string(REGEX REPLACE "[.]cpp$" ".h" header "${source}")
        foreach(file IN ITEMS "${source}" "${header}")
            if(EXISTS "${file}" AND file MATCHES "[.](cpp|h)$")
                file(STRINGS "${file}" meta REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
                if(meta AND file MATCHES "[.]h$")
                    list(APPEND headers "${file}")
                elseif(meta)
                    set(meta_in_cpp ON)
                endif()
            endif()
        endforeach()
    endforeach()
    if(NOT headers AND NOT meta_in_cpp)
        return()
    endif()
    list(REMOVE_DUPLICATES headers)
    list(LENGTH headers header_count)
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(batch ${target} UNITY_BUILD_BATCH_SIZE)
    math(EXPR units "${cpp_count} + ${header_count}")
    if(unity AND NOT meta_in_cpp AND units LESS_EQUAL batch)
        qt_wrap_cpp(meta_sources ${headers} TARGET ${target})
        target_sources(${target} PRIVATE ${meta_sources})
    else()
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
    endif()
endfunction()

function(lumera_core_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LINK" ${ARGN})
    set(sources)
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} ${LUMERA_LIBRARY_KIND} ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/core)
        target_link_libraries(${name} PUBLIC ${ARG_LINK})
        lumera_precompiled_headers(${name} Core)
        lumera_library_unity(${name})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/core)
        target_link_libraries(${name} INTERFACE ${ARG_LINK})
    endif()
endfunction()

# A test program's own files leave pointers to the address sanitizer: UBSan's pointer checks
# (a call's dynamic type, alignment, null, overflowing arithmetic on pointers) over the many
# temporaries of the cases' bodies made them compile in two thirds more time. The libraries
# under test keep every check.
function(lumera_test_checks target)
    if(LUMERA_SANITIZE)
        target_compile_options(${target} PRIVATE
            -fno-sanitize=vptr,alignment,null,pointer-overflow,nonnull-attribute,returns-nonnull-attribute)
    endif()
endfunction()

# QT_MAIN: the program runs its cases inside a QApplication (tests/support/QtTestMain.cpp)
# instead of GoogleTest's own main, for models and widgets tested in-process.
# OWN_MAIN: one of the program's files holds its main.
# Every program's runtime folder is a temporary one (tests/support/ScratchRuntime.cpp).
# SCRATCH_SETTINGS: its QSettings live in a temporary folder (tests/support/ScratchSettings.cpp).
# UNITY_BATCH: the largest batch its files compile in, for a program whose files still give
# their file-scope helpers the same names.
function(lumera_test_program name)
    cmake_parse_arguments(ARG "QT_MAIN;OWN_MAIN;SCRATCH_SETTINGS" "UNITY_BATCH" "FOLDERS;LINK" ${ARGN})
    set(sources)
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/ScratchRuntime.cpp)
    if(ARG_SCRATCH_SETTINGS)
        list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/ScratchSettings.cpp)
    endif()
    if(ARG_QT_MAIN)
        add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
        lumera_automoc(${name})
        target_link_libraries(${name} PRIVATE ${ARG_LINK} Qt6::Widgets GTest::gtest)
    elseif(ARG_OWN_MAIN)
        # A main among the program's own files.
        add_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest)
    else()
        add_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main)
    endif()
    if(LUMERA_UNITY_TESTS)
        set(batch ${LUMERA_UNITY_TESTS_BATCH})
        if(ARG_UNITY_BATCH AND ARG_UNITY_BATCH LESS batch)
            set(batch ${ARG_UNITY_BATCH})
        endif()
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
        # A fixture in a file's anonymous namespace is no fault when the file is one of a batch.
        target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
    endif()
    if(ARG_QT_MAIN)
        lumera_precompiled_headers(${name} AppTests)
    else()
        lumera_precompiled_headers(${name} Tests)
    endif()
    lumera_test_checks(${name})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_compile_definitions(${name} PRIVATE
        LUMERA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures"
        LUMERA_SHARED_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/../shared/fixtures")
    # A few shards per program: a process per case costs more than the cases themselves
    # under the sanitizers, while one process per program leaves cores idle.
    set(shards 4)
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
        add_test(NAME ${name}_${shard} COMMAND ${name} --gtest_brief=1)
        set_tests_properties(${name}_${shard} PROPERTIES
            ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    endforeach()
endfunction()

# Gives `target`, a program, the allocator settings of the application: every program in a
# build without the sanitizers allocates through mimalloc (core/Platform/Allocator).
function(lumera_allocator target)
    if(TARGET lumera_platform_allocator)
        target_link_libraries(${target} PRIVATE lumera_platform_allocator)
    endif()
endfunction()
