// The project page, as the window shows it with its rows and choice bar, in a window of its own on a scratch library:
// project "Essays" holding the folder "Archive" and the documents Alpha to Echo. Writes to
// LUMERA_PROBE_LOG, every tenth of a second once laid out: "row TITLE X Y" for the centre of
// each row, "button TITLE X Y" for each button of the bar on screen, "chosen" with the
// chosen titles in page order, "question" with the bar's question while it asks, and
// "deleted" with the titles deleted, in the order they went.

#include "../LibraryPage.h"
#include "project/PageChoiceBar.h"
#include "project/PageRowsView.h"
#include "project/ProjectPageView.h"
#include "style/FloatingStrip.h"

#include "../../../support/ProbeLog.h"

#include <QApplication>
#include <QTimer>
#include <memory>

using namespace lumera;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    test::LibraryPage page;
    page.addFolder("Archive");
    QHash<QUuid, QString> titles;
    for (const char* title : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
        titles.insert(page.addDocument(title), title);
    page.reload();

    std::unique_ptr<ProjectPageView> shown(ProjectPageView::whole(page, page.project, std::nullopt));
    ProjectPageView& view = *shown;
    auto* rowsView = static_cast<PageRowsView*>(view.rowsView());
    auto* bar = static_cast<PageChoiceBar*>(view.choiceBar());
    view.setWindowTitle(QStringLiteral("project rows"));
    view.setGeometry(0, 0, 900, 600);
    view.show();

    const QString logPath = qEnvironmentVariable("LUMERA_PROBE_LOG");
    bool ready = false;
    QTimer::singleShot(800, &view, [&] { ready = true; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &view, [&] {
        if (!ready) return;
        QStringList lines;
        PageRowList* list = rowsView->list();
        const PageRowsModel& rows = rowsView->rowsModel();
        QStringList chosen;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QPoint centre = list->viewport()->mapToGlobal(list->visualRect(rows.index(row)).center());
            const QString title = rows.row(row)->title();
            lines << QStringLiteral("row %1 %2 %3").arg(title).arg(centre.x()).arg(centre.y());
            if (page.choice.chosen.contains(rows.row(row)->id())) chosen << title;
        }
        for (ReaderButton* button : bar->findChildren<ReaderButton*>())
            if (button->isVisible()) {
                const QPoint centre = button->mapToGlobal(button->rect().center());
                lines << QStringLiteral("button %1 %2 %3").arg(button->title()).arg(centre.x()).arg(centre.y());
            }
        lines << QStringLiteral("chosen %1").arg(chosen.join(','));
        if (bar->asking() && bar->isVisible())
            lines << QStringLiteral("question %1").arg(bar->question());
        QStringList deleted;
        for (const QUuid& id : page.deleted) deleted << titles.value(id, QStringLiteral("folder"));
        lines << QStringLiteral("deleted %1").arg(deleted.join(','));
        lines << QStringLiteral("ready");
        test::writeProbeLog(logPath, lines);
    });
    poll.start(100);
    return application.exec();
}
