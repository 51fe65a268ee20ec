/*
 * Presents the hub's sessions, places, projects and renames through the interface the app model
 * uses. Mostly it forwards to the hub and its model; its own work is the tab cache, which gives
 * each session one reading tab, made by readingSessionTab or, when that yields none, as the local
 * SessionTab. SessionTab leaves position, screen and save action in the session and overlays its
 * own copy of the entry once that changes. Tab pointers handed out belong to the cache, and tabs()
 * destroys those whose session has left the hub.
 */
#include "shell/HubControllerAccess.h"

#include "Reading/ReadingPlan.h"
#include "hub/HubController.h"
#include "hub/HubSession.h"
#include "reader/SectionSizes.h"
#include "shell/ReadingSessionTab.h"

#include <algorithm>

namespace lumera {

namespace {

// An open hub session seen as a reading tab. What the session itself cannot take yet
// (section reads, highlights, the pending plan, the read and mark actions) is kept here
// for the reading session to pick up.
class SessionTab : public ReaderTab {
public:
    explicit SessionTab(std::shared_ptr<HubSession> session) : session(std::move(session)) {}

    const LibraryEntry& item() const override { return replaced ? *replaced : session->item(); }
    void setItem(const LibraryEntry& item) override {
        replaced = item;
        // The plan is built from the document, so it goes with the old entry; the next lookup
        // builds a new one.
        plan_.reset();
    }

    void setSectionReads(std::vector<SectionRead> reads) override { sectionReads = std::move(reads); }
    void setHighlights(std::vector<Highlight> marks) override { highlights = std::move(marks); }
    void setPlanPending(bool pending) override { planPending = pending; }
    void receiveSectionPlan(const std::optional<SectionPlan>& plan) override {
        // Cleared before the check, so an answer without a plan also ends the waiting.
        planPending = false;
        if (!plan)
            return;
        // Starts from the live position. The save action gets this local copy, which stays intact
        // even if that action calls setItem.
        LibraryEntry entry = current();
        entry.document.sectionPlan = *plan;
        replaced = entry;
        plan_.reset();
        if (session->onSave)
            session->onSave(entry);
    }

    // No reading session behind it: nothing was asked, nothing was held.
    void releaseHeld() override {}

    // Kept in the session itself, so the session and this tab share one action and a replacement
    // holds for both.
    void setOnSave(Save onSave) override { session->onSave = std::move(onSave); }
    const Save& onSave() const override { return session->onSave; }
    void setOnRead(Read onRead) override { onRead_ = std::move(onRead); }
    void setOnMark(Mark onMark) override { onMark_ = std::move(onMark); }

    void save() override {
        if (session->onSave)
            session->onSave(current());
    }
    void close() override {
        // Saving needs the action still set; clearing it next keeps session->close() from running
        // it a second time.
        save();
        session->onSave = nullptr;
        session->close();
    }

    int position() const override { return session->position(); }
    bool showsOverview() const override {
        return session->screen() == HubSession::Screen::overview;
    }
    void go(int token) override { session->go(token); }
    void goToToken(int token) override { session->go(token); }
    void goToBlock(int block) override {
        const auto& tokens = plan().tokens;
        // A block without tokens leads to the next one that has some: with token blocks 0, 0, 2,
        // 2, block 1 goes to token 2. Block 3 finds nothing and the place stays.
        const auto first = std::find_if(tokens.begin(), tokens.end(),
                                        [block](const auto& token) { return token.block >= block; });
        if (first != tokens.end())
            session->go(int(first - tokens.begin()));
    }
    std::optional<int> token(const Highlight& highlight) const override {
        return highlight.token(plan());
    }
    bool showClaim(const QString&) override { return false; }
    const std::optional<PageFreshness>& freshness() const override { return freshness_; }
    void setFreshness(std::optional<PageFreshness> freshness) override {
        freshness_ = std::move(freshness);
    }
    void setSourceState(std::optional<SourceFreshness::State> state) override {
        sourceState_ = std::move(state);
    }

private:
    // Made on first use, again after the entry changes.
    const ReadingPlan& plan() const {
        if (!plan_)
            plan_.emplace(item().document, sectionSizes, true);
        return *plan_;
    }

    // The entry with the session's place in it.
    LibraryEntry current() const {
        LibraryEntry entry = item();
        // The entry keeps the position it was stored with; the session has the one reached since.
        entry.position = session->position();
        return entry;
    }

