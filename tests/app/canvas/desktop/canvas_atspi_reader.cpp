// Reads the section canvas of another process over AT-SPI, as a screen reader would: prints
// its role, text and actions, runs "Select next sentence" and prints the selected text.
//   canvas_atspi_reader PID

#include "AtspiFind.h"

#include <atspi/atspi.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Reads just the first selection. No selection, a failed range or a null text all come back as an
// empty string, which the polling loop in main takes to mean "nothing selected yet".
std::string selected(AtspiText* text) {
    if (atspi_text_get_n_selections(text, nullptr) < 1)
        return {};
    AtspiRange* range = atspi_text_get_selection(text, 0, nullptr);
    if (!range)
        return {};
    // The end offset is the position after the last selected character, so a range of 0 to 5
    // yields five characters. The returned string and the range belong to the caller, hence both
    // frees.
    gchar* words = atspi_text_get_text(text, range->start_offset, range->end_offset, nullptr);
    std::string out = words ? words : "";
    g_free(words);
    g_free(range);
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 2;
    atspi_init();
    AtspiAccessible* section = nullptr;
    // The other process may still be starting or joining the accessibility bus, so the search is
    // repeated: 50 tries with 200 ms between them, about ten seconds in all.
    for (int attempt = 0; attempt < 50 && !section; ++attempt) {
        if (AtspiAccessible* app = atspi_find::application(std::atol(argv[1])))
            section = atspi_find::first(
                app, [](AtspiAccessible* node) { return atspi_find::named(node, "Section") && atspi_accessible_get_text_iface(node); }, 12);
        if (!section)
            g_usleep(200 * 1000);
    }
    if (!section) {
        std::printf("missing\n");
        return 1;
    }
    gchar* role = atspi_accessible_get_role_name(section, nullptr);
    std::printf("role %s\n", role ? role : "");
    g_free(role);
    AtspiText* text = atspi_accessible_get_text_iface(section);
    // An end offset of -1 reads up to the end of the text.
    gchar* all = atspi_text_get_text(text, 0, -1, nullptr);
    std::printf("text %s\n", all ? all : "");
    g_free(all);
    std::string actions;
    AtspiAction* action = atspi_accessible_get_action_iface(section);
    // Without an action interface the count is 0 and `next` stays -1, which also keeps the null
    // pointer away from the call that runs the action.
    const gint count = action ? atspi_action_get_n_actions(action, nullptr) : 0;
    gint next = -1;
    for (gint i = 0; i < count; ++i) {
        gchar* name = atspi_action_get_action_name(action, i, nullptr);
        if (name && std::string(name) == "Select next sentence")
            next = i;
        actions += (i ? "|" : "") + std::string(name ? name : "");
        g_free(name);
    }
    std::printf("actions %s\n", actions.c_str());
    std::printf("before %s\n", selected(text).c_str());
    if (next >= 0)
        atspi_action_do_action(action, next, nullptr);
    std::string after;
    // The selection may change only some time after the action returns, so it is polled for about
    // two seconds. If it stays empty, "after" is printed with no words and the exit code is still
    // 0.
    for (int attempt = 0; attempt < 20 && after.empty(); ++attempt) {
        after = selected(text);
        if (after.empty())
            g_usleep(100 * 1000);
    }
    std::printf("after %s\n", after.c_str());
    std::fflush(stdout);
    return 0;
}
