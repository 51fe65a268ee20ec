/*
 * Adapts a ReadingTab to the ReaderTab interface, passing calls on to its session, its margin or
 * the tab itself. Two methods do more than forward: item lays later document flags over the
 * session's entry, and close saves, cuts the callbacks and closes in a fixed order. The adapter
 * shares ownership of the tab, which therefore lives at least as long as the adapter.
 */
#include "shell/ReadingSessionTab.h"

#include "hub/ReadingTab.h"
#include "margin/MarginReads.h"
#include "reader/ReaderMarking.h"

namespace lumera {

namespace {

class ReadingSessionTab : public ReaderTab {
public:
    explicit ReadingSessionTab(std::shared_ptr<ReadingTab> tab) : tab(std::move(tab)) {}

    // The session's entry with the flags the library changed since it opened.
    const LibraryEntry& item() const override {
        if (!flagged)
            return tab->session().item();
        // Copied afresh on each call, so changes in the session's own entry come through. The
        // returned reference is to this one member, which the next call overwrites; a caller that
        // needs the entry longer must copy it.
        shown = tab->session().item();
        shown.document.secretsConfirmed = flagged->secretsConfirmed;
        shown.document.generated = flagged->generated;
        return shown;
    }
    void setItem(const LibraryEntry& item) override {
        // The whole document is kept, but item takes only its two flags; other changed fields of
        // the given entry do not show through.
        flagged = item.document;
        tab->keepDocumentFlags(item.document);
    }

    void setSectionReads(std::vector<SectionRead> reads) override {
        session().setSectionReads(std::move(reads));
    }
    void setHighlights(std::vector<Highlight> highlights) override {
        session().setHighlights(std::move(highlights));
    }
    void setPlanPending(bool pending) override { session().setPlanPending(pending); }
    void receiveSectionPlan(const std::optional<SectionPlan>& plan) override {
        session().receiveSectionPlan(plan);
    }

    // Releases both places that hold work back: the session's marking, which forgets what it held
    // before the summary is asked for, and the margin's reads.
    void releaseHeld() override {
        session().marking().forgetHeld();
        session().marking().askForSummary();
        tab->margin().reads().releaseHeld();
    }

    void setOnSave(Save onSave) override { tab->onSave = std::move(onSave); }
    const Save& onSave() const override { return tab->onSave; }
    void setOnRead(Read onRead) override { session().setOnRead(std::move(onRead)); }
    void setOnMark(Mark onMark) override { session().setOnMark(std::move(onMark)); }

    void save() override { session().save(); }
    // Saves the place once; nothing the closing session does afterwards reaches the store.
    void close() override {
        // The save has to come first, while onSave is still set. The tab is closed last, when the
        // three callbacks are empty and nothing it sets off can call them.
        session().save();
        tab->onSave = nullptr;
        session().setOnRead({});
        session().setOnMark({});
        tab->close();
    }

    int position() const override { return tab->session().position(); }
    bool showsOverview() const override { return tab->session().showsOverview(); }
    void go(int token) override { session().go(token); }
    void goToToken(int token) override { session().goToToken(token); }
    void goToBlock(int block) override { session().goToBlock(block); }
    std::optional<int> token(const Highlight& highlight) const override {
        // Looked up in the session's present plan, so a token found under an earlier plan may no
        // longer hold.
        return highlight.token(tab->session().plan());
    }
    bool showClaim(const QString& claimID) override {
        const auto& citations = session().citations();
        const auto claim = citations ? citations->claim(claimID) : std::nullopt;
        // Missing citations and an unknown claim both end here, with the session left where it
        // was.
        if (!claim)
            return false;
        session().showClaim(*claim);
        return true;
    }
    const std::optional<PageFreshness>& freshness() const override {
        return tab->session().freshness();
    }
    void setFreshness(std::optional<PageFreshness> freshness) override {
        session().setFreshness(std::move(freshness));
    }
    void setSourceState(std::optional<SourceFreshness::State> state) override {
        session().setSourceState(std::move(state));
    }
    std::vector<MarginTask> stopMargin() override { return tab->margin().shutDown(true); }
    void reloadMargin() override {
        tab->margin().reload();
        tab->margin().reads().update();
    }

private:
    // Not const, so the const methods above go through the tab themselves.
    ReaderSession& session() { return tab->session(); }

    std::shared_ptr<ReadingTab> tab;
    // Empty until setItem is first called; until then item returns the session's entry without a
    // copy.
    std::optional<Document> flagged;
    // Mutable because item is const yet has to return a reference to a merged entry.
    mutable LibraryEntry shown;
};

} // namespace

std::unique_ptr<ReaderTab> readingSessionTab(const std::shared_ptr<HubSession>& session) {
    // The cast shares ownership with the given pointer. A null session gives null, as does one of
    // another type.
    auto reading = std::dynamic_pointer_cast<ReadingTab>(session);
    if (!reading)
        return nullptr;
    return std::make_unique<ReadingSessionTab>(std::move(reading));
}

} // namespace lumera
