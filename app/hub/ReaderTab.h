#pragma once

#include "Library/Highlights/Highlight.h"
#include "Library/Projects/SourceFreshness.h"
#include "Library/Store/LibraryEntry.h"
#include "Library/Store/ReadRule.h"
#include "Model/SectionPlan.h"
#include "Pages/Citations/PageFreshness.h"
#include "margin/MarginTask.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

// One open reading tab as the application model handles it, named by its document's id.
// Declared here, beside the tab that implements it, so the model above reaches the tab
// without an adapter.
class ReaderTab {
public:
    using Save = std::function<void(const LibraryEntry&)>;
    using Read = std::function<void(const ReadProgress&, const std::vector<TokenRange>&)>;
    using Mark = std::function<void(const TokenRange&, const std::vector<TokenRange>&)>;

    virtual ~ReaderTab() = default;

    virtual const LibraryEntry& item() const = 0;
    virtual void setItem(const LibraryEntry& item) = 0;
    QUuid document() const { return item().document.id; }
    QString title() const { return item().document.title; }

    virtual void setSectionReads(std::vector<SectionRead> reads) = 0;
    virtual void setHighlights(std::vector<Highlight> highlights) = 0;
    virtual void setPlanPending(bool pending) = 0;
    // Clears the pending mark; a plan is stored in the tab's document and saved.
    virtual void receiveSectionPlan(const std::optional<SectionPlan>& plan) = 0;
    // The reader lets held text go: what was held back for credentials is asked again.
    virtual void releaseHeld() = 0;

    virtual void setOnSave(Save onSave) = 0;
    virtual const Save& onSave() const = 0;
    virtual void setOnRead(Read onRead) = 0;
    virtual void setOnMark(Mark onMark) = 0;

    // Writes the position into the entry and runs the save action.
    virtual void save() = 0;
    // Saves the place once through the save action when one is set, then leaves the hub:
    // nothing the closing tab does afterwards reaches the store.
    virtual void saveAndClose() = 0;

    virtual int position() const = 0;
    virtual bool showsOverview() const = 0;
    // Back on the page at `token`, overview and recap closed.
    virtual void go(int token) = 0;
    virtual void goToToken(int token) = 0;
    virtual void goToBlock(int block) = 0;
    // The highlight's first token in the tab's reading plan.
    virtual std::optional<int> token(const Highlight& highlight) const = 0;
    // Shows a claim of the page in the source pane; false when the page has no such claim.
    virtual bool showClaim(const QString& claimID) = 0;

    // What the page's claims cite, as last checked; the tab's observers hear of a new value
    // only when it differs.
    virtual const std::optional<PageFreshness>& freshness() const = 0;
    virtual void setFreshness(std::optional<PageFreshness> freshness) = 0;
    virtual void setSourceState(std::optional<SourceFreshness::State> state) = 0;

    // Stops the work of the tab's margin before the library changes under it, its working
    // threads left as not answered; hands back the tasks it stopped, to be waited for.
    virtual std::vector<MarginTask> stopMargin() { return {}; }
    // Reads the margin's threads again once the library changed.
    virtual void reloadMargin() {}
};

} // namespace lumera
