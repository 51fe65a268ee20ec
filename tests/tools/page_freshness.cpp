// Prints whether what a written page cites has changed since the page was written:
//   page_freshness SUPPORT_FOLDER PAGE_ID
// {"line": ..., "changedSince": ..., "flagged": [...], "claims": [{"id", "sentence",
//  "sources": [{"location", "state", "lines"?, "line"?}]}]}; the page is checked against the
// folder it was written in, and its cited library documents against the library.

#include "Agents/FreshnessModel.h"
#include "Library/LibraryStore.h"
#include "Model/JsonCoding.h"
#include "Platform/WaitingPool.h"

#include <iostream>

using namespace lumera;

namespace {

// The switch names each case and has no default label, so a compiler with switch warnings on
// points here when a case is added. The empty string after it is only for a value outside the
// listed ones. These words are the "state" values of the printed JSON, so renaming one changes
// what a reader of the output has to match.
const char* name(PageFreshness::State::Case state) {
    using Case = PageFreshness::State::Case;
    switch (state) {
    case Case::current: return "current";
    case Case::changed: return "changed";
    case Case::moved: return "moved";
    case Case::sourceGone: return "sourceGone";
    case Case::unknown: return "unknown";
    case Case::fileChanged: return "fileChanged";
    case Case::fileGone: return "fileGone";
    case Case::documentRemoved: return "documentRemoved";
    case Case::linkNotChecked: return "linkNotChecked";
    }
    return "";
}

// "location" and "state" are filled in for every source, but "lines" exists only for changed and
// "line" only for moved. A reader should look at "state" before asking for either key.
Json sourceJson(const SourceRef& source, const PageFreshness::State& state) {
    Json object = Json::object();
    JsonCoding::put(object, "location", source.location());
    object["state"] = name(state.which);
    if (state.which == PageFreshness::State::Case::changed) object["lines"] = state.lines;
    if (state.which == PageFreshness::State::Case::moved) object["line"] = state.line;
    return object;
}

} // namespace

int main(int argc, char** argv) {
    // Its threads end as main returns, before the exit.
    const lumera::WaitingPool::ThreadsEndWithMain threadsEnd;
    // Wrong usage ends with 2, while a missing document, an unsuitable page or an exception ends
    // with 1. A page whose sources have changed still ends with 0, so the outcome has to be read
    // from the JSON and not from the exit status.
    if (argc != 3) {
        std::cerr << "usage: page_freshness SUPPORT_FOLDER PAGE_ID\n";
        return 2;
    }
    try {
        auto store = LibraryStore::inDirectory(QString::fromLocal8Bit(argv[1]));
        // The argument is wrapped as a JSON string so that the id goes through the JsonCoding
        // decoder for QUuid. Being inside the try, an exception from it becomes a message and
        // status 1.
        const QUuid id = JsonCoding::decode<QUuid>(Json(argv[2]));
        const std::optional<LibraryEntry> entry = store->loadEntry(id);
        if (!entry) {
            std::cerr << "no document " << argv[2] << "\n";
            return 1;
        }
        const Document& page = entry->document;
        // Both optionals are dereferenced for the check below, so a page lacking either one has to
        // stop here.
        if (!page.generated || !page.claims) {
            std::cerr << "not a written page with claims\n";
            return 1;
        }
        const PageFreshness freshness =
            FreshnessModel::checkClaimsHere(*page.claims, *page.generated, *store);

        Json claims = Json::array();
        for (const Claim& claim : *page.claims) {
            const std::vector<PageFreshness::State> states = freshness.states(claim.id);
            Json sources = Json::array();
            // States are matched to sources by position, so the order of claim.sources matters.
            // Where fewer states than sources come back, the rest print as current: with three
            // sources and two states, the third source takes that fallback.
            for (std::size_t i = 0; i < claim.sources.size(); ++i)
                sources.push_back(sourceJson(claim.sources[i], i < states.size()
                                                                   ? states[i]
                                                                   : PageFreshness::State::current()));
            Json shown = Json::object();
            JsonCoding::put(shown, "id", claim.id);
            JsonCoding::put(shown, "sentence", page.text(claim));
            shown["sources"] = std::move(sources);
            claims.push_back(std::move(shown));
        }
        Json flagged = Json::array();
        for (const QString& claim : freshness.flagged())
            flagged.push_back(claim.toStdString());
        Json shown = Json::object();
        JsonCoding::put(shown, "line", freshness.line());
        JsonCoding::put(shown, "changedSince", freshness.changedSince());
        shown["flagged"] = std::move(flagged);
        shown["claims"] = std::move(claims);
        // The text is built completely before it is printed, so a failure on the way leaves
        // standard output empty and puts its message on standard error.
        std::cout << shown.dump(1) << "\n";
    } catch (const std::exception& error) {
        std::cerr << error.what() << "\n";
        return 1;
    }
    return 0;
}
