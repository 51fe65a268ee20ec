#pragma once

// Hub models and real reading tabs for hub tests: settings in a scratch file of the test's
// own, tabs over small documents kept in a scratch library, on a clock the test moves.

#include "../reader/FakeReaderHost.h"
#include "../reader/ReaderTestSupport.h"
#include "hub/HubModel.h"
#include "hub/ReadingTab.h"
#include "margin/MarginDisplay.h"
#include "reader/SectionSizes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace lumera::test {

struct ScratchSettings {
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("settings.ini")); }
    std::unique_ptr<QSettings> open() const {
        return std::make_unique<QSettings>(path(), QSettings::IniFormat);
    }
    // What another reader of the same file sees.
    QVariant stored(const QString& key) const { return open()->value(key); }
};

// Every screen a tab can show.
inline const ReaderSession::Screen everyScreen[] = {
    ReaderSession::Screen::page, ReaderSession::Screen::speed, ReaderSession::Screen::previously,
    ReaderSession::Screen::overview, ReaderSession::Screen::takeaways, ReaderSession::Screen::finished};

// Makes real reading tabs the way the application does, each with a host that records what
// the tab asks of the application.
struct TabMaker {
    using Screen = ReaderSession::Screen;

    QTemporaryDir folder;
    std::shared_ptr<testing::FakeReaderClock> clock = std::make_shared<testing::FakeReaderClock>();
    std::shared_ptr<QSettings> settings = std::make_shared<QSettings>(
        folder.filePath(QStringLiteral("reader.ini")), QSettings::IniFormat);
    MarginDisplay display{settings};
    LibraryStore store{folder.filePath(QStringLiteral("library.sqlite")), [this] { return clock->now(); }};
    testing::FakeReaderHost host{store};
    std::vector<std::shared_ptr<ReadingTab>> made;

    // The tabs may outlive the test's own callbacks: nothing they save on going reaches them.
    ~TabMaker() {
        // A closed tab is let go once the event loop turns.
        QCoreApplication::processEvents();
        for (const auto& tab : made) {
            tab->setOnSave(nullptr);
            tab->setOnRead(nullptr);
            tab->setOnMark(nullptr);
        }
    }

    // The document stored and read back, as the library hands an entry to the hub.
    LibraryEntry stored(Document document, int position = 0, std::optional<Date> readAt = std::nullopt) {
        store.save(LibraryEntry{document, position, readAt, std::nullopt});
        return *store.loadEntry(document.id);
    }
    // Three sections of 650 words.
    LibraryEntry entry(const QString& title = QStringLiteral("A document")) {
        Document document = testing::sectionedDocument();
        document.title = title;
        return stored(std::move(document));
    }
    // An entry whose tab can be brought to `screen`: last read a day ago inside planned
    // sections for the recap, with two takeaways for the end of the document, with a cited
    // claim when `cited`.
    LibraryEntry entryFor(Screen screen, bool cited = false) {
        Document document = testing::sectionedDocument();
        document.title = QStringLiteral("Book");
        if (cited) {
            // A written page reads in sections under its headings.
            const QString claim = QStringLiteral("Alpha reading reading.");
            const auto title = [](const char* id, const char* text) {
                return Block{id, Block::Kind::heading(1), {Run{text}}, {}, {}, {}};
            };
            document.blocks = {title("h1", "Tides"), testing::paragraph("c0", claim),
                               document.blocks[0], title("h2", "Moon"), document.blocks[1],
                               title("h3", "Storms"), document.blocks[2]};
            document.generated = GeneratedPage{};
            document.claims = std::vector<Claim>{
                Claim{"c1", Claim::Anchor::text("c0", 0, claim.size()), false,
                      {SourceRef::inFile("notes.txt", 1, 1, "Alpha",
                                         SourceRef::Check::passed(SourceRef::QuoteKind::code)),
                       SourceRef::inPassage({"notes", QUuid::createUuid(), {}, "b1"}, "Tides",
                                            SourceRef::Check::passed(SourceRef::QuoteKind::doc))}}};
        }
        if (screen == Screen::previously) {
            document.sectionPlan = testing::plannedSections(document);
            return stored(document, 1400, Date{clock->now().sinceReference - 2 * 86'400});
        }
        if (screen == Screen::takeaways || screen == Screen::finished) {
            Salience salience = Salience::empty(ReadingPlan(document, sectionSizes, true), "model");
            salience.takeaways = std::vector<Salience::Takeaway>{{"One", "s1"}, {"Two", "s2"}};
            document.salience = salience;
        }
        return stored(document);
    }
    std::shared_ptr<ReadingTab> make(LibraryEntry entry, int wpm = 300) {
        auto tab = std::make_shared<ReadingTab>(std::move(entry), wpm, clock, ReaderSettings(settings), &display);
        tab->setHost(&host);
        made.push_back(tab);
        return tab;
    }
    std::shared_ptr<ReadingTab> make(const QString& title = QStringLiteral("A document")) {
        return make(entry(title));
    }
    // A tab on `screen`, its overview on as the hub opens tabs.
    std::shared_ptr<ReadingTab> makeOn(Screen screen, bool cited = false) {
        auto tab = make(entryFor(screen, cited));
        tab->session().setOverviewEnabled(true);
        tab->session().openOverview();
        bring(tab->session(), screen);
        return tab;
    }

    // Takes a session made from entryFor(screen) to that screen, as a reader gets there.
    static void bring(ReaderSession& session, Screen screen) {
        switch (screen) {
        case Screen::previously: break; // where such a session opens
        case Screen::takeaways:
        case Screen::finished: {
            const ReadingPlan::Section last = session.plan().sections.back();
            session.go(last.tokens.lower);
            session.finishSection(last);
            if (screen == Screen::finished)
                session.continueReading();
            break;
        }
        default:
            session.setStyle(screen == Screen::speed ? ReaderSession::Style::speed
                                                     : ReaderSession::Style::dizera);
            if (screen == Screen::overview)
                session.openOverview();
            else if (screen == Screen::page && session.screen() != Screen::page)
                session.go(session.position());
        }
        EXPECT_EQ(session.screen(), screen) << "the session could not be brought there";
    }
};

// Puts a session on the page, the overview or the speed-read stage.
inline void showScreen(ReaderSession& session, ReaderSession::Screen screen) {
    if (screen == ReaderSession::Screen::overview)
        session.setOverviewEnabled(true);
    TabMaker::bring(session, screen);
}

// A hub model with one real tab that a test shows on the screen it needs.
struct ModelWithTab : ::testing::Test {
    ScratchSettings scratch;
    HubModel model{scratch.open()};
    TabMaker tabs;
    std::shared_ptr<ReadingTab> tab = tabs.make();

    // The model's one tab on `screen`, a new one where the screen needs its own document.
    void showTab(ReaderSession::Screen screen) {
        using Screen = ReaderSession::Screen;
        if (screen == Screen::previously || screen == Screen::takeaways || screen == Screen::finished) {
            tab = tabs.makeOn(screen);
            while (!model.tabs().empty())
                model.removeTab(0);
        } else {
            showScreen(tab->session(), screen);
        }
        if (model.tabs().empty())
            model.appendTab(tab);
        model.setPlace(HubPlace::tab(tab->document()));
    }
};

inline HubPlace projectPlace() {
    return HubPlace::project(QUuid::createUuid());
}

} // namespace lumera::test
