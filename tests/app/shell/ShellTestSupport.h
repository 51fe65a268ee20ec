#pragma once

// A hub, reading tabs and a capture card that keep what the app model asks of them, and a
// fresh support folder, settings and library for every case.

#include "shell/AppModel.h"
#include "shell/AppSettings.h"
#include "imports/ImportModel.h"
#include "imports/OpeningModel.h"
#include "library/LibraryModel.h"
#include "pages/WrittenPages.h"
#include "support/ScratchSettings.h"

#include <QCoreApplication>
#include <QCoroTimer>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace lumera::testing {

class FakeHub;

class FakeTab : public ReaderTab {
public:
    FakeTab(FakeHub& hub, LibraryEntry entry) : hub_(hub), entry_(std::move(entry)) {}

    const LibraryEntry& item() const override { return entry_; }
    void setItem(const LibraryEntry& item) override { entry_ = item; }
    void setSectionReads(std::vector<SectionRead> reads) override {
        sectionReads = std::move(reads);
    }
    void setHighlights(std::vector<Highlight> highlights) override {
        this->highlights = std::move(highlights);
    }
    void setPlanPending(bool pending) override { planPending = pending; }
    void receiveSectionPlan(const std::optional<SectionPlan>& plan) override {
        planPending = false;
        receivedPlans.push_back(plan);
        if (plan) {
            entry_.document.sectionPlan = *plan;
            if (onSave_) onSave_(entry_);
        }
    }
    void releaseHeld() override { ++released; }
    void setOnSave(Save onSave) override { onSave_ = std::move(onSave); }
    const Save& onSave() const override { return onSave_; }
    void setOnRead(Read onRead) override { this->onRead = std::move(onRead); }
    void setOnMark(Mark onMark) override { this->onMark = std::move(onMark); }
    void save() override {
        entry_.position = position_;
        ++saves;
        if (onSave_) onSave_(entry_);
    }
    void saveAndClose() override;
    int position() const override { return position_; }
    bool showsOverview() const override { return overview; }
    void go(int token) override {
        position_ = token;
        overview = false;
    }
    void goToToken(int token) override { position_ = token; }
    void goToBlock(int block) override { lastBlock = block; }
    std::optional<int> token(const Highlight& highlight) const override {
        return highlight.words ? std::optional<int>(highlight.words->first) : std::nullopt;
    }
    bool showClaim(const QString& claim) override {
        shownClaim = claim;
        return true;
    }
    const std::optional<PageFreshness>& freshness() const override { return freshness_; }
    // Counts the values that would reach the tab's observers.
    void setFreshness(std::optional<PageFreshness> freshness) override {
        if (freshness == freshness_) return;
        freshness_ = std::move(freshness);
        ++freshnessNotices;
    }
    void setSourceState(std::optional<SourceFreshness::State> state) override {
        sourceState = std::move(state);
    }

    void read(int position) { position_ = position; }

    std::vector<SectionRead> sectionReads;
    std::vector<Highlight> highlights;
    bool planPending = false;
    std::vector<std::optional<SectionPlan>> receivedPlans;
    Read onRead;
    Mark onMark;
    bool overview = true;
    std::optional<int> lastBlock;
    std::optional<QString> shownClaim;
    std::optional<SourceFreshness::State> sourceState;
    int freshnessNotices = 0;
    int saves = 0;
    int released = 0;

private:
    FakeHub& hub_;
    LibraryEntry entry_;
    Save onSave_;
    int position_ = 0;
    std::optional<PageFreshness> freshness_;
};

