// Reads another process's windows over AT-SPI, as a screen reader would: prints, depth
// first, "ROLE|NAME|DESCRIPTION" for every element that has a name.
//   detail_atspi_reader PID

#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The depth limit ends the walk even if the other process reports an endless tree. A null child
// ends its branch. An element without a name is not printed, but its children are still visited.
void print(AtspiAccessible* node, int depth, int& printed) {
    if (!node || depth > 24) return;
    gchar* name = atspi_accessible_get_name(node, nullptr);
    gchar* role = atspi_accessible_get_role_name(node, nullptr);
    gchar* description = atspi_accessible_get_description(node, nullptr);
    if (name && *name) {
        // Role and description may be null, and printf must not be given a null string.
        std::printf("%s|%s|%s\n", role ? role : "", name, description ? description : "");
        ++printed;
    }
    // The caller owns these strings; g_free accepts null, so failed lookups need no test.
    g_free(name);
    g_free(role);
    g_free(description);
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i) print(atspi_accessible_get_child_at_index(node, i, nullptr), depth + 1, printed);
}

// Applications are the desktop's direct children, matched here by process id.
AtspiAccessible* application(long pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (app && long(atspi_accessible_get_process_id(app, nullptr)) == pid) return app;
    }
    return nullptr;
}

} // namespace

// Exit codes: 2 without an argument, 1 if the application is not found or has no named element, 0
// once something was printed.
int main(int argc, char** argv) {
    if (argc < 2) return 2;
    atspi_init();
    AtspiAccessible* app = nullptr;
    // A program just started may not be on the accessibility bus yet, so the search repeats up to
    // 50 times with 200 ms between, about ten seconds.
    for (int attempt = 0; attempt < 50 && !app; ++attempt) {
        app = application(std::atol(argv[1]));
        if (!app) g_usleep(200 * 1000);
    }
    if (!app) {
        std::printf("missing\n");
        return 1;
    }
    int printed = 0;
    print(app, 0, printed);
    std::fflush(stdout);
    return printed > 0 ? 0 : 1;
}
