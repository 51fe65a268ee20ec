#pragma once

#include "app/reader/FakeReaderHost.h"
#include "app/reader/ReaderTestSupport.h"

#include "Library/LibraryStoreThreads.h"
#include "canvas/PageSelection.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginModel.h"
#include "margin/MarginThreads.h"
#include "reader/SectionSizes.h"
#include "style/Appearance.h"
#include "style/Palette.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>
#include <functional>

namespace lumera::testing {

inline MarginThread::Message claudeSays(const QString& text) {
    MarginThread::Message message;
    message.id = QUuid::createUuid();
    message.who = MarginThread::Message::Who::claude;
    message.sentences = {MarginThread::Sentence{text, {}}};
    return message;
}

// A stored document of three long blocks, its plan, a host over the real store and a ledger
// that reaches the host the way the margin model wires it.
class MarginStoreTest : public ReaderStoreTest {
protected:
    Document doc = blocksOf(3, 120);
    LibraryEntry entry = stored(doc);
    ReadingPlan plan{doc, sectionSizes, true};
    FakeReaderHost host{*store};
    bool hostGone = false;
    std::unique_ptr<MarginThreads> ledger = std::make_unique<MarginThreads>(
        [this]() -> ReaderHost* { return hostGone ? nullptr : &host; }, time);

    MarginThread thread(MarginThread::Kind kind, std::vector<MarginThread::Message> messages = {},
                        int first = 3, int last = 5) {
        MarginThread made;
        made.id = QUuid::createUuid();
        made.documentID = doc.id;
        made.kind = kind;
        made.range = wordRange(plan, first, last);
        made.messages = std::move(messages);
        made.createdAt = time->now();
        return made;
    }

    std::vector<MarginThread> storedThreads() {
        EXPECT_TRUE(waitFor([this] { return ledger->writesIdle(); }));
        return marginThreads(*store, doc.id);
    }
};

// A reading session of the stored document with its margin, wired to the host.
class MarginModelTest : public MarginStoreTest {
protected:
    MarginDisplay display{settingsFile};
    std::unique_ptr<ReaderSession> session = openWithHost();
    std::unique_ptr<MarginModel> margin = std::make_unique<MarginModel>(*session, display);

    std::unique_ptr<ReaderSession> openWithHost() {
        auto opened = open(doc.id);
        opened->setHost(&host);
        return opened;
    }
    const MarginThread* inMargin(const QUuid& id) { return margin->ledger().thread(id); }
    std::optional<MarginHold> holdOf(const QUuid& id) {
        const auto* activity = margin->ledger().activityOf(id);
        if (!activity || !std::holds_alternative<MarginHold>(*activity))
            return std::nullopt;
        return std::get<MarginHold>(*activity);
    }
    bool isWorking(const QUuid& id) {
        const auto* activity = margin->ledger().activityOf(id);
        return activity && std::holds_alternative<MarginThreads::Working>(*activity);
    }
    std::vector<MarginThread> storedThreads() {
        EXPECT_TRUE(waitFor([this] { return margin->ledger().writesIdle(); }));
        return marginThreads(*store, doc.id);
    }
};

// A picture for a person to look at: a column of views on paper, drawn in light and in dark
// and saved as FOLDER/NAME-THEME.png. `fill` adds the views; `ready` runs before each grab.
inline void shootInBothThemes(const QString& folder, const QString& name, QSize size, QMargins margins,
                              int spacing, const std::function<void(QVBoxLayout&)>& fill,
                              const std::function<void()>& ready = {}) {
    for (const QString& theme : {QStringLiteral("light"), QStringLiteral("dark")}) {
        AppearanceState::shared().setTheme(theme);
        QWidget page;
        page.setAutoFillBackground(true);
        QPalette colors = page.palette();
        colors.setColor(QPalette::Window, Palette::color(Palette::paper));
        page.setPalette(colors);
        auto* column = new QVBoxLayout(&page);
        column->setContentsMargins(margins);
        if (spacing >= 0)
            column->setSpacing(spacing);
        fill(*column);
        column->addStretch(1);
        page.resize(size);
        page.show();
        QApplication::processEvents();
        if (ready)
            ready();
        page.grab().save(folder + '/' + name + '-' + theme + QStringLiteral(".png"));
    }
    AppearanceState::shared().setTheme(QStringLiteral("system"));
}

// A model over a document laid out on a page 600 points high, its first section shown.
class MarginPageTest : public MarginModelTest {
protected:
    explicit MarginPageTest(Document laid = blocksOf(3, 650)) {
        doc = std::move(laid);
        entry = stored(doc);
        plan = ReadingPlan(doc, sectionSizes, true);
        session = openWithHost();
        margin = std::make_unique<MarginModel>(*session, display);
    }
    void SetUp() override {
        Typography::shared().setReadingSize(15);
        Typography::shared().setWideSpacing(false);
        session->setPaneSize({800, 600});
        session->goToSection(0);
        PageSelection& page = margin->page();
        page.setLayout(session->ensureLayout());
        page.setViewport(600);
        page.setOffset(0);
        // The first page change checks sending; the tests count the requests after it.
        host.routeAsks = 0;
    }
};

// The page at the left of a 1200 by 700 window whose top 52 are the hub's bar, with AI off,
// motion reduced and no stored threads, for the column and the overlay beside it.
class MarginWindowTest : public MarginPageTest {
protected:
    QWidget window;

    void SetUp() override {
        MarginPageTest::SetUp();
        AppearanceState::shared().setReduceMotion(true);
        host.route = MemoryHold::aiOff;
        window.resize(1200, 700);
        margin->page().setPageOrigin(QPointF(40, 100));
        margin->page().setPageWidth(560);
        // The document has no stored threads; their load ends before any are placed.
        margin->loadIfNeeded();
        waitFor([] { return false; }, 300);
    }
    void TearDown() override { AppearanceState::shared().setReduceMotion(false); }
};

} // namespace lumera::testing
