# The probe (the application's desktop layers with a logging app model) and a plain Qt
# window holding a selection: the desktop tests drive them, and so does the desktop benchmark.
add_executable(lumera_desktop_probe "${CMAKE_CURRENT_LIST_DIR}/desktop_probe.cpp")
lumera_automoc(lumera_desktop_probe)
target_link_libraries(lumera_desktop_probe PRIVATE lumera_app_shell)
lumera_precompiled_headers(lumera_desktop_probe App)

add_executable(lumera_selection_window "${CMAKE_CURRENT_LIST_DIR}/selection_window.cpp")
target_link_libraries(lumera_selection_window PRIVATE Qt6::Widgets)
