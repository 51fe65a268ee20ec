// The two store reads a start waits for before the window has anything, on a library of
// 100,000 short documents: the library list (summaries) and the projects read whole. Each is
// timed on its own connection, median of 7 after one read to warm the file's pages.
//   bench_store_reads           prints the figures
//   bench_store_reads --dump F [D]  also writes every field of both reads to F, to compare
//                                   builds, optionally on the support folder D instead

#include "BenchLibrary.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

using namespace lumera;

namespace {

// Sets the size of the generated library and is also the figure both result lines print. With
// --dump and a folder D it plays no part in the size, so the rows and projects in brackets are the
// counts to trust there.
constexpr int documents = 100000;
constexpr int rounds = 7;

// The first read is left out of the times; the next seven are sorted out by their median, so one
// slow round does not move the result. The callables in main assign to a vector that still holds
// the round before, so letting go of those old rows is timed as well.
template <class F> double medianMilliseconds(F&& read) {
    read();
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        read();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return bench::median(times);
}

// Seventeen significant digits tell any two different doubles apart, so dates that differ only in
// their last bit still differ in the dump: 0.1 comes out as 0.10000000000000001. A missing date is
// "-", which no number prints as.
QString dateText(const std::optional<Date>& date) {
    return date ? QString::number(date->sinceReference, 'g', 17) : QStringLiteral("-");
}

// Rows are written in the order the reads returned them, so a change of order shows up as a
// difference too. Fields are parted by single spaces and titles are not escaped: the file is meant
// to be compared whole, not split back into fields.
void dump(const QString& path, const std::vector<LibrarySummary>& summaries,
          const std::vector<Project>& projects) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
    QTextStream out(&file);
    // Missing values get a mark of their own, "-" for text and -1 for the partial field, so that
    // an absent value does not look like a stored zero.
    for (const LibrarySummary& s : summaries) {
        out << s.id.toString() << ' ' << s.title << ' ' << int(s.source.kind) << ' '
            << s.source.app.value_or(QStringLiteral("-")) << ' '
            << (s.source.url ? s.source.url->toString() : QStringLiteral("-")) << ' '
            << (s.source.partial ? int(*s.source.partial) : -1) << ' ' << dateText(s.createdAt)
            << ' ' << s.wordCount << ' ' << s.tokenCount << ' ' << s.position << ' ' << s.wordsRead
            << ' ' << dateText(s.lastOpenedAt) << ' ' << dateText(s.finishedAt) << ' '
            << s.hasSectionPlan << ' ' << s.blocksHash << ' ' << dateText(s.read.importedAt) << ' '
            << dateText(s.read.savedAt) << ' ' << dateText(s.read.openedAt) << ' '
            << dateText(s.read.skimmedAt) << ' ' << dateText(s.read.readAt) << ' '
            << dateText(s.read.lastAt) << ' ' << s.notes << '\n';
    }
    for (const Project& p : projects) {
        out << "project " << p.id.toString() << ' ' << p.name << ' ' << p.dot << ' '
            << dateText(p.createdAt) << '\n';
        for (const ProjectFolder& f : p.folders)
            out << "folder " << f.id.toString() << ' ' << f.name << ' '
                << (f.parentID ? f.parentID->toString() : QStringLiteral("-")) << ' '
                << dateText(f.createdAt) << '\n';
        // A source without a document ID is taken to be a folder, and its path is written in the
        // ID's place.
        for (const ProjectSource& s : p.sources)
            out << "source " << s.id.toString() << ' '
                << (s.documentID() ? s.documentID()->toString() : s.folder()->path) << ' '
                << s.title << ' ' << dateText(s.addedAt) << ' '
                << (s.folderID ? s.folderID->toString() : QStringLiteral("-")) << '\n';
        for (const ProjectPage& page : p.pages)
            out << "page " << page.id.toString() << ' ' << page.documentID.toString() << ' '
                << (page.parentID ? page.parentID->toString() : QStringLiteral("-")) << ' '
                << dateText(page.addedAt) << ' '
                << (page.folderID ? page.folderID->toString() : QStringLiteral("-")) << '\n';
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool dumping = argc >= 3 && QByteArray(argv[1]) == "--dump";
    // D counts only when it is the last of exactly three arguments after the program's name;
    // otherwise the generated library is used.
    const QString large =
        dumping && argc == 4 ? QString::fromLocal8Bit(argv[3]) : bench::largeLibrary(documents);
    // The reads run on a copy in this folder, not on the library itself. It is declared before the
    // database so that the database is destroyed first, and only then is the folder removed from
    // under it.
    QTemporaryDir scratch;
    if (!bench::copiedLibrary(large, scratch.path())) return 1;
    LibraryDatabase database(scratch.filePath(QStringLiteral("library.sqlite")));
    std::vector<LibrarySummary> summaries;
    std::vector<Project> projects;
    // The vectors live outside the callables, so the last round's rows remain for the counts and
    // the dump without another read.
    const double listed = medianMilliseconds([&] { summaries = database.summaries(); });
    const double filed = medianMilliseconds([&] { projects = database.projects(); });
    std::printf("library list read, %d documents: median %.1f ms (%zu rows)\n", documents, listed,
                summaries.size());
    std::printf("projects read, %d documents filed: median %.1f ms (%zu projects)\n", documents,
                filed, projects.size());
    // Written after both timings, so formatting and file output are in neither figure.
    if (dumping) dump(QString::fromLocal8Bit(argv[2]), summaries, projects);
    return 0;
}
