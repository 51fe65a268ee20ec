/*
 * Drives a reader session against a fake model connection and checks what the session asks for,
 * stores and shows. Installing the fake replaces two hooks of ReaderMarking that belong to no
 * single session; opening a session then leads to a connection lookup and on to a recorded
 * request, which a test answers by calling the kept callback. The later tests send edits through
 * the session and follow them into the store, the shown document, the highlights and the
 * confirmation to send secrets. A real edit finishes only after accept has returned, so those
 * tests wait for a condition before they look at the result.
 */
#include "FakeReaderHost.h"
#include "ReaderTestSupport.h"
#include "reader/SectionSizes.h"

#include "Quiz/ModelError.h"
#include "reader/ReaderMarking.h"

#include <QFile>

namespace lumera::testing {
namespace {

// The model as the marking reaches it: requests are kept until the test answers them.
struct FakeClaude {
    // One request as it left the marking. A test plays success by passing a salience to the
    // callback and failure by passing an exception pointer, at any moment it likes, even after the
    // session was closed.
    struct Asked {
        Document document;
        QString model;
        bool confirmed = false;
        std::function<void(ReaderMarking::Outcome)> done;
    };
    std::vector<Asked> asked;
    bool connected = true;

    // Both hooks capture this object by pointer, so it must stay where it is until the destructor
    // has emptied them.
    void install() {
        ReaderMarking::setConnectionLookup(
            [this](bool confirmed, std::function<void(std::optional<ModelConnection>)> done) {
                // An empty optional stands for "no connection". As with a real connection below,
                // the callback runs before the lookup returns, so a test can check the outcome
                // right after opening a session.
                if (!connected)
                    return done(std::nullopt);
                // The path only has to fill the connection: the summarizer below records the
                // request and runs no program.
                const auto plain = ModelConnection::claudeCode(ClaudeCode{"/usr/bin/true"});
                done(confirmed ? plain.confirmingSecrets() : plain);
            });
        ReaderMarking::setSummarizer([this](const Document& document, const ModelConnection& connection,
                                            const QString& model,
                                            std::function<void(ReaderMarking::Outcome)> done) {
            // Only the connection made by confirmingSecrets has an inner one, so this test for
            // null tells a confirmed request from a plain one.
            asked.push_back({document, model, connection.confirmedInner() != nullptr, std::move(done)});
        });
    }
    // Without this the hooks would keep pointing at a destroyed fake, and a session of a later
    // test would call through it.
    ~FakeClaude() {
        ReaderMarking::setConnectionLookup({});
        ReaderMarking::setSummarizer({});
    }
};

class ReaderClaudeTest : public ReaderStoreTest {
protected:
    // The order of these members matters: the entry is made from the document and the host refers
    // to the base fixture's store, so each must come after what it uses.
    Document doc = blocksOf(3, 300);
    LibraryEntry entry = stored(doc);
    FakeReaderHost host{*store};
    FakeClaude claude;

