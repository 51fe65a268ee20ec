/*
 * Works out which section is chosen and whether starting there differs from resuming, measuring
 * both against sectionHere.
 */
#include "panes/OverviewStart.h"

namespace lumera {

namespace {
int sectionHere(int position, std::optional<int> holding) {
    return position < 1 ? 0 : holding.value_or(0);
}
} // namespace

int chosenSection(int position, std::optional<int> holding, std::optional<int> choice) {
    return choice.value_or(sectionHere(position, holding));
}

std::optional<int> sectionToStart(int position, std::optional<int> holding,
                                  std::optional<int> choice) {
    const int chosen = chosenSection(position, holding, choice);
    // At position 0 the current section is 0, so choice 0 resumes and choice 2 starts section 2.
    if (chosen == sectionHere(position, holding))
        return std::nullopt;
    return chosen;
}

} // namespace lumera
