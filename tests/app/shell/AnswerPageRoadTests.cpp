// A margin answer made into a page through the whole application: the margin files it,
// the hub opens it, the source pane steps through its claims and the forget takes it along.

#include "AppTestSupport.h"
#include "Library/LibraryStoreThreads.h"
#include "Library/Projects/Project.h"
#include "Quiz/AnswerPage.h"
#include "forgetting/ForgettingModel.h"
#include "hub/HubModel.h"
#include "hub/ReadingTab.h"
#include "margin/MarginThreads.h"
#include "projects/ProjectsModel.h"

namespace lumera::testing {
namespace {

constexpr auto answerPageQuote = "the marsh floods and drains";

class AnswerPageRoad : public AppTest {
protected:
    ReadingTab* tabOf(const QUuid& document) {
        ReadingTab* found = nullptr;
        settle([&] { return (found = app->hub().model().tab(document).get()) != nullptr; });
        return found;
    }
    ReadingTab* opened(const Document& document) {
        wait(app->model().opening().open(*app->model().store().loadEntry(document.id), true));
        ReadingTab* tab = tabOf(document.id);
        if (tab) tab->margin().loadIfNeeded();
        return tab;
    }
    // The source of the cases' answers, in the library.
    Document saltMarsh() {
        const Document source = pasted("Salt marsh", "What happens next is the tide: the marsh floods and drains.");
        wait(app->model().library().add(source));
        return source;
    }
    // A thread on the document's first words, answered with one sentence citing its only block.
    MarginThread answeredIn(const Document& document) {
        MarginThread made;
        made.id = QUuid::createUuid();
        made.documentID = document.id;
        made.kind = MarginThread::Kind::ask;
        made.createdAt = Date{3000};
        MarginThread::Message answer;
        answer.id = QUuid::createUuid();
        answer.who = MarginThread::Message::Who::claude;
        MarginThread::Citation cited;
        cited.document = document.id;
        cited.title = document.title;
        cited.block = 0;
        cited.quote = QString::fromLatin1(answerPageQuote);
        answer.sentences = {{QStringLiteral("The tide floods the marsh and leaves it."), {cited}}};
        made.messages = {MarginThread::Message::you(QStringLiteral("What does the tide do?")), answer};
        return made;
    }
    // Makes the thread's page from the document's tab; the page's own tab once it opened.
    // The thread is stored first, as one answered earlier, and comes in with the margin.
    ReadingTab* makePage(ReadingTab& tab, const MarginThread& thread) {
        saveMarginThread(app->model().store(), thread);
        tab.margin().reload();
        if (!settle([&] { return tab.margin().ledger().thread(thread.id) != nullptr; })) return nullptr;
        tab.margin().makePage(thread.id);
        std::optional<QUuid> page;
        settle([&] {
            const auto* kept = tab.margin().ledger().thread(thread.id);
            return kept && (page = kept->pageID) && app->hub().model().tab(*page) != nullptr;
        });
        return page ? tabOf(*page) : nullptr;
    }
};

TEST_F(AnswerPageRoad, AnAnswerBecomesAPageBesideItsSourceThatOpensAndCitesTheBlock) {
    const Document source = saltMarsh();
    ReadingTab* asked = opened(source);
    ASSERT_TRUE(asked);
    const MarginThread thread = answeredIn(source);
    ReadingTab* page = makePage(*asked, thread);
    ASSERT_TRUE(page) << "the new page opens in a tab of its own";

    const Document& written = page->item().document;
    EXPECT_EQ(written.title, QStringLiteral("What does the tide do?"));
    ASSERT_TRUE(written.generated);
    EXPECT_EQ(written.generated->format, AnswerPage::answerFormat);
    // Named by the model's display name, as the reader chose it.
    EXPECT_EQ(written.generated->provider, QStringLiteral("Claude Code · Claude Sonnet 5.5"));
    EXPECT_EQ(written.generated->model, QStringLiteral("claude-sonnet-5-5"));
    EXPECT_EQ(written.source.app, std::optional<QString>("Claude Code · Claude Sonnet 5.5"));
    QStringList texts;
    for (const Block& block : written.blocks) texts << block.text();
    EXPECT_EQ(texts, (QStringList{"The answer", "The tide floods the marsh and leaves it.", "Asked from",
                                  "", "Salt marsh"}));
    ASSERT_TRUE(written.claims);
    ASSERT_EQ(written.claims->size(), 1u);
    const SourceRef& cites = written.claims->front().sources.at(0);
    ASSERT_TRUE(cites.passage);
    EXPECT_EQ(cites.passage->document, std::optional(source.id));
    EXPECT_EQ(cites.passage->block, QStringLiteral("b1"));
    EXPECT_TRUE(cites.check.passedKind());

    // Filed under its source in the source's project, and kept on the thread in the store.
    const auto home = Project::home(source.id, app->model().projects().projects());
    ASSERT_TRUE(home);
    const auto row = std::find_if(home->pages.begin(), home->pages.end(),
                                  [&](const ProjectPage& each) { return each.documentID == written.id; });
    ASSERT_NE(row, home->pages.end());
    EXPECT_EQ(row->parentID, home->parentRow(source.id));
    ASSERT_TRUE(settle([&] { return asked->margin().ledger().writesIdle(); }));
    const auto stored = marginThreads(app->model().store(), source.id);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().pageID, std::optional(written.id)) << "the page is the thread's after a restart";

