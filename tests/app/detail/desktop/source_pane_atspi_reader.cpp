// Reads the accessible tree of another process over AT-SPI, as a screen reader would, and
// prints one line per element: its depth, role, name and description, tab-separated.
//   source_pane_atspi_reader PID           those four
//   source_pane_atspi_reader PID places    and then where it stands on the screen, as
//                                          "x y width height", and "focused" or "-", for a
//                                          test that points at an element or types into it

#include "AtspiFind.h"

#include <atspi/atspi.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

std::string oneLine(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out)
        if (c == '\n') c = '|';
    return out;
}

std::string place(AtspiAccessible* node) {
    int x = 0, y = 0, width = 0, height = 0;
    if (AtspiComponent* component = atspi_accessible_get_component_iface(node)) {
        if (AtspiRect* rect = atspi_component_get_extents(component, ATSPI_COORD_TYPE_SCREEN, nullptr)) {
            x = rect->x, y = rect->y, width = rect->width, height = rect->height;
            g_free(rect);
        }
        g_object_unref(component);
    }
    AtspiStateSet* states = atspi_accessible_get_state_set(node);
    const bool focused = states && atspi_state_set_contains(states, ATSPI_STATE_FOCUSED);
    if (states) g_object_unref(states);
    return "\t" + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) + " " +
           std::to_string(height) + "\t" + (focused ? "focused" : "-");
}

void dump(AtspiAccessible* node, int depth, bool places) {
    if (!node || depth > 30) return;
    gchar* role = atspi_accessible_get_role_name(node, nullptr);
    gchar* name = atspi_accessible_get_name(node, nullptr);
    gchar* description = atspi_accessible_get_description(node, nullptr);
    std::printf("%d\t%s\t%s\t%s%s\n", depth, role ? role : "", oneLine(name).c_str(),
                oneLine(description).c_str(), places ? place(node).c_str() : "");
    g_free(role);
    g_free(name);
    g_free(description);
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i)
        dump(atspi_accessible_get_child_at_index(node, i, nullptr), depth + 1, places);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    AtspiAccessible* app = atspi_find::applicationOfArgument(argv[1]);
    if (!app) return 1;
    dump(app, 0, argc >= 3 && std::strcmp(argv[2], "places") == 0);
    std::fflush(stdout);
    return 0;
}
