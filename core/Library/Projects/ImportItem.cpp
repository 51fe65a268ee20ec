/*
 * Gives import items their display name, translates their states to and from text, and counts them
 * by state. Both translations read one table, so a state's two directions cannot drift apart.
 */
#include "Library/Projects/ImportItem.h"

#include "Model/JsonCoding.h"
#include "Platform/FileName.h"

#include <array>
#include <utility>

namespace lumera {

namespace {

// A new state needs a row here, with the array size raised, and a case in tally.
constexpr std::array<std::pair<ImportItem::State, std::string_view>, 5> stateNames{{
    {ImportItem::State::pending, "pending"},
    {ImportItem::State::stopped, "stopped"},
    {ImportItem::State::imported, "imported"},
    {ImportItem::State::duplicate, "duplicate"},
    {ImportItem::State::failed, "failed"},
}};

} // namespace

QString ImportItem::name() const {
    // Without a slash lastIndexOf gives -1, so the whole location is used; "/in/a.pdf" gives
    // "a.pdf".
    return FileName::shown(location.mid(location.lastIndexOf(u'/') + 1));
}

std::optional<ImportItem::State> ImportItem::stateFromString(std::string_view text) {
    return JsonCoding::enumFromString(stateNames, text);
}

std::string_view ImportItem::toString(State state) {
    return JsonCoding::enumToString(stateNames, state);
}

ImportTally tally(const std::vector<ImportItem>& items) {
    ImportTally counts;
    for (const ImportItem& item : items) {
        // There is no default case, so a state without a case here would be counted nowhere, and
        // total() would fall short of the list.
        switch (item.state) {
        case ImportItem::State::pending:
            ++counts.pending;
            break;
        case ImportItem::State::stopped:
            ++counts.stopped;
            break;
        case ImportItem::State::imported:
            ++counts.imported;
            break;
        case ImportItem::State::duplicate:
            ++counts.duplicates;
            break;
        case ImportItem::State::failed:
            ++counts.failed;
            break;
        }
    }
    return counts;
}

} // namespace lumera
