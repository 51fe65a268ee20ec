// Finding another process's accessible objects over AT-SPI, as a screen reader would; the
// window tests' readers share these.
#pragma once

#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace atspi_find {

// The accessible application of process `pid`, or null while it has not registered.
inline AtspiAccessible* application(long pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (app && long(atspi_accessible_get_process_id(app, nullptr)) == pid)
            return app;
    }
    return nullptr;
}

// The application of process `pid`, waiting up to ten seconds for it to register.
inline AtspiAccessible* awaitedApplication(long pid) {
    AtspiAccessible* app = nullptr;
    for (int attempt = 0; attempt < 50 && !app; ++attempt) {
        app = application(pid);
        if (!app) g_usleep(200 * 1000);
    }
    return app;
}

// A reader's application, named by the process id it was given; prints "missing" when it
// never registers, so the test can tell that from a failed check.
inline AtspiAccessible* applicationOfArgument(const char* pid) {
    atspi_init();
    AtspiAccessible* app = awaitedApplication(std::atol(pid));
    if (!app) std::printf("missing\n");
    return app;
}

// Whether `node`'s accessible name is `wanted`.
inline bool named(AtspiAccessible* node, const std::string& wanted) {
    gchar* name = atspi_accessible_get_name(node, nullptr);
    const bool match = name && wanted == name;
    g_free(name);
    return match;
}

// The first object at or below `node`, depth first and at most `deepest` levels down, that
// `matches`; the trees are shallow, so the walk's own depth is bounded.
inline AtspiAccessible* first(AtspiAccessible* node, const std::function<bool(AtspiAccessible*)>& matches,
                              int deepest, int depth = 0) {
    if (!node || depth > deepest)
        return nullptr;
    if (matches(node))
        return node;
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i)
        if (AtspiAccessible* found =
                first(atspi_accessible_get_child_at_index(node, i, nullptr), matches, deepest, depth + 1))
            return found;
    return nullptr;
}

} // namespace atspi_find
