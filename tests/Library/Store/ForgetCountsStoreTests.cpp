/*
 * Checks the counts of pages, highlights and notes that forgetCounts reports for a document, a
 * linked folder or an idea. Each test fills the store through the fixture's helpers, then compares
 * the result with a full ForgetCounts value. Items that should count are mixed with near misses,
 * so a rule that is too broad fails as surely as one that is too narrow.
 */
#include "Library/Highlights/MarginThreadFixture.h"
#include "Library/LibraryStoreThreads.h"
#include "Library/ProjectStoreSupport.h"
#include "Library/WrittenPageSupport.h"

using namespace lumera;
using namespace lumera::testing;
using lumera::fixture::citing;
using lumera::fixture::claude;
using lumera::fixture::said;
using lumera::fixture::you;
using Kind = MarginThread::Kind;

class ForgetCountsStoreTests : public ProjectStoreTest {
protected:
    QUuid doc = saved("Doc");
    // Serves as the control: something attached only to this document must stay out of the counts
    // for doc.
    QUuid other = saved("Other");

    QUuid page(const std::vector<QUuid>& from, std::optional<QString> path = std::nullopt) {
        Document made = writtenPage("Page", from, from, std::move(path));
        store->save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
        return made.id;
    }
    // Without cites the thread holds just the question; with it, an answer is added whose one
    // sentence cites that document, so a thread on one document can name another.
    void note(const QUuid& on, Kind kind, const std::optional<QUuid>& cites = std::nullopt) {
        MarginThread thread = fixture::thread(kind, {you("A question")}, on);
        if (cites) {
            MarginThread::Message answer = claude("");
            answer.sentences = {said("Cited.", {citing(*cites, 0, "words")})};
            thread.messages.push_back(answer);
        }
        saveMarginThread(*store, thread);
    }
    Highlight highlight(const QUuid& on, std::vector<SourceRef> sources = {},
                        std::optional<QString> folder = std::nullopt) {
        Highlight made;
        made.id = QUuid::createUuid();
        made.text = "words";
        made.documentID = on;
        made.documentTitle = "Doc";
        made.highlightedAt = time.now;
        made.sources = std::move(sources);
        made.folderPath = std::move(folder);
        // Moves the clock on so that successive highlights get different times.
        time.now.sinceReference += 1;
        return store->highlight(made).highlight;
    }
    // Puts ids in a fixed order by their text, so comparisons don't depend on the order in which
    // pages are returned.
    static std::vector<QUuid> sorted(std::vector<QUuid> ids) {
        std::sort(ids.begin(), ids.end(), [](const QUuid& a, const QUuid& b) {
            return JsonCoding::uuidText(a) < JsonCoding::uuidText(b);
        });
        return ids;
    }
};

TEST_F(ForgetCountsStoreTests, ADocumentCountsWhatRestsOnItAndTheNotesThatNameIt) {
    const QUuid first = page({doc});
    // Rests on doc only through first, so counting it requires following sources beyond one step.
    const QUuid second = page({first});
    page({other});
    highlight(doc);
    highlight(other, {passageSource(doc)});
    highlight(second);
    highlight(other);
    note(doc, Kind::ask);
    note(other, Kind::ask, doc);    // names the document through a citation
    note(other, Kind::change, doc); // a proposed edit carries no note
    note(other, Kind::ask);

    ForgetCounts counts = forgetCounts(*store, doc);
    counts.pages = sorted(counts.pages);
    // The three highlights are the one on doc, the one on other sourced from doc, and the one on
    // second.
    EXPECT_EQ(counts, (ForgetCounts{sorted({first, second}), 3, 2}));
    EXPECT_EQ(counts.line(), "2 pages, 3 highlights and 2 notes");

    // Forgetting a page never lists the page itself.
    EXPECT_EQ(forgetCounts(*store, first).pages, std::vector<QUuid>{second});
}

TEST_F(ForgetCountsStoreTests, ADocumentWithNothingOnItAndAHighlightCountNothing) {
    note(other, Kind::ask);
    EXPECT_EQ(forgetCounts(*store, doc), ForgetCounts{});
    EXPECT_EQ(forgetCounts(*store, doc).line(), std::nullopt);
    // These come after the empty checks on doc, and show that an idea scope stays at zero even
    // when the store has highlights and notes.
    highlight(doc);
    note(doc, Kind::ask);
    const ForgetCounts idea = store->withDatabase([](LibraryDatabase& database) {
        return forgetCounts(database, MemoryForget::Scope::idea(QUuid::createUuid()));
    });
    EXPECT_EQ(idea, ForgetCounts{});
}

TEST_F(ForgetCountsStoreTests, ALinkedFolderCountsItsPagesAndTheHighlightsTakenFromIt) {
    const QString location = "/home/reader/notes";
    const QUuid fromFolder = page({}, location);
    const QUuid resting = page({fromFolder});
    // Shares the folder's leading text but is a different folder, so a plain prefix match would
    // wrongly count it.
    page({}, "/home/reader/notes-old");
    highlight(other, {}, location);
    highlight(resting);
    // A subfolder's highlight is not counted: the total of 2 comes from the exact location and the
    // highlight on resting.
    highlight(other, {}, "/home/reader/notes/sub");
    note(other, Kind::ask, fromFolder);

    ForgetCounts counts = forgetCounts(*store, location);
    counts.pages = sorted(counts.pages);
    EXPECT_EQ(counts, (ForgetCounts{sorted({fromFolder, resting}), 2, 1}));
}