class FakeHub : public HubNavigation {
public:
    std::vector<ReaderTab*> tabs() const override {
        std::vector<ReaderTab*> all;
        for (const auto& tab : tabs_)
            all.push_back(tab.get());
        return all;
    }
    FakeTab* tab(const QUuid& document) const {
        for (const auto& tab : tabs_)
            if (tab->document() == document) return tab.get();
        return nullptr;
    }
    ReaderTab* open(LibraryEntry entry, int wpm, bool show,
                    ReaderTab::Save onSave) override {
        lastWpm = wpm;
        shown = show;
        FakeTab* found = tab(entry.document.id);
        if (!found) {
            tabs_.push_back(std::make_unique<FakeTab>(*this, entry));
            found = tabs_.back().get();
            found->setOnSave(std::move(onSave));
        }
        place_ = HubPlace::tab(entry.document.id);
        return found;
    }
    void remove(FakeTab* closing) {
        std::erase_if(tabs_, [&](const auto& tab) { return tab.get() == closing; });
    }
    HubPlace place() const override { return place_; }
    void go(const HubPlace& place) override {
        place_ = place;
        if (place.kind == HubPlace::Kind::project || place.kind == HubPlace::Kind::folder)
            libraryPlace_ = place;
    }
    std::optional<QUuid> currentProject() const override {
        if (!libraryPlace_) return std::nullopt;
        return libraryPlace_->kind == HubPlace::Kind::folder ? libraryPlace_->projectID
                                                             : libraryPlace_->id;
    }
    std::optional<QUuid> lastProject() const override { return lastProject_; }
    void setLastProject(const std::optional<QUuid>& project) override { lastProject_ = project; }
    QSet<QUuid> openProjects() const override { return openProjects_; }
    void setOpenProjects(const QSet<QUuid>& projects) override { openProjects_ = projects; }
    QSet<QUuid> foldedFolders() const override { return foldedFolders_; }
    void setFoldedFolders(const QSet<QUuid>& folders) override { foldedFolders_ = folders; }
    void setShowsSidebar(bool shows) override { showsSidebar = shows; }
    std::optional<HubRenaming> renaming() const override { return renaming_; }
    QString renameDraft() const override { return draft; }
    void endRename() override {
        renaming_.reset();
        renamesOnPage = false;
    }
    void startRenaming(const HubRenaming& target, const QString& draft) override {
        renaming_ = target;
        this->draft = draft;
    }
    void setRenamesOnPage(bool onPage) override { renamesOnPage = onPage; }
    void showLibrary() override { ++libraryShown; }
    void showSettings() override { place_ = HubPlace::settings(); }
    void showSetup() override { ++setupShown; }

    QString draft;
    bool renamesOnPage = false;
    bool showsSidebar = false;
    bool shown = false;
    int lastWpm = 0;
    int libraryShown = 0;
    int setupShown = 0;

private:
    std::vector<std::unique_ptr<FakeTab>> tabs_;
    HubPlace place_ = HubPlace::highlights();
    std::optional<HubPlace> libraryPlace_;
    std::optional<QUuid> lastProject_;
    QSet<QUuid> openProjects_;
    QSet<QUuid> foldedFolders_;
    std::optional<HubRenaming> renaming_;
};

inline void FakeTab::saveAndClose() {
    if (onSave_) save();
    hub_.remove(this);
}

class FakeCard : public CaptureDisplay {
public:
    std::optional<CaptureFeedback> feedback() const override { return shown; }
    void show(const CaptureFeedback& feedback, bool inWindow) override {
        shown = feedback;
        this->inWindow = inWindow;
        ++shows;
    }
    void hide() override { shown.reset(); }

    std::optional<CaptureFeedback> shown;
    bool inWindow = false;
    int shows = 0;
};

inline QString taggedWords(const QString& tag, int count) {
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << (i == 0 ? tag : i % 10 == 9 ? QStringLiteral("reading.") : QStringLiteral("reading"));
    return out.join(QLatin1Char(' '));
}

// Three sections of 650 words each, so the document opens on its overview.
inline Document threeSections() {
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("Three parts");
    made.source.kind = Source::Kind::paste;
    made.createdAt = Date{1000};
    for (const char* tag : {"Alpha", "Beta", "Gamma"})
        made.blocks.push_back(Block{QString::fromLatin1(tag).toLower(), Block::Kind::paragraph(),
                                    {Run{taggedWords(QString::fromLatin1(tag), 650)}}, {}, {}, {}});
    return made;
}

