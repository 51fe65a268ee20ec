// Reads a line of the sidebar of another process over AT-SPI, as a screen reader would:
// prints its role, name and actions, then runs the named action.
//   sidebar_atspi_reader PID LINE-NAME ACTION

#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

AtspiAccessible* findNamed(AtspiAccessible* node, const std::string& wanted, int depth) {
    if (!node || depth > 14)
        return nullptr;
    gchar* name = atspi_accessible_get_name(node, nullptr);
    const bool match = name && wanted == name;
    g_free(name);
    if (match)
        return node;
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i)
        if (AtspiAccessible* found = findNamed(atspi_accessible_get_child_at_index(node, i, nullptr), wanted, depth + 1))
            return found;
    return nullptr;
}

AtspiAccessible* sidebarApplication(long pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    const gint count = atspi_accessible_get_child_count(desktop, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
        if (app && long(atspi_accessible_get_process_id(app, nullptr)) == pid)
            return app;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    atspi_init();
    AtspiAccessible* line = nullptr;
    for (int attempt = 0; attempt < 50 && !line; ++attempt) {
        if (AtspiAccessible* app = sidebarApplication(std::atol(argv[1])))
            line = findNamed(app, argv[2], 0);
        if (!line)
            g_usleep(200 * 1000);
    }
    if (!line) {
        std::printf("missing\n");
        return 1;
    }
    gchar* role = atspi_accessible_get_role_name(line, nullptr);
    std::printf("role %s\n", role ? role : "");
    g_free(role);
    AtspiAction* action = atspi_accessible_get_action_iface(line);
    const gint count = action ? atspi_action_get_n_actions(action, nullptr) : 0;
    std::string names;
    gint wanted = -1;
    for (gint i = 0; i < count; ++i) {
        gchar* name = atspi_action_get_action_name(action, i, nullptr);
        if (name && std::string(name) == argv[3])
            wanted = i;
        names += (i ? "|" : "") + std::string(name ? name : "");
        g_free(name);
    }
    std::printf("actions %s\n", names.c_str());
    const bool done = wanted >= 0 && atspi_action_do_action(action, wanted, nullptr);
    std::printf("done %s\n", done ? "yes" : "no");
    std::fflush(stdout);
    return 0;
}