    std::shared_ptr<HubSession> session;
    // Empty until setItem or a received plan; from then on it stands in for the session's own
    // entry.
    std::optional<LibraryEntry> replaced;
    mutable std::optional<ReadingPlan> plan_;
    std::vector<SectionRead> sectionReads;
    std::vector<Highlight> highlights;
    bool planPending = false;
    Read onRead_;
    Mark onMark_;
    std::optional<PageFreshness> freshness_;
    std::optional<SourceFreshness::State> sourceState_;
};

} // namespace

HubControllerAccess::HubControllerAccess(HubController& hub) : hub(hub) {}
HubControllerAccess::~HubControllerAccess() = default;

ReaderTab* HubControllerAccess::tabOf(const std::shared_ptr<HubSession>& session) const {
    // Indexing makes an empty slot for an unseen session, and the reference lets the two attempts
    // below fill it. Later calls return the same tab, with the actions and marks set on it.
    auto& tab = sessionTabs[session.get()];
    if (!tab)
        tab = readingSessionTab(session);
    if (!tab)
        tab = std::make_unique<SessionTab>(session);
    return tab.get();
}

std::vector<ReaderTab*> HubControllerAccess::tabs() const {
    const auto& open = hub.model().tabs();
    // Tabs of sessions gone from the hub are dropped before the list is made, so a pointer from an
    // earlier call must not be used once its session has closed.
    std::erase_if(sessionTabs, [&](const auto& kept) {
        return std::none_of(open.begin(), open.end(),
                            [&](const auto& session) { return session.get() == kept.first; });
    });
    std::vector<ReaderTab*> found;
    for (const auto& session : open)
        found.push_back(tabOf(session));
    return found;
}

ReaderTab* HubControllerAccess::open(const LibraryEntry& entry, int wpm, bool show,
                                     ReaderTab::Save onSave) {
    hub.open(entry, wpm, show, std::move(onSave));
    // Looked up by document id, which finds the session whether it was reused or new; null when
    // the hub has none for the entry.
    const auto session = hub.model().session(entry.document.id);
    return session ? tabOf(session) : nullptr;
}

HubPlace HubControllerAccess::place() const { return hub.model().place(); }
void HubControllerAccess::go(const HubPlace& place) { hub.model().go(place); }
std::optional<QUuid> HubControllerAccess::currentProject() const {
    return hub.model().currentProject();
}
std::optional<QUuid> HubControllerAccess::lastProject() const { return hub.model().lastProject(); }
void HubControllerAccess::setLastProject(const std::optional<QUuid>& project) {
    hub.model().setLastProject(project);
}

QSet<QUuid> HubControllerAccess::openProjects() const { return hub.model().openProjects(); }
void HubControllerAccess::setOpenProjects(const QSet<QUuid>& projects) {
    hub.model().setOpenProjects(projects);
}
QSet<QUuid> HubControllerAccess::foldedFolders() const { return hub.model().foldedFolders(); }
void HubControllerAccess::setFoldedFolders(const QSet<QUuid>& folders) {
    hub.model().setFoldedFolders(folders);
}
void HubControllerAccess::setShowsSidebar(bool shows) { hub.model().setShowsSidebar(shows); }

std::optional<HubRenaming> HubControllerAccess::renaming() const {
    const auto& renaming = hub.model().renaming();
    if (!renaming)
        return std::nullopt;
    // The two Kind enums are mapped by name, not cast; anything but project becomes a folder.
    const auto kind = renaming->kind == HubModel::Renaming::Kind::project
                          ? HubRenaming::Kind::project
                          : HubRenaming::Kind::folder;
    return HubRenaming{kind, renaming->id};
}
QString HubControllerAccess::renameDraft() const { return hub.model().renameDraft(); }
void HubControllerAccess::endRename() {
    hub.model().setRenaming(std::nullopt);
    hub.model().setRenamesOnPage(false);
    hub.model().setRenameFrame({});
}
void HubControllerAccess::startRenaming(const HubRenaming& target, const QString& draft) {
    hub.model().startRenaming(target.kind == HubRenaming::Kind::project
                                  ? HubModel::Renaming::project(target.id)
                                  : HubModel::Renaming::folder(target.id),
                              draft);
}
void HubControllerAccess::setRenamesOnPage(bool onPage) { hub.model().setRenamesOnPage(onPage); }

void HubControllerAccess::showLibrary() { hub.showLibrary(); }
void HubControllerAccess::showSettings() {
    // The place is set first, so the window comes forward already on settings.
    hub.model().go(HubPlace::settings());
    hub.bringForward();
}
void HubControllerAccess::showSetup() { hub.showSetup(); }

} // namespace lumera
