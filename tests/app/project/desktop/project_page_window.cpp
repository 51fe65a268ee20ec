// The project page in a window of its own on a scratch library, for drops from another
// program: project "Alpha" holding the folder "Essays" and one document. Shows the page of
// the project, or of "Essays" when started with "folder". Writes to LUMERA_PROBE_LOG, once
// laid out, "page X Y" for a point of the page on screen, then "ready"; afterwards "veil"
// and the veil's heading whenever the veil shows, and each action the page asked of its
// host, one a line.

#include "../LibraryPageHost.h"
#include "project/DropVeil.h"
#include "project/ProjectPageView.h"

#include "../../../support/ProbeLog.h"

#include <QApplication>
#include <QTimer>

using namespace lumera;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const bool onFolder = argc > 1 && QString::fromLocal8Bit(argv[1]) == QLatin1String("folder");
    test::LibraryPageHost host;
    const Date day = Date::fromUnixSeconds(1'700'000'000);
    const Project alpha = host.store->createProject("Alpha", 0, day);
    const ProjectFolder essays = host.store->createFolder("Essays", alpha.id, std::nullopt, day);
    host.addDocument("On reading slowly", alpha.id);
    host.reload();
    host.show(alpha.id, onFolder ? std::optional<QUuid>(essays.id) : std::nullopt);

    ProjectPageView page(host, alpha.id, onFolder ? std::optional<QUuid>(essays.id) : std::nullopt);
    page.setWindowTitle(QStringLiteral("project page drops"));
    page.setGeometry(0, 0, 900, 600);
    page.show();

    const QString logPath = qEnvironmentVariable("LUMERA_PROBE_LOG");
    const auto write = [&](const QStringList& lines) { test::writeProbeLog(logPath, lines); };
    QStringList opening;
    QStringList seen;
    QTimer::singleShot(800, &page, [&] {
        const QPoint inside = page.viewport()->mapToGlobal(QPoint(450, 400));
        opening << QStringLiteral("page %1 %2").arg(inside.x()).arg(inside.y()) << QStringLiteral("ready");
        write(opening);
    });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &page, [&] {
        if (page.veil()->shown() && !seen.contains("veil " + page.veil()->heading()))
            seen << "veil " + page.veil()->heading();
        if (!opening.isEmpty()) write(opening + seen + host.calls);
    });
    poll.start(50);
    return application.exec();
}
