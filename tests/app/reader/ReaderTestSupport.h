#pragma once

#include "Library/LibraryStore.h"
#include "Model/Document.h"
#include "Platform/WaitingPool.h"
#include "reader/ReaderClock.h"
#include "reader/ReaderSession.h"
#include "style/Typography.h"
#include "support/TestBlocks.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace lumera::testing {

// Simulated time: the wall clock and the monotonic clock move together, and timers fire
// only when the test moves time on.
class FakeReaderClock : public ReaderClock {
public:
    Date start{800'000'000};
    double elapsed = 0;
    // Seconds after its time that each timer fires, as on a busy machine.
    double wakeLate = 0;

    Date now() const override { return {start.sinceReference + elapsed}; }
    double uptime() const override { return elapsed; }
    TimerID schedule(double at, std::function<void()> fire) override {
        timers[++last] = {at + wakeLate, std::move(fire)};
        return last;
    }
    void cancel(TimerID id) override { timers.erase(id); }

    // Moves time on by `seconds`, firing every timer that falls due on the way, each at its
    // own time (in order of time, then of scheduling).
    void advance(double seconds) {
        const double target = elapsed + seconds;
        for (;;) {
            auto due = timers.end();
            for (auto it = timers.begin(); it != timers.end(); ++it)
                if (it->second.at <= target && (due == timers.end() || it->second.at < due->second.at))
                    due = it;
            if (due == timers.end())
                break;
            elapsed = std::max(elapsed, due->second.at);
            auto fire = std::move(due->second.fire);
            timers.erase(due);
            fire();
        }
        elapsed = target;
    }
    // Moves time on without firing anything, as a stalled main thread would.
    void stall(double seconds) { elapsed += seconds; }
    std::size_t pending() const { return timers.size(); }

private:
    struct Timer {
        double at = 0;
        std::function<void()> fire;
    };
    std::map<TimerID, Timer> timers;
    TimerID last = 0;
};

inline Block heading(const QString& id, const QString& text) {
    return Block{id, Block::Kind::heading(1), {Run{text}}, {}, {}, {}};
}

inline Block codeBlock(const QString& id, const QString& text) {
    return Block{id, Block::Kind::code(QStringLiteral("cpp")), {Run{text}}, {}, {}, {}};
}

// `words` words in sentences of ten, the first word of each block naming the block so that
// blocks never repeat one another.
inline QString prose(const QString& tag, int words) {
    QStringList out;
    for (int i = 0; i < words; ++i) {
        QString word = i == 0 ? tag : i % 10 == 0 ? QStringLiteral("Reading") : QStringLiteral("reading");
        if (i % 10 == 9 || i == words - 1)
            word += QLatin1Char('.');
        out << word;
    }
    return out.join(QLatin1Char(' '));
}

inline Document document(std::vector<Block> blocks) {
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("A long read");
    made.source.kind = Source::Kind::paste;
    made.createdAt = Date{1000};
    made.blocks = std::move(blocks);
    return made;
}

// Three sections of 650 words.
inline Document sectionedDocument() {
    return document({paragraph("b1", prose("Alpha", 650)), paragraph("b2", prose("Beta", 650)),
                     paragraph("b3", prose("Gamma", 650))});
}

// Six sections of 650 words planned by Claude, each with two key ideas.
inline SectionPlan plannedSections(const Document& document) {
    SectionPlan plan;
    plan.model = QStringLiteral("model");
    for (const Block& block : document.blocks) {
        SectionPlan::Section section;
        section.end.block = block.id;
        section.title = QStringLiteral("About ") + block.id;
        section.keyIdeas = {block.id + QStringLiteral(" first idea"), block.id + QStringLiteral(" second idea")};
        plan.sections.push_back(section);
    }
    return plan;
}