// Runs the event loop until `done` holds, at most a minute: long enough for a loaded
// two-core machine, and a case that passes never waits for it.
template <class Done> bool settle(Done done) {
    QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTimer wake;
        wake.start(5);
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Until the import queue has ended and every file it ran has its outcome in the list: the
// queue stops running a moment before the rows of its last files come back to it.
inline bool importsSettle(AppModel& app) {
    return settle([&] { return !app.bulk().running() && tally(app.bulk().items()).pending == 0; });
}

// The task's result, the event loop running meanwhile.
template <class T> T wait(QCoro::Task<T> task) {
    bool done = false;
    std::exception_ptr error;
    if constexpr (std::is_void_v<T>) {
        [](QCoro::Task<T> task, bool& done, std::exception_ptr& error) -> QCoro::Task<> {
            try {
                co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
        }(std::move(task), done, error);
        EXPECT_TRUE(settle([&] { return done; }));
        if (error) std::rethrow_exception(error);
    } else {
        std::optional<T> value;
        [](QCoro::Task<T> task, bool& done, std::exception_ptr& error,
           std::optional<T>& value) -> QCoro::Task<> {
            try {
                value = co_await std::move(task);
            } catch (...) {
                error = std::current_exception();
            }
            done = true;
        }(std::move(task), done, error, value);
        EXPECT_TRUE(settle([&] { return done; }));
        if (error) std::rethrow_exception(error);
        return std::move(*value);
    }
}

// A highlight of the words `first` to `last` of the document.
inline Highlight wordsOf(const Document& document, const QString& words, int first, int last) {
    Highlight highlight;
    highlight.id = QUuid::createUuid();
    highlight.text = words;
    highlight.documentID = document.id;
    highlight.documentTitle = document.title;
    WordRange range;
    range.first = first;
    range.last = last;
    range.quote = words;
    highlight.words = range;
    return highlight;
}

// Points the settings file into `folder`, with the defaults set, for as long as it lives.
// Notices are then neither posted nor sounded. Held after the fixture's folder and before its
// app, so that nothing the app writes as it ends outlives the folder. The program's support
// folder is worked out once, at its first use, so it is a scratch one that outlives every
// case; an app is given its case's folder by name.
class ScratchSupport {
public:
    explicit ScratchSupport(const QString& folder) {
        qputenv("LUMERA_SUPPORT_DIR", (test::sharedScratch() + QStringLiteral("/support")).toUtf8());
        QCoreApplication::setOrganizationName(QStringLiteral("LumeraTests"));
        QCoreApplication::setApplicationName(QStringLiteral("Lumera"));
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder + "/settings");
        QSettings().clear();
        AppSettings::registerDefaults();
    }
    ~ScratchSupport() { test::useSharedScratch(); }
    ScratchSupport(const ScratchSupport&) = delete;
    ScratchSupport& operator=(const ScratchSupport&) = delete;
};

// A fresh support folder, settings file and library for each case.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        support.emplace(folder.path());
        app = makeApp(folder.path() + "/library.sqlite");
    }

    std::unique_ptr<AppModel> makeApp(const QString& database) {
        AppModel::Parts parts;
        parts.store = std::make_unique<LibraryStore>(database);
        parts.hub = &hub;
        parts.capture = &card;
        parts.frontmostApp = [this] { return frontmost; };
        parts.listenForAgents = [this] { listened = true; };
        parts.grabSelection = [this]() -> QCoro::Task<std::optional<Captured>> {
            ++grabs;
            // A grab waits for the other program's copy.
            co_await QCoro::sleepFor(std::chrono::milliseconds(5));
            // A copy: GCC moves from a member named in co_return, which would empty the
            // case's selection for the next grab.
            std::optional<Captured> given = selection;
            ++grabsEnded;
            co_return given;
        };
        parts.askForAccessibility = [this] { ++asked; };
        if (readsTrust) parts.readTrust = [this] { return trusted.load(); };
        parts.watchActivation = [this](std::function<void()> told) { activated = std::move(told); };
        parts.readFile = readFile;
        auto made = std::make_unique<AppModel>(std::move(parts));
        made->notices().noticeLifetime = std::chrono::milliseconds(60);
        // Every notice shown, for cases whose notice may have gone by the time they look.
        NoticeModel* notices = &made->notices();
        QObject::connect(notices, &NoticeModel::noticeChanged, notices, [this, notices] {
            if (notices->notice()) noticesShown.push_back(*notices->notice());
        });
        return made;
    }

    // A file in the case's folder.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.path() + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    Document text(const QString& words, const QString& app = QStringLiteral("Notes")) {
        return SelectionCapture::importText(std::nullopt, words, app, Source::Kind::selection,
                                    systemClock());
    }

    QTemporaryDir folder;
    std::optional<ScratchSupport> support;
    FakeHub hub;
    FakeCard card;
    std::optional<qint64> frontmost;
    bool listened = false;
    std::optional<Captured> selection;
    std::vector<QString> noticesShown;
    int grabs = 0;
    int grabsEnded = 0;
    int asked = 0;
    // Set before SetUp to let the model read `trusted`, from any thread.
    bool readsTrust = false;
    std::atomic<bool> trusted = false;
    // What the model runs when another application comes to the front.
    std::function<void()> activated;
    // Set before makeApp to read the queue's files in place of the importer.
    BulkImport::Read readFile;
    std::unique_ptr<AppModel> app;
};

} // namespace lumera::testing
