# The picture program of scripts/shots: a test here, and built alone in the optimised tree
# when scripts/shots is run by hand.
add_executable(hub_shots "${CMAKE_CURRENT_LIST_DIR}/hub_shots.cpp" "${CMAKE_CURRENT_LIST_DIR}/detail_shots.cpp")
target_link_libraries(hub_shots PRIVATE lumera_app_shell lumera_import lumera_library Qt6::Test)
lumera_precompiled_headers(hub_shots App)
target_compile_definitions(hub_shots PRIVATE
    LUMERA_FIXTURES_DIR="${PROJECT_SOURCE_DIR}/tests/fixtures")
