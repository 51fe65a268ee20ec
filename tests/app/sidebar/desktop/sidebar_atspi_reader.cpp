// Reads a line of the sidebar of another process over AT-SPI, as a screen reader would:
// prints its role, name and actions, then runs the named action.
//   sidebar_atspi_reader PID LINE-NAME ACTION

#include "AtspiFind.h"

#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 4)
        return 2;
    atspi_init();
    AtspiAccessible* line = nullptr;
    for (int attempt = 0; attempt < 50 && !line; ++attempt) {
        if (AtspiAccessible* app = atspi_find::application(std::atol(argv[1])))
            line = atspi_find::first(
                app, [&](AtspiAccessible* node) { return atspi_find::named(node, argv[2]); }, 14);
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
