#include "app/margin/MarginTestSupport.h"

namespace lumera::testing {
namespace {

using Kind = MarginThread::Kind;

class MarginPagesTest : public MarginModelTest {};

TEST_F(MarginPagesTest, AnAnswerBecomesAPageOnceAndThenOpensIt) {
    const MarginThread bare = thread(Kind::explain);
    margin->ledger().add(bare);
    margin->makePage(bare.id);
    EXPECT_TRUE(host.pagesSaved.empty()) << "nothing a page could be made of";

    const MarginThread asked = thread(Kind::ask, {MarginThread::Message::you(QStringLiteral("Why so?")),
                                                  claudeSays(QStringLiteral("Because.")),
                                                  MarginThread::Message::you(QStringLiteral("And then?"))});
    margin->ledger().add(asked);
    margin->makePage(asked.id);
    ASSERT_EQ(host.pagesSaved.size(), 1u);
    const auto& [answer, question, words] = host.pagesSaved.front();
    EXPECT_EQ(answer.sentences.front().text, QStringLiteral("Because."));
    EXPECT_EQ(question, QStringLiteral("And then?")) << "the reader's last message is the question";
    EXPECT_EQ(words, asked.range->quote);
    EXPECT_EQ(inMargin(asked.id)->pageID, std::optional(host.pageIDs.front()));
    const auto stored = storedThreads();
    const auto kept = std::find_if(stored.begin(), stored.end(), [&](const auto& t) { return t.id == asked.id; });
    ASSERT_NE(kept, stored.end());
    EXPECT_EQ(kept->pageID, std::optional(host.pageIDs.front())) << "the page is recorded on the thread";

    // A page the library still lists opens instead of being written again.
    margin->ledger().update(asked.id, [&](MarginThread& kept) { kept.pageID = doc.id; });
    host.summaries[doc.id] = LibrarySummary{};
    margin->makePage(asked.id);
    EXPECT_TRUE(waitFor([&] { return !host.opened.empty(); }));
    EXPECT_EQ(host.opened.front(), doc.id);
    EXPECT_EQ(host.pagesSaved.size(), 1u);
}

TEST_F(MarginPagesTest, WithoutAQuestionThePageAsksAboutTheWords) {
    const MarginThread explained = thread(Kind::explain, {claudeSays(QStringLiteral("It means this."))});
    margin->ledger().add(explained);
    margin->makePage(explained.id);
    ASSERT_EQ(host.pagesSaved.size(), 1u);
    EXPECT_EQ(std::get<1>(host.pagesSaved.front()), explained.range->quote);
}

TEST_F(MarginPagesTest, AFiledPageOpensInATabAndAPressWhileItIsWrittenFilesNoSecond) {
    const MarginThread asked = thread(Kind::ask, {MarginThread::Message::you(QStringLiteral("Why so?")),
                                                  claudeSays(QStringLiteral("Because."))});
    margin->ledger().add(asked);
    host.filesLater = true;
    host.nextPageID = doc.id; // a stored document stands in for the page
    margin->makePage(asked.id);
    margin->makePage(asked.id);
    ASSERT_EQ(host.filings.size(), 1u) << "the second press came while the first page was written";
    host.filings.front()(doc.id);
    EXPECT_EQ(inMargin(asked.id)->pageID, std::optional(doc.id));
    EXPECT_TRUE(waitFor([&] { return !host.opened.empty(); })) << "the new page opens in a tab";
    EXPECT_EQ(host.opened.front(), doc.id);
}

TEST_F(MarginPagesTest, APageThatCouldNotBeFiledCanBeMadeAgain) {
    const MarginThread asked = thread(Kind::ask, {MarginThread::Message::you(QStringLiteral("Why so?")),
                                                  claudeSays(QStringLiteral("Because."))});
    margin->ledger().add(asked);
    host.filesLater = true;
    margin->makePage(asked.id);
    ASSERT_EQ(host.filings.size(), 1u);
    host.filings.front()(std::nullopt);
    EXPECT_FALSE(inMargin(asked.id)->pageID);
    margin->makePage(asked.id);
    EXPECT_EQ(host.filings.size(), 2u) << "a failed filing leaves the way open to try again";
    EXPECT_TRUE(host.opened.empty());
}

} // namespace
} // namespace lumera::testing