inline Document blocksOf(int count, int words = 650) {
    std::vector<Block> blocks;
    for (int i = 1; i <= count; ++i)
        blocks.push_back(paragraph(QStringLiteral("b%1").arg(i), prose(QStringLiteral("part%1").arg(i), words)));
    return document(std::move(blocks));
}

// Runs the event loop until `done` holds or `milliseconds` pass.
inline bool waitFor(const std::function<bool()>& done, int milliseconds = 5000) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// A real library in a fresh folder and a session wired to it the way the app model wires
// one: saves store the entry, reads and marks are recorded and the records handed back.
class ReaderStoreTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::shared_ptr<FakeReaderClock> time = std::make_shared<FakeReaderClock>();
    std::shared_ptr<QSettings> settingsFile =
        std::make_shared<QSettings>(folder.filePath("settings.ini"), QSettings::IniFormat);
    std::unique_ptr<LibraryStore> store = openStore();
    int saves = 0;
    int reads = 0;

    // Work handed to the pool reads the store; it must end before the store does, as the
    // application's model waits for it on quitting.
    ~ReaderStoreTest() override { WaitingPool::waitForAll(); }

    std::unique_ptr<LibraryStore> openStore() {
        return std::make_unique<LibraryStore>(folder.filePath("library.sqlite"),
                                              [this] { return time->now(); });
    }

    LibraryEntry stored(const Document& document) {
        LibraryEntry entry{document, 0, std::nullopt, std::nullopt};
        store->save(entry);
        return *store->loadEntry(document.id);
    }

    std::unique_ptr<ReaderSession> open(const QUuid& id, int wpm = 300) {
        auto session = std::make_unique<ReaderSession>(*store->loadEntry(id), wpm, time,
                                                       ReaderSettings(settingsFile));
        attach(*session);
        return session;
    }

    void attach(ReaderSession& session) {
        const QUuid id = session.item().document.id;
        ReaderSession* target = &session;
        session.setOnSave([this](const LibraryEntry& entry) {
            ++saves;
            store->save(entry);
        });
        ReadingTime& reading = session.readingTime();
        reading.setOnRead([this, id, target](const ReadProgress& progress,
                                             const std::vector<TokenRange>& sections) {
            ++reads;
            store->record(id, progress, sections);
            target->readingTime().setSectionReads(store->sectionReads(id));
        });
        reading.setOnMark([this, id, target](const TokenRange& section,
                                             const std::vector<TokenRange>& sections) {
            store->markRead(id, section, sections, time->now());
            target->readingTime().setSectionReads(store->sectionReads(id));
        });
        reading.setSectionReads(store->sectionReads(id));
    }

    // What a killed program leaves: nothing more reaches the library.
    static void kill(std::unique_ptr<ReaderSession>& session) {
        session->setOnSave({});
        session->readingTime().setOnRead({});
        session->readingTime().setOnMark({});
        session.reset();
    }

    // Ticks once a second for `seconds` seconds, as the hub's timer does.
    void readFor(ReaderSession& session, int seconds, bool active = true) {
        for (int i = 0; i < seconds; ++i) {
            time->advance(1);
            session.readingTime().tick(active, time->now());
        }
    }

    static std::optional<SectionRead> record(const std::vector<SectionRead>& reads,
                                             const TokenRange& tokens) {
        for (const auto& read : reads)
            if (read.tokens == tokens)
                return read;
        return std::nullopt;
    }
};

// The three-section document stored, its page laid out at a reading size of 15.
class OnPageTest : public ReaderStoreTest {
protected:
    Document doc = sectionedDocument();
    LibraryEntry entry = stored(doc);

    void SetUp() override {
        Typography::shared().setReadingSize(15);
        Typography::shared().setWideSpacing(false);
    }
    // A session on the page with a pane of 800 by 600 points, its section laid out.
    std::unique_ptr<ReaderSession> onPage(int section = 0) {
        auto session = open(doc.id);
        session->setPaneSize({800, 600});
        session->goToSection(section);
        return session;
    }
};

} // namespace lumera::testing
