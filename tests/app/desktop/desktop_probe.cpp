// The desktop layers of the application (single instance, hand-over, tray, global
// shortcuts, selection grab) with an app model that writes every call it receives, one
// line each, to the file named by LUMERA_PROBE_LOG. The out-of-process tests drive it
// under Xvfb and read the log.
#include "Platform/AppSupport.h"
#include "capture/CaptureModel.h"
#include "capture/Captured.h"
#include "platform/ActivationWatch.h"
#include "platform/SingleInstance.h"
#include "shell/DesktopHost.h"
#include "shell/DesktopShell.h"
#include "shell/MenuContent.h"
#include "shell/ShellCommands.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QCoroTask>

using namespace lumera;

namespace {

// The file is opened for appending and closed again on each call, so a line is on disk before the
// probe goes on and another process can read it at once. If the file can't be opened, the line is
// dropped.
void log(const QString& line) {
    QFile file(qEnvironmentVariable("LUMERA_PROBE_LOG"));
    if (file.open(QIODevice::Append))
        file.write(line.toUtf8() + '\n');
}

// Absent fields are left out, so a reader of the log can tell missing HTML from empty HTML. The
// compact form escapes line breaks, which keeps a text of several lines on one log line. The
// source URL is not written.
QString json(const Captured& captured) {
    QJsonObject object;
    if (captured.text)
        object["text"] = *captured.text;
    if (captured.html)
        object["html"] = *captured.html;
    if (captured.app)
        object["app"] = *captured.app;
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));
}

// Most actions do nothing but leave their name in the log. The shortcut labels and the last notice
// are also kept, because the shell can ask for them again.
class LoggingDesktopHost : public DesktopHost {
public:
    void start() override { log("start"); }
    void checkClaudeCode() override { log("checkClaudeCode"); }
    void saveTabs() override { log("saveTabs"); }
    void stopPrograms() override { log("stopPrograms"); }
    void stopAgentSocket() override { log("stopAgentSocket"); }
    void releaseImports() override { log("releaseImports"); }
    void showHub() override { log("showHub"); }
    void showLibrary() override { log("showLibrary"); }
    void showSettings() override { log("showSettings"); }
    void showSetup() override { log("showSetup"); }
    void showHighlights() override { log("showHighlights"); }
    void launchedInBackground() override { log("launchedInBackground"); }
    void readSelection() override {
        log("readSelection");
        // The grab finishes later, so "readSelection" comes first in the log and the "captured"
        // line follows once the result is in, with other lines possibly between them. Tying the
        // callback to the application object keeps it from running after that object is gone.
        QCoro::connect(Captured::grab(), qApp, [](const std::optional<Captured>& captured) {
            log(captured ? "captured " + json(*captured) : QStringLiteral("captured none"));
        });
    }
    bool resume() override {
        log("resume");
        // Reports that there was nothing to resume.
        return false;
    }
    void openFiles(const QList<QUrl>& files) override {
        QStringList paths;
        for (const QUrl& file : files)
            paths << file.toLocalFile();
        // Several files share one line, separated by "|", as in "openFiles /a.txt|/b.txt".
        log("openFiles " + paths.join(u'|'));
    }
    // Leaves no line in the log, so a test can't tell from it whether this was called.
    void readAhead(const QList<QUrl>&) override {}
    std::optional<QString> readText(const Captured& text) override {
        log("readText " + json(text));
        // Hands back no message for the caller to show.
        return std::nullopt;
    }
    void importFiles() override { log("importFiles"); }
    void importFolders() override { log("importFolders"); }
    void newProject() override { log("newProject"); }
    void closeTab() override { log("closeTab"); }
    void cycleTabs(int by) override { log(QString("cycleTabs %1").arg(by)); }
    void togglePalette() override { log("togglePalette"); }
    void toggleSidebar() override { log("toggleSidebar"); }
    void toggleCompanion() override { log("toggleCompanion"); }
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override { log("checkForUpdates"); }
    std::optional<QString> notice() const override { return lastNotice; }
    bool accessibilityTrusted() const override { return Captured::isTrusted(); }
    QString selectionShortcut() const override { return selection; }
    QString resumeShortcut() const override { return resumeLabel; }
    void report(const QString& text) override {
        // Stored as well as logged, so `notice` returns the latest report.
        lastNotice = text;
        log("notice " + text);
    }
    void setShortcuts(const QString& selectionText, const QString& resumeText) override {
        selection = selectionText;
        resumeLabel = resumeText;
        log("shortcuts " + selection + "|" + resumeLabel);
    }

private:
    std::optional<QString> lastNotice;
    QString selection, resumeLabel;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // Both names are set before anything looks up settings or data folders, since Qt builds those
    // paths from them. The probe thus has its own place under its own name.
    QApplication::setOrganizationName(QStringLiteral("Lumera"));
    QApplication::setApplicationName(QStringLiteral("Lumera Probe"));
    const QStringList arguments = app.arguments().mid(1);
    const QString support = AppSupport::directory();
    SingleInstance instance(support);
    // A returned code means this process has nothing more to do. It exits before a host exists, so
    // none of the host's lines come from it.
    if (auto code = DesktopShell::handOver(instance, support, arguments))
        return *code;
    // The commands and the shell are built on this object, so it is declared before them and
    // destroyed after them.
    LoggingDesktopHost desktop;
    const Commands commands = shellCommands(desktop);
    DesktopShell shell(desktop, commands, instance, MenuContent::symbol(QString(), Qt::darkGray));
    shell.launch(arguments);
    QObject::connect(&shell.tray().icon(), &QSystemTrayIcon::activated, [](QSystemTrayIcon::ActivationReason) {
        log("trayActivated");
    });
    // Where the tray put the icon, once it had time to embed it.
    QTimer::singleShot(1500, [&shell] {
        const QRect where = shell.tray().icon().geometry();
        // The first number is 1 if a system tray is available and 0 if not, followed by x, y,
        // width and height. The line is written even without a tray, so a test need not guess from
        // silence.
        log(QString("tray %1 %2 %3 %4 %5")
                .arg(QSystemTrayIcon::isSystemTrayAvailable())
                .arg(where.x())
                .arg(where.y())
                .arg(where.width())
                .arg(where.height()));
    });
    // For a look at the capture card on its floating panel.
    CaptureModel capture;
    if (qEnvironmentVariableIsSet("LUMERA_PROBE_CARD")) {
        Highlight shown;
        shown.text = qEnvironmentVariable("LUMERA_PROBE_CARD");
        shown.documentTitle = QStringLiteral("Notes on attention");
        shown.kind = Highlight::Kind::sentence;
        // The flag false asks for the floating panel instead of a card in the window.
        capture.show({CaptureModel::Highlighted{shown}}, false);
        // Keeps the card up for a minute, long enough to be looked at.
        capture.dismiss(std::chrono::minutes(1));
    }
    ActivationWatch::start([] { log("activated"); });
    // Written once launch and set-up are through, so a test can wait for this line before it acts.
    // The tray position comes later, as its timer needs the event loop.
    log("ready");
    return app.exec();
}