    // The source pane steps to the claim, marked as sourced, and opens the cited block.
    SourcePaneModel& pane = page->session().sourcePane();
    ASSERT_TRUE(page->session().citations());
    EXPECT_EQ(pane.citationMark(written.claims->front()), SourcePaneModel::CitationMark::sourced);
    pane.stepClaim(1);
    EXPECT_EQ(pane.shownClaim(), std::optional<QString>("c1"));
    ASSERT_TRUE(pane.shownSource());
    wait(app->model().pages().openSource(*pane.shownSource()));
    EXPECT_EQ(app->hub().model().currentTab().get(), asked) << "the source comes forward";

    // Asked again, the thread opens the page it has and writes no second one.
    const auto before = app->model().store().summaries().size();
    asked->margin().makePage(thread.id);
    ASSERT_TRUE(settle([&] { return app->hub().model().currentTab().get() == page; }));
    EXPECT_EQ(app->model().store().summaries().size(), before);
}

// An answer citing the lines of a linked folder's file beside the document: the document's
// blocks do not hold the quote, so the page never shows the claim as sourced by one of them.
TEST_F(AnswerPageRoad, AFolderFilesLinesAreNotTakenForABlockOfTheDocument) {
    const Document source = saltMarsh();
    ReadingTab* asked = opened(source);
    ASSERT_TRUE(asked);
    MarginThread thread = answeredIn(source);
    MarginThread::Citation& cited = thread.messages.back().sentences.front().citations.front();
    cited.title = QStringLiteral("tides.md, lines 3 to 4");
    cited.quote = QStringLiteral("the moon pulls the water twice a day");
    cited.file = FolderLines{folder.path(), QStringLiteral("tides.md"), 3, 4};
    ReadingTab* page = makePage(*asked, thread);
    ASSERT_TRUE(page);

    const Document& written = page->item().document;
    ASSERT_TRUE(written.claims);
    ASSERT_EQ(written.claims->size(), 1u);
    const Claim& claim = written.claims->front();
    ASSERT_EQ(claim.sources.size(), 1u);
    ASSERT_TRUE(claim.sources.front().passage);
    EXPECT_EQ(claim.sources.front().passage->block, QString()) << "no block of the document is named";
    EXPECT_EQ(claim.sources.front().quote, cited.quote);
    EXPECT_EQ(claim.standing(), Claim::Standing::failed);
    EXPECT_EQ(claim.failure(), std::optional<QString>("No such passage in this document"));
    EXPECT_NE(page->session().sourcePane().citationMark(claim), SourcePaneModel::CitationMark::sourced);
}

// The page's source was imported from a file that changed since: the page says which claim
// cites it, with the lines the detail column shows.
TEST_F(AnswerPageRoad, AChangedSourceFileFlagsTheClaimsThatCiteIt) {
    const QString file = folder.filePath(QStringLiteral("marsh.md"));
    const auto writeFile = [&](const QByteArray& text) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(text);
    };
    writeFile("What happens next is the tide: the marsh floods and drains.\n");
    Document source = pasted("marsh", "What happens next is the tide: the marsh floods and drains.");
    source.source.kind = Source::Kind::file;
    source.source.url = QUrl::fromLocalFile(file);
    source.source.record = SourceRecord::file(file, Date{});
    wait(app->model().library().add(source));
    ReadingTab* asked = opened(source);
    ASSERT_TRUE(asked);
    ReadingTab* page = makePage(*asked, answeredIn(source));
    ASSERT_TRUE(page);
    const QUuid pageID = page->item().document.id;
    ASSERT_TRUE(settle([&] { return page->session().sourcePane().freshness().has_value(); }));
    EXPECT_TRUE(page->session().sourcePane().freshness()->flagged().empty());

