// The highlights page beside the head of a written page whose sources changed, in a window
// of their own on a scratch library, for a screen reader and the pointer. Writes to
// LUMERA_PROBE_LOG, once laid out, "row WORDS X Y" for the words of each highlight on screen,
// "forget WORDS X Y" for its forget button and "claim X Y" for the first changed claim, then
// "ready"; afterwards what the page and the head asked for, one a line.

#include "../DetailLibrary.h"
#include "detail/ChangedClaims.h"
#include "detail/DocumentHead.h"
#include "detail/HighlightsPage.h"
#include "detail/HighlightsPageDelegate.h"
#include "detail/HighlightsPageModel.h"
#include "reader/ReaderSession.h"
#include "style/Pressable.h"

#include "../../../support/ProbeLog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QListView>
#include <QSettings>
#include <QTimer>

using namespace lumera;

namespace {

// A host whose actions are written down as well as done.
class LoggedLibrary : public test::DetailLibrary {
public:
    // Entries are only ever added, so each poll writes the requests in the order they came.
    QStringList calls;
    void openHighlight(const Highlight& highlight) override { calls << "open " + highlight.text; }
    // The words are looked up before the base class forgets the highlight, while its id can still
    // be matched in highlights(). An id that matches none adds no line, yet the call is still
    // passed on.
    void forgetHighlight(const QUuid& highlight) override {
        for (const auto& kept : highlights())
            if (kept.id == highlight) calls << "forget " + kept.text;
        DetailLibrary::forgetHighlight(highlight);
    }
};

// Builds two paragraphs with one claim each: for i = 1 that is block b1, "Step 1 changed its
// flags.", and claim c1 citing ci/step1.sh. main refers to c1 by that id when it marks a source as
// changed, so the two have to stay in step.
Document writtenPage() {
    Document page;
    page.id = QUuid::createUuid();
    page.title = QStringLiteral("Why the build broke");
    page.source.kind = Source::Kind::research;
    page.generated = GeneratedPage{};
    page.generated->question = QStringLiteral("What broke the nightly build?");
    std::vector<Claim> claims;
    for (int i = 1; i <= 2; ++i) {
        const QString id = QStringLiteral("b%1").arg(i);
        const QString said = QStringLiteral("Step %1 changed its flags.").arg(i);
        page.blocks.push_back(Block{id, Block::Kind::paragraph(), {Run{said}}, {}, {}, {}});
        // The anchor runs from 0 to the length of the text, so the claim covers its whole
        // paragraph.
        claims.push_back(Claim{QStringLiteral("c%1").arg(i), Claim::Anchor::text(id, 0, said.size()), false,
                               {SourceRef::inFile(QStringLiteral("ci/step%1.sh").arg(i), 3, 4, "flags",
                                                  SourceRef::Check::passed(SourceRef::QuoteKind::code))}});
    }
    page.claims = std::move(claims);
    return page;
}

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    LoggedLibrary library;
    const QUuid notes = library.addDocument("Notes");
    const QUuid gone = library.addDocument("Old notes");
    // The three highlights have times 100 apart, so an order by time has no ties.
    library.addHighlight(notes, "Notes", "Tides turn twice a day", 1'715'000'300, QStringLiteral("Worth checking"));
    library.addHighlight(notes, "Notes", "The moon pulls the sea", 1'715'000'200);
    library.addHighlight(gone, "Old notes", "Storms raise the water", 1'715'000'100);
    // The highlight in this document was added while it still existed. The delete goes to the
    // store directly, and the library is reloaded after it.
    library.store->deleteDocument(gone);
    const Document page = writtenPage();
    // The page has to be in the store before the session is built, because the result of
    // loadEntry(page.id) is dereferenced there.
    library.store->save(LibraryEntry{page, 0, std::nullopt, std::nullopt});
    library.reload();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Detail window"));
    auto* row = new QHBoxLayout(&window);
    auto* highlights = new HighlightsPage(library, &window);
    // Stretch 3 against the head's 2 gives this page roughly 720 of the window's 1200, less
    // margins and spacing.
    row->addWidget(highlights, 3);
    QSettings::setDefaultFormat(QSettings::IniFormat);
    // The settings file lies in the scratch library's folder, which keeps the reader's settings
    // apart from the user's own.
    auto settings = std::make_shared<QSettings>(library.folder.filePath("settings.ini"), QSettings::IniFormat);
    ReaderSession session(*library.store->loadEntry(page.id), 300, ReaderClock::system(), ReaderSettings(settings));
    PageFreshness freshness(true, std::nullopt);
    freshness.setStates(QStringLiteral("c1"), {PageFreshness::State::changed({3})});
    session.sourcePane().setFreshness(freshness);
    auto* head = new DocumentHead(session, &library, {}, &window);
    row->addWidget(head, 2, Qt::AlignTop);
    window.setGeometry(0, 0, 1200, 700);
    window.show();

    const QString logPath = qEnvironmentVariable("LUMERA_PROBE_LOG");
    // This and the callbacks below hold main's locals by reference, which works because they run
    // inside exec(), before any of those locals is gone.
    const auto write = [&](const QStringList& lines) { test::writeProbeLog(logPath, lines); };
    // Empty until the page has been measured; the poll takes that as its sign to wait.
    QStringList opening;
    QObject::connect(&session.sourcePane(), &SourcePaneModel::changed, &window,
                     [&](SourcePaneModel::Field field) {
                         // A change that leaves no claim shown is not logged, and the check also
                         // guards the dereference on the next line.
                         if (field == SourcePaneModel::Field::shownClaim && session.sourcePane().shownClaim())
                             library.calls << "claim " + *session.sourcePane().shownClaim();
                     });
    // Row rectangles and screen positions mean something only once the window is shown and laid
    // out, hence the delay.
    QTimer::singleShot(800, &window, [&] {
        QListView* list = highlights->list();
        HighlightsModel& model = highlights->model();
        // Row 0 is left out. Every later row must hold a highlight, since the result of
        // highlight() is dereferenced.
        for (int i = 1; i < model.rowCount(); ++i) {
            const QRect rect = list->visualRect(model.index(i));
            const QRect column = highlights->delegate()->column();
            // visualRect is in viewport coordinates, so points are mapped through the viewport and
            // not the list. With the column's left at 40 and the row's top at 120, the point is
            // (70, 136) before mapping.
            const QPoint words = list->viewport()->mapToGlobal(QPoint(column.left() + 30, rect.top() + 16));
            const QPoint forget = list->viewport()->mapToGlobal(highlights->delegate()->forgetButton(rect).center());
            const QString text = model.highlight(model.index(i))->text;
            opening << QStringLiteral("row %1 %2 %3").arg(text).arg(words.x()).arg(words.y());
            opening << QStringLiteral("forget %1 %2 %3").arg(text).arg(forget.x()).arg(forget.y());
        }
        // Without a changed claim in the head the "claim" line is simply missing; "ready" still
        // follows.
        if (auto* changed = head->changedClaims())
            if (auto* first = changed->findChild<Pressable*>(QStringLiteral("ChangedClaim"))) {
                const QPoint at = first->mapToGlobal(first->rect().center());
                opening << QStringLiteral("claim %1 %2").arg(at.x()).arg(at.y());
            }
        opening << QStringLiteral("ready");
        write(opening);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        if (opening.isEmpty()) return;
        // Built afresh from the opening lines on each tick, so button lines appear only while
        // their buttons are visible and do not pile up.
        QStringList now = opening + library.calls;
        // The forget question's buttons, while one shows.
        for (auto* button : highlights->findChildren<QWidget*>())
            if (button->isVisible() && (button->accessibleName() == "Forget" || button->accessibleName() == "Cancel")) {
                const QPoint at = button->mapToGlobal(button->rect().center());
                now << QStringLiteral("button %1 %2 %3").arg(button->accessibleName()).arg(at.x()).arg(at.y());
            }
        write(now);
    });
    poll.start(100);
    return application.exec();
}