    void SetUp() override {
        // The setting and the hooks must be in place before withHost runs, because the session
        // asks for its first summary during that call.
        settingsFile->setValue("readWithClaude", true);
        claude.install();
    }
    std::unique_ptr<ReaderSession> withHost() {
        auto session = open(doc.id);
        // The session gets a pointer to the fixture's member. A test's local session is destroyed
        // before the fixture, so the host outlives it.
        session->setHost(&host);
        return session;
    }
    // Builds a model's answer for the given plan. The plan passed in decides which text the answer
    // belongs to, which lets the edit test below hand back an answer for the old text.
    Salience written(const ReadingPlan& plan) {
        Salience salience = Salience::empty(plan, "claude-sonnet-5-5");
        salience.gist = QStringLiteral("What it says.");
        salience.takeaways = std::vector<Salience::Takeaway>{{"One", "s2"}};
        return salience;
    }
};

TEST_F(ReaderClaudeTest, OpeningAsksOnceAndTheSummaryIsStored) {
    auto session = withHost();
    ASSERT_EQ(claude.asked.size(), 1u);
    EXPECT_EQ(claude.asked[0].model, "claude-sonnet-5-5");
    EXPECT_TRUE(session->marking().summaryWaiting());
    // Until this call the summary counts as waiting. The answer is then both current in the
    // session and written to the stored document.
    claude.asked[0].done(written(session->plan()));
    EXPECT_FALSE(session->marking().summaryWaiting());
    ASSERT_TRUE(session->currentSalience());
    EXPECT_EQ(store->loadEntry(doc.id)->document.salience->gist, "What it says.");
    session->goToSection(1);
    EXPECT_EQ(claude.asked.size(), 1u) << "a summary for this text exists";
}

TEST_F(ReaderClaudeTest, NothingIsAskedWhenReadingWithClaudeIsOff) {
    settingsFile->setValue("readWithClaude", false);
    auto session = withHost();
    session->goToSection(1);
    EXPECT_TRUE(claude.asked.empty());
    EXPECT_FALSE(session->marking().markedAround());
}

// The second session opens while the first request is still unanswered. The keys being asked for
// are kept in ReaderMarking::asking(), outside any one session, so the second can find the request
// already under way.
TEST_F(ReaderClaudeTest, TwoTabsOnOneDocumentMakeOneRequest) {
    auto first = withHost();
    auto second = withHost();
    EXPECT_EQ(claude.asked.size(), 1u);
    // Ends the open request, so that no key is left in the shared set for the next test.
    claude.asked[0].done(written(first->plan()));
}

// The lookup answers during withHost, so the request has begun and ended by the time the session
// is returned: nothing waits, no failure is noted and the key is out of the shared set.
TEST_F(ReaderClaudeTest, WithoutAConnectionTheRequestEndsQuietly) {
    claude.connected = false;
    auto session = withHost();
    EXPECT_FALSE(session->marking().summaryWaiting());
    EXPECT_TRUE(session->marking().failed().empty());
    EXPECT_FALSE(ReaderMarking::asking().count(session->marking().key()));
}

// A SecretHeld answer puts the key into held() and tells the host once, with the document's id.
// While the key stays there, changing the section asks nothing.
TEST_F(ReaderClaudeTest, HeldCredentialsAreRecordedAndNotAskedAgain) {
    auto session = withHost();
    claude.asked[0].done(std::make_exception_ptr(SecretHeld({"API key"})));
    const QString key = session->marking().key();
    EXPECT_TRUE(session->marking().held().count(key));
    ASSERT_EQ(host.holds.size(), 1u);
    EXPECT_EQ(host.holds[0].second, doc.id);
    session->goToSection(1);
    EXPECT_EQ(claude.asked.size(), 1u);
    // Must come before askForSummary: it lifts the hold and also counts as the reader's
    // confirmation, which is why the second request goes out over the confirming connection.
    session->marking().forgetHeld();
    session->marking().askForSummary();
    ASSERT_EQ(claude.asked.size(), 2u) << "asked again once the reader confirms";
    EXPECT_TRUE(claude.asked[1].confirmed) << "and sent with the credentials this time";
}

TEST_F(ReaderClaudeTest, ClosingCancelsAndRecordsNoFailure) {
    auto session = withHost();
    const QString key = session->marking().key();
    // Copied out so that it can be called after close, the way a reply already on its way would
    // arrive.
    auto done = claude.asked[0].done;
    session->close();
    done(std::make_exception_ptr(SecretHeld({"API key"})));
    EXPECT_FALSE(ReaderMarking::asking().count(key));
    EXPECT_TRUE(session->marking().failed().empty());
}

TEST_F(ReaderClaudeTest, ASummaryReturningAfterAnEditKeepsTheHashOfTheTextSent) {
    auto session = withHost();
    // Taken before the edit, since the plan's own hash changes once the edit is stored.
    const QString sentHash = Salience::contentHashOf(session->plan());
    session->edits().accept([](Document& document, Date) {
        document.blocks.edit()[0] = paragraph("b1", prose("Changed", 300));
    });
    ASSERT_TRUE(waitFor([&] { return Salience::contentHashOf(session->plan()) != sentHash; }));
    EXPECT_EQ(session->contentHash(), Salience::contentHashOf(session->plan()))
        << "the kept hash follows the new plan";
    // Built from the unedited document, because that is the text the request carried. The answer
    // is kept on the item under its old hash, yet currentSalience gives nothing for it, as the
    // plan now has another hash.
    claude.asked[0].done(written(ReadingPlan(doc, sectionSizes, true)));
    ASSERT_TRUE(session->item().document.salience);
    EXPECT_EQ(session->item().document.salience->contentHash, sentHash);
    EXPECT_FALSE(session->currentSalience()) << "takeaways of the old text never show for the new";
}

TEST_F(ReaderClaudeTest, AnEditIsShownOnlyOnceStored) {
    auto session = withHost();
    // Block b1 holds words 0 to 299 and b2 starts at 300, so 305 is the sixth word of b2. Cut to
    // three words, b2 ends at 302, and the place is drawn back there; left at 305 it would point
    // into b3.
    session->go(305);
    bool stored = false;
    session->edits().accept(
        [](Document& document, Date) {
            document.blocks.edit()[1] = paragraph("b2", prose("Short", 3));
        },
        [&](bool ok) { stored = ok; });
    EXPECT_EQ(session->item().document.blocks, doc.blocks) << "not before the library holds it";
    ASSERT_TRUE(waitFor([&] { return stored; }));
    EXPECT_EQ(session->item().document.blocks[1].runs[0].text, prose("Short", 3));
    EXPECT_EQ(session->position(), 302) << "the last word of the shortened block";
    EXPECT_EQ(store->loadEntry(doc.id)->position, 302);
}

TEST_F(ReaderClaudeTest, AStoredEditMovesTheStoredHighlightsWithTheirWords) {
    const ReadingPlan plan(doc, sectionSizes, true);
    const auto third =
        std::find_if(plan.sentences.begin(), plan.sentences.end(),
                     [&](const auto& sentence) { return plan.text(sentence).startsWith("part3"); });
    // The iterator is dereferenced below, so a missing sentence has to stop the test here.
    ASSERT_NE(third, plan.sentences.end());
    Highlight kept;
    kept.id = QUuid::createUuid();
    kept.kind = Highlight::Kind::sentence;
    kept.text = plan.text(*third);
    kept.documentID = doc.id;
    kept.documentTitle = doc.title;
    kept.words = wordRange(plan, third->index);
    // Stored before the edit, because it is the library's copy of the highlight that has to move,
    // not one held by the session.
    store->highlight(kept);
    auto session = withHost();
    bool stored = false;
    session->edits().accept(
        [](Document& document, Date) {
            // Twenty words in front of everything raise the index of every old word by twenty: a
            // range starting at word 600 would start at 620.
            document.blocks.edit().insert(document.blocks.edit().begin(),
                                          paragraph("b9", prose("Inserted", 20)));
        },
        [&](bool ok) { stored = ok; });
    ASSERT_TRUE(waitFor([&] { return stored; }));
    const std::optional<WordRange> moved = store->highlight(kept.id)->words;
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->first, kept.words->first + 20);
    // Settling the old range against the edited plan must lead to the same words as the range now
    // in the store.
    EXPECT_EQ(*moved, *kept.words->settled(session->plan()));
    EXPECT_TRUE(host.announced.isEmpty());
}

TEST_F(ReaderClaudeTest, AnEditTheLibraryCouldNotStoreIsNotShown) {
    // A failing device: the library's folder is a plain file.
    QFile blocker(folder.filePath("blocker"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    auto failing = std::make_unique<LibraryStore>(folder.filePath("blocker/library.sqlite"));
    // Opening still works, and only saving the edit goes to the failing library. It is declared
    // before the session and therefore destroyed after it.
    host.library = failing.get();
    auto session = withHost();
    // An optional keeps "not answered yet" apart from "answered with false", which a bool starting
    // at false could not do.
    std::optional<bool> stored;
    session->edits().accept(
        [](Document& document, Date) {
            document.blocks.edit()[1] = paragraph("b2", prose("Short", 3));
        },
        [&](bool ok) { stored = ok; });
    ASSERT_TRUE(waitFor([&] { return stored.has_value(); }));
    EXPECT_FALSE(*stored);
    EXPECT_EQ(session->item().document.blocks, doc.blocks);
    ASSERT_EQ(host.announced.size(), 1u);
    EXPECT_TRUE(host.announced[0].startsWith("Couldn't save the edit: "));
}

TEST_F(ReaderClaudeTest, AnEditThatChangesNothingDoesNothing) {
    auto session = withHost();
    const int before = saves;
    // Starts at true, so the false below proves that the callback ran. It ran before accept
    // returned, since nothing is waited for.
    bool told = true;
    session->edits().accept([](Document&, Date) {}, [&](bool ok) { told = ok; });
    EXPECT_FALSE(told);
    EXPECT_EQ(saves, before);
}

TEST_F(ReaderClaudeTest, ARefusedUndoChangesNothingWhateverItLeftInTheCopy) {
    auto session = withHost();
    const int before = saves;
    bool told = true;
    const bool undone = session->edits().undo(
        [](Document& document, Date) {
            document.blocks.edit()[0] = paragraph("b1", prose("Half", 20));
            // The step works on a copy and says by its result whether to go on. It refuses after
            // changing the copy, so neither the shown nor the stored document may hold the word
            // "Half".
            return false;
        },
        [&](bool ok) { told = ok; });
    EXPECT_FALSE(undone);
    EXPECT_FALSE(told);
    // Runs what is queued, so that a save put off to the event loop would show up in the checks
    // that follow.
    QCoreApplication::processEvents();
    EXPECT_EQ(session->item().document.blocks, doc.blocks);
    EXPECT_EQ(store->loadEntry(doc.id)->document.blocks, doc.blocks);
    EXPECT_EQ(saves, before);
}

TEST_F(ReaderClaudeTest, AnEditThatChangesTheTextDropsTheConfirmationToSendSecrets) {
    LibraryEntry confirmed = entry;
    // This confirmation is kept with the stored document, so a newly opened session starts with
    // it.
    confirmed.document.secretsConfirmed = true;
    store->save(confirmed);
    auto session = withHost();
    ASSERT_TRUE(session->marking().secretsConfirmed());
    session->edits().accept([](Document& document, Date) {
        document.blocks.edit()[2] = paragraph("b3", prose("Token", 300));
    });
    ASSERT_TRUE(waitFor([&] { return !session->marking().secretsConfirmed(); }));
    // An absent value and a stored false both mean "not confirmed".
    EXPECT_FALSE(store->loadEntry(doc.id)->document.secretsConfirmed.value_or(false));
}

TEST_F(ReaderClaudeTest, AConfirmationGivenInTheMarginEndsWithAnEditToo) {
    auto session = withHost();
    claude.asked[0].done(std::make_exception_ptr(SecretHeld({"API key"})));
    // Here the confirmation comes from the session itself, not from the stored document as in the
    // test before.
    session->marking().forgetHeld();
    EXPECT_TRUE(session->marking().secretsConfirmed());
    session->edits().accept([](Document& document, Date) {
        document.blocks.edit()[2] = paragraph("b3", prose("Token", 300));
    });
    ASSERT_TRUE(waitFor([&] { return !session->marking().secretsConfirmed(); }))
        << "the reader confirmed the text as it was, not the edited one";
}

} // namespace
} // namespace lumera::testing
