// Reads the project page's rows of another process over AT-SPI, as a screen reader would,
// and presses one:
//   project_rows_atspi PID             one line per button: "button", name, "selected" or "-"
//   project_rows_atspi PID press NAME  runs the Press action of the element named NAME

#include "AtspiFind.h"

#include <atspi/atspi.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void listButtons(AtspiAccessible* node, int depth) {
    if (!node || depth > 30) return;
    if (atspi_accessible_get_role(node, nullptr) == ATSPI_ROLE_PUSH_BUTTON) {
        gchar* name = atspi_accessible_get_name(node, nullptr);
        AtspiStateSet* states = atspi_accessible_get_state_set(node);
        const bool selected = states && atspi_state_set_contains(states, ATSPI_STATE_SELECTED);
        std::printf("button\t%s\t%s\n", name ? name : "", selected ? "selected" : "-");
        if (states) g_object_unref(states);
        g_free(name);
    }
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i)
        listButtons(atspi_accessible_get_child_at_index(node, i, nullptr), depth + 1);
}

bool press(AtspiAccessible* app, const std::string& name) {
    AtspiAccessible* found = atspi_find::first(
        app, [&](AtspiAccessible* node) { return atspi_find::named(node, name); }, 30);
    if (!found) return false;
    AtspiAction* action = atspi_accessible_get_action_iface(found);
    if (!action) return false;
    const gint count = atspi_action_get_n_actions(action, nullptr);
    for (gint i = 0; i < count; ++i) {
        gchar* what = atspi_action_get_action_name(action, i, nullptr);
        const bool isPress = what && std::strcmp(what, "Press") == 0;
        g_free(what);
        if (isPress) return atspi_action_do_action(action, i, nullptr);
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    AtspiAccessible* app = atspi_find::applicationOfArgument(argv[1]);
    if (!app) return 1;
    if (argc >= 4 && std::strcmp(argv[2], "press") == 0) return press(app, argv[3]) ? 0 : 1;
    listButtons(app, 0);
    std::fflush(stdout);
    return 0;
}
