# Each core folder is one static library made of the sources it holds, so adding a
# file needs no edit here; each tests folder is one GoogleTest program.

function(lumera_core_library name)
    cmake_parse_arguments(ARG "" "" "FOLDERS;LINK" ${ARGN})
    set(sources)
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/core)
        target_link_libraries(${name} PUBLIC ${ARG_LINK})
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/core)
        target_link_libraries(${name} INTERFACE ${ARG_LINK})
    endif()
endfunction()

# QT_MAIN: the program runs its cases inside a QApplication (tests/support/QtTestMain.cpp)
# instead of GoogleTest's own main, for models and widgets tested in-process.
# SCRATCH_SETTINGS: its QSettings live in a temporary folder (tests/support/ScratchSettings.cpp).
function(lumera_test_program name)
    cmake_parse_arguments(ARG "QT_MAIN;SCRATCH_SETTINGS" "" "FOLDERS;LINK" ${ARGN})
    set(sources)
    foreach(folder IN LISTS ARG_FOLDERS)
        file(GLOB found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp")
        list(APPEND sources ${found})
    endforeach()
    if(NOT sources)
        return()
    endif()
    if(ARG_SCRATCH_SETTINGS)
        list(APPEND sources ${PROJECT_SOURCE_DIR}/tests/support/ScratchSettings.cpp)
    endif()
    if(ARG_QT_MAIN)
        add_executable(${name} ${sources} ${PROJECT_SOURCE_DIR}/tests/support/QtTestMain.cpp)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        target_link_libraries(${name} PRIVATE ${ARG_LINK} Qt6::Widgets GTest::gtest)
    else()
        add_executable(${name} ${sources})
        target_link_libraries(${name} PRIVATE ${ARG_LINK} GTest::gtest GTest::gtest_main)
    endif()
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