    writeFile("The tide has gone out for good.\n");
    const Document written = page->item().document;
    ASSERT_EQ(app->hub().model().currentTab().get(), page);
    app->hub().closeTab();
    ASSERT_TRUE(settle([&] { return app->hub().model().tab(pageID) == nullptr; }));
    page = opened(written);
    ASSERT_TRUE(page);
    ASSERT_TRUE(settle([&] {
        const auto& freshness = page->session().sourcePane().freshness();
        return freshness && !freshness->flagged().empty();
    }));
    const PageFreshness& freshness = *page->session().sourcePane().freshness();
    EXPECT_EQ(freshness.flagged(), QStringList{"c1"});
    EXPECT_EQ(freshness.line(), QStringLiteral("marsh.md changed · 1 claim cites it"));
    EXPECT_EQ(freshness.changedSince(), QStringLiteral("Changed since import"));
    const auto& claim = page->item().document.claims->front();
    EXPECT_EQ(page->session().sourcePane().citationMark(claim), SourcePaneModel::CitationMark::changed);
}

// A source deleted from the library leaves the page, which says so when it opens next.
TEST_F(AnswerPageRoad, ADeletedSourceIsNamedRemovedOnThePage) {
    const Document source = saltMarsh();
    ReadingTab* asked = opened(source);
    ASSERT_TRUE(asked);
    ReadingTab* page = makePage(*asked, answeredIn(source));
    ASSERT_TRUE(page);
    const Document written = page->item().document;
    app->hub().closeTab();
    ASSERT_TRUE(settle([&] { return app->hub().model().tab(written.id) == nullptr; }));

    wait(app->model().forgetting().deleteDocument(source.id));
    ASSERT_TRUE(app->model().store().loadEntry(written.id)) << "deleting the source keeps its pages";
    page = opened(written);
    ASSERT_TRUE(page);
    ASSERT_TRUE(settle([&] { return page->session().sourcePane().freshness().has_value(); }));
    const PageFreshness& freshness = *page->session().sourcePane().freshness();
    EXPECT_EQ(freshness.line(), QStringLiteral("No cited file changed · Salt marsh removed"));
    EXPECT_TRUE(freshness.flagged().empty()) << "a removed document is named, not flagged";
}

// The thread keeps its page over a restart: the next start's margin offers to open it.
TEST_F(AnswerPageRoad, AfterARestartTheThreadStillOpensItsPage) {
    const Document source = saltMarsh();
    ReadingTab* asked = opened(source);
    ASSERT_TRUE(asked);
    const MarginThread thread = answeredIn(source);
    ReadingTab* page = makePage(*asked, thread);
    ASSERT_TRUE(page);
    const QUuid pageID = page->item().document.id;
    ASSERT_TRUE(settle([&] { return asked->margin().ledger().writesIdle(); }));
    app->desktop().saveTabs();
    app.reset();

    app = std::make_unique<LumeraApp>(folder.path());
    wait(app->model().start());
    asked = opened(source);
    ASSERT_TRUE(asked);
    const MarginThread* kept = nullptr;
    ASSERT_TRUE(settle([&] { return (kept = asked->margin().ledger().thread(thread.id)) != nullptr; }));
    EXPECT_EQ(kept->pageID, std::optional(pageID));
    asked->margin().makePage(thread.id);
    ASSERT_TRUE(settle([&] { return app->hub().model().tab(pageID) != nullptr; }));
    EXPECT_EQ(app->model().store().summaries().size(), 2u) << "the page opened, none was written again";
}

// Forgetting the source takes its answer pages along: their tabs close and nothing of them
// stays in the store.
TEST_F(AnswerPageRoad, ForgettingTheSourceTakesItsAnswerPagesAlong) {
    const Document source = saltMarsh();
    const Document kept = pasted("Heron", "Herons wait in the shallows for the water to go.");
    wait(app->model().library().add(kept));
    ReadingTab* asked = opened(source);
    ASSERT_TRUE(asked);
    ReadingTab* page = makePage(*asked, answeredIn(source));
    ASSERT_TRUE(page);
    const QUuid pageID = page->item().document.id;

    wait(app->model().forgetting().forget(source.id));
    ASSERT_TRUE(settle([&] { return !app->model().forgetting().forgetting(); }));
    EXPECT_FALSE(app->hub().model().tab(pageID));
    EXPECT_FALSE(app->hub().model().tab(source.id));
    EXPECT_FALSE(app->model().store().loadEntry(pageID));
    EXPECT_TRUE(marginThreads(app->model().store(), source.id).empty());
    QStringList titles;
    for (const auto& row : app->model().library().items()) titles << row.title;
    EXPECT_EQ(titles, QStringList{"Heron"});
    EXPECT_TRUE(app->model().store().loadEntry(kept.id));
}

} // namespace
} // namespace lumera::testing
