// Reads the accessible tree of another process over AT-SPI, as a screen reader would, and
// prints one line per element: its depth, role, name and description, tab-separated.
//   source_pane_atspi_reader PID

#include "AtspiFind.h"

#include <atspi/atspi.h>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

std::string oneLine(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out)
        if (c == '\n') c = '|';
    return out;
}

void dump(AtspiAccessible* node, int depth) {
    if (!node || depth > 30) return;
    gchar* role = atspi_accessible_get_role_name(node, nullptr);
    gchar* name = atspi_accessible_get_name(node, nullptr);
    gchar* description = atspi_accessible_get_description(node, nullptr);
    std::printf("%d\t%s\t%s\t%s\n", depth, role ? role : "", oneLine(name).c_str(),
                oneLine(description).c_str());
    g_free(role);
    g_free(name);
    g_free(description);
    const gint count = atspi_accessible_get_child_count(node, nullptr);
    for (gint i = 0; i < count; ++i)
        dump(atspi_accessible_get_child_at_index(node, i, nullptr), depth + 1);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    AtspiAccessible* app = atspi_find::applicationOfArgument(argv[1]);
    if (!app) return 1;
    dump(app, 0);
    std::fflush(stdout);
    return 0;
}
