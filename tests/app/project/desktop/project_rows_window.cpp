// The project page's rows and choice bar in a window of their own on a scratch library:
// project "Essays" holding the folder "Archive" and the documents Alpha to Echo. Writes to
// LUMERA_PROBE_LOG, every tenth of a second once laid out: "row TITLE X Y" for the centre of
// each row, "button TITLE X Y" for each button of the bar on screen, "chosen" with the
// chosen titles in page order, "question" with the bar's question while it asks, and
// "deleted" with the titles deleted, in the order they went.

#include "../LibraryPage.h"
#include "project/PageChoiceBar.h"
#include "project/PageRowsPane.h"
#include "project/PageRowsView.h"
#include "style/FloatingStrip.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

using namespace lumera;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    test::LibraryPage page;
    page.addFolder("Archive");
    QHash<QUuid, QString> titles;
    for (const char* title : {"Alpha", "Bravo", "Charlie", "Delta", "Echo"})
        titles.insert(page.addDocument(title), title);
    page.reload();

    PageRowsPane pane(page);
    pane.setWindowTitle(QStringLiteral("project rows"));
    pane.setGeometry(0, 0, 900, 600);
    pane.show();

    const QString logPath = qEnvironmentVariable("LUMERA_PROBE_LOG");
    bool ready = false;
    QTimer::singleShot(800, &pane, [&] { ready = true; });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &pane, [&] {
        if (!ready) return;
        QStringList lines;
        PageRowList* list = pane.rows()->list();
        const PageRowsModel& rows = pane.rows()->rowsModel();
        QStringList chosen;
        for (int row = 0; row < rows.rowCount(); ++row) {
            const QPoint centre = list->viewport()->mapToGlobal(list->visualRect(rows.index(row)).center());
            const QString title = rows.row(row)->title();
            lines << QStringLiteral("row %1 %2 %3").arg(title).arg(centre.x()).arg(centre.y());
            if (page.choice.chosen.contains(rows.row(row)->id())) chosen << title;
        }
        for (ReaderButton* button : pane.bar()->findChildren<ReaderButton*>())
            if (button->isVisible()) {
                const QPoint centre = button->mapToGlobal(button->rect().center());
                lines << QStringLiteral("button %1 %2 %3").arg(button->title()).arg(centre.x()).arg(centre.y());
            }
        lines << QStringLiteral("chosen %1").arg(chosen.join(','));
        if (pane.bar()->asking() && pane.bar()->isVisible())
            lines << QStringLiteral("question %1").arg(pane.bar()->question());
        QStringList deleted;
        for (const QUuid& id : page.deleted) deleted << titles.value(id, QStringLiteral("folder"));
        lines << QStringLiteral("deleted %1").arg(deleted.join(','));
        lines << QStringLiteral("ready");
        QFile log(logPath);
        if (log.open(QIODevice::WriteOnly | QIODevice::Truncate)) log.write((lines.join('\n') + '\n').toUtf8());
    });
    poll.start(100);
    return application.exec();
}
