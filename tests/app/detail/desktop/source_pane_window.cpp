// A window showing the source pane on a written page of a scratch linked folder, for the
// accessibility test: the claim's badge, the cited lines with their change mark and the
// file's buttons must read over AT-SPI. A line "next" on standard input steps to the next
// claim; "Show in Files" prints the file it would show.

#include "detail/SourcePane.h"
#include "detail/SourcePaneHost.h"
#include "reader/ReaderSession.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>
#include <unistd.h>

using namespace lumera;

namespace {

const QString tideQuote = QStringLiteral("let tide = depth * 2;");

class PrintingHost : public SourcePaneHost {
public:
    // Answers at once with no entry, whatever the id, so the document behind the second claim's
    // passage is never found through this host.
    QFuture<std::optional<LibraryEntry>> entry(const QUuid&) override {
        return QtFuture::makeReadyFuture(std::optional<LibraryEntry>());
    }
    void openSource(const SourceRef& source) override {
        std::printf("open %s\n", qPrintable(source.location()));
    }
    void showInFiles(const QString& path) override { std::printf("files %s\n", qPrintable(path)); }
};

Block paragraph(const QString& id, const QString& text) {
    return Block{id, Block::Kind::paragraph(), {Run{text}}, {}, {}, {}};
}

// The two claims differ in the kind of their source: c1 cites a line of a file, c2 a passage of
// another document. Stepping from one to the other therefore changes what the pane has to show.
Document page(const QString& folder) {
    const QString said[] = {"Tides turn twice a day.", "The moon pulls the sea."};
    Document made;
    made.id = QUuid::createUuid();
    made.title = QStringLiteral("How tides work");
    made.source.kind = Source::Kind::research;
    made.blocks = {paragraph("p1", said[0]), paragraph("p2", said[1])};
    made.generated = GeneratedPage{};
    // The cited path src/tide.rs is relative to this folder, and main writes the file there.
    made.generated->path = folder;
    const SourceRef file = SourceRef::inFile("src/tide.rs", 20, 20, tideQuote,
                                             SourceRef::Check::passed(SourceRef::QuoteKind::code));
    const SourceRef passage =
        SourceRef::inPassage({"notes", QUuid::createUuid(), QStringLiteral("Notes"), "b2"},
                             "the moon", SourceRef::Check::passed(SourceRef::QuoteKind::doc));
    made.claims = std::vector<Claim>{
        Claim{"c1", Claim::Anchor::text("p1", 0, said[0].size()), false, {file}},
        Claim{"c2", Claim::Anchor::text("p2", 0, said[1].size()), false, {passage}}};
    return made;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString folder = scratch.filePath("project");
    // Opening a QFile for writing does not create missing directories, so src has to exist first.
    QDir().mkpath(folder + "/src");
    QFile file(folder + "/src/tide.rs");
    file.open(QIODevice::WriteOnly);
    for (int n = 1; n <= 40; ++n)
        file.write((n == 20 ? tideQuote : QStringLiteral("line %1").arg(n)).toUtf8() + '\n');
    // Closing flushes the buffered lines, so the file is complete before the pane is made.
    file.close();

    auto settings =
        std::make_shared<QSettings>(scratch.filePath("settings.ini"), QSettings::IniFormat);
    ReaderSession session(LibraryEntry{page(folder), 0, std::nullopt, std::nullopt}, 300,
                          ReaderClock::system(), ReaderSettings(settings));
    session.setPaneSize({800, 600});
    session.sourcePane().setFreshness(
        PageFreshness(true, std::nullopt, {{"c1", {PageFreshness::State::changed({20})}}}));
    PrintingHost host;
    SourcePane pane(session, &host);
    pane.setWindowTitle(QStringLiteral("Source pane window"));
    pane.resize(380, 760);
    // Steps once before the window shows, so a claim is on view from the start; each "next" then
    // takes the same step.
    session.sourcePane().stepClaim(1);
    pane.show();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        // Reads at most 63 bytes, so the zeroed array always ends in a null. One read makes at
        // most one step.
        const ssize_t got = ::read(STDIN_FILENO, line, sizeof line - 1);
        // At end of input the descriptor stays readable, and the notifier would fire without end
        // if it were left enabled.
        if (got <= 0) return input.setEnabled(false);
        if (QByteArray(line).startsWith("next")) session.sourcePane().stepClaim(1);
    });
    std::printf("ready\n");
    // Output to a pipe is held in a buffer, and exec() does not return while the window is open,
    // so "ready" would not arrive without the flush.
    std::fflush(stdout);
    return app.exec();
}
