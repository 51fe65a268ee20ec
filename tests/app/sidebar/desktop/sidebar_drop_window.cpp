// The sidebar in a window of its own on a scratch library, for drops from another program
// and drags of its own lines: project "Alpha" open, holding the folder "Essays", the folders
// One > Two > Three and the document "Essay". Writes to LUMERA_PROBE_LOG, once laid out,
// "row NAME X Y" for the centre of each line on screen, then "ready"; afterwards each action
// the sidebar asked of its host, one a line, "notice SENTENCE" for a refusal, "folded N" for
// the folded folders, "dragging" while a drag of a line runs, "over NAME" for the line a drag
// is over, and "line NAME DEPTH" for every line of the tree as it stands.

#include "../LibraryHost.h"
#include "sidebar/Sidebar.h"
#include "sidebar/SidebarTreeModel.h"
#include "sidebar/SidebarTreeView.h"

#include "../../../support/ProbeLog.h"

#include <QApplication>
#include <QDrag>
#include <QTimer>

using namespace lumera;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    test::LibraryHost host;
    const Date day = Date::fromUnixSeconds(1'700'000'000);
    const Project alpha = host.store->createProject("Alpha", 0, day);
    host.store->createFolder("Essays", alpha.id, std::nullopt, day);
    const ProjectFolder one = host.store->createFolder("One", alpha.id, std::nullopt, day);
    const ProjectFolder two = host.store->createFolder("Two", alpha.id, one.id, day);
    host.store->createFolder("Three", alpha.id, two.id, day);
    host.addDocument("Essay", alpha.id);
    host.open = {alpha.id};
    host.reload();

    Sidebar sidebar(host);
    sidebar.setWindowTitle(QStringLiteral("sidebar drops"));
    sidebar.setGeometry(0, 0, 280, 600);
    sidebar.show();

    const QString logPath = qEnvironmentVariable("LUMERA_PROBE_LOG");
    const auto write = [&](const QStringList& lines) { test::writeProbeLog(logPath, lines); };
    QStringList opening;
    QTimer::singleShot(800, &sidebar, [&] {
        SidebarTreeView* tree = sidebar.tree();
        const SidebarTreeModel& model = tree->treeModel();
        for (int row = 0; row < model.rowCount(); ++row) {
            const QPoint centre =
                tree->viewport()->mapToGlobal(tree->visualRect(model.index(row)).center());
            opening << QStringLiteral("row %1 %2 %3").arg(model.line(row).title).arg(centre.x()).arg(centre.y());
        }
        opening << QStringLiteral("ready");
        write(opening);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &sidebar, [&] {
        if (opening.isEmpty()) return;
        SidebarTreeView* tree = sidebar.tree();
        const SidebarTreeModel& model = tree->treeModel();
        QStringList now = opening + host.calls;
        for (const QString& notice : host.notices) now << QStringLiteral("notice ") + notice;
        now << QStringLiteral("folded %1").arg(host.folded.size());
        if (tree->findChild<QDrag*>()) now << QStringLiteral("dragging");
        const int over = tree->pointerState().targetedRow;
        if (over >= 0 && over < model.rowCount()) now << QStringLiteral("over ") + model.line(over).title;
        for (int row = 0; row < model.rowCount(); ++row)
            now << QStringLiteral("line %1 %2").arg(model.line(row).title).arg(model.line(row).depth);
        write(now);
    });
    poll.start(100);
    return application.exec();
}
