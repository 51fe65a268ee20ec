// Checking and walking a linked folder of 5,000 files (target: under 1 s), and the credential
// scan over 10 MB of mixed text (goal: 100 MB/s or more, as every text is scanned before it
// is sent). Prints the figures.

#include "Pages/Folders/FolderCheck.h"
#include "Pages/Folders/FolderWalk.h"
#include "Pages/Folders/SecretScan.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace lumera;

namespace {

// The figures here must agree with the text printed in main: 50 folders of 104 numbered files make
// 5,200, and the 50 nested ignore files with the one at the root bring that to 5,251. Keep the
// total above 5,000, or the check and the limited walk would no longer meet their limit.
constexpr int folderCount = 50;
constexpr int filesPerFolder = 104; // 5,200 readable files: the check stops at 5,000
constexpr qsizetype scanBytes = 10 * 1000 * 1000;

// Runs the work once, with no repeats to smooth the figure. The steady clock cannot jump when the
// system time is adjusted.
double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Processor time of this thread: on a busy machine wall time also counts other programs.
double cpuMillisecondsOf(const std::function<void()>& work) {
    timespec start{}, end{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &start);
    work();
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &end);
    // Seconds and nanoseconds are subtracted apart, and the nanosecond part may be negative: from
    // 1.9 s to 2.1 s gives 1000 - 800 = 200 ms.
    return double(end.tv_sec - start.tv_sec) * 1e3 + double(end.tv_nsec - start.tv_nsec) / 1e6;
}

// Creates no folders and reports no failure: if the parent folder is missing, the file is simply
// not made. Callers therefore call mkpath first. The file is flushed and closed as it goes out of
// scope.
void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// Folders of notes and code with ignore files at two levels, build output, a credential
// folder and files the rules skip, as a working project folder has them.
void makeFolder(const QString& root) {
    // By gitignore rules, *.log and build/ hold at every depth, so this one file covers each
    // area's skip.log and build/out.o, while /dist holds at the root alone.
    write(root + "/.gitignore", "*.log\nbuild/\n/dist\n!keep.log\n");
    const char* const extensions[] = {"md", "txt", "py", "cpp", "json", "log"};
    for (int f = 0; f < folderCount; ++f) {
        const QString folder = root + QString("/area%1/notes").arg(f);
        // mkpath makes the missing parents too, so this also creates the notes folder that the
        // writes below need.
        QDir().mkpath(folder + "/build");
        QDir().mkpath(folder + "/node_modules/pkg");
        write(folder + "/node_modules/pkg/index.js", "x");
        write(folder + "/build/out.o", "x");
        write(folder + "/.gitignore", "*.tmp\n!important.tmp\nscratch/**\n");
        // The remainder picks among the first five extensions, none of which an ignore pattern
        // names. Of 104 files, md, txt, py and cpp get 21 each and json 20, every one 260 bytes
        // long.
        for (int n = 0; n < filesPerFolder; ++n)
            write(folder + QString("/File %1.%2").arg(n).arg(extensions[n % 5]),
                  QByteArray("line of text\n").repeated(20));
        // skip.log is matched by the root's ignore file and skip.tmp by this folder's own, so both
        // levels have to be applied.
        write(folder + "/skip.log", "x");
        write(folder + "/skip.tmp", "x");
    }
    QDir().mkpath(root + "/.ssh");
    write(root + "/.ssh/id_ed25519", "x");
}

// Prose, code and configuration lines with a credential now and then.
QString mixedText() {
    const char* const lines[] = {
        "The reading list for this week covers three chapters on river trade and harvests.",
        "    for (int i = 0; i < count; ++i) { total += values[i] * weight; }",
        "database:\n  host: db.internal\n  port: 5432\n  user: reader",
        "def load(path):\n    with open(path) as f:\n        return json.load(f)",
        "See https://example.org/docs/guide?section=3 for the longer version of this note.",
        "Résumé: naïve café owners in Zürich sell 12 kinds of bread — ½ price on Sundays.",
        "password_hint = 'ask the admin'  # not a secret",
        "export PATH=$HOME/.local/bin:$PATH",
    };
    // Joined at run time, so no whole credential stands in this source. The repeats set the
    // lengths: 16 characters after the first prefix, 36 after the second and a password of 8.
    const QString planted[] = {
        "aws_access_key_id = AKIA" + QString("Q7").repeated(8),
        "token: ghp_" + QString("aB3").repeated(12),
        "url = postgres://app:" + QString("pw").repeated(4) + "@db/prod",
    };
    QString text;
    // The loop tests the size before it appends, so the text can run over by one line and one
    // planted credential. The extra 200 covers that without a reallocation.
    text.reserve(scanBytes + 200);
    for (int i = 0; text.size() < scanBytes; ++i) {
        text += QString::fromUtf8(lines[i % std::size(lines)]);
        text += u'\n';
        if (i % 5000 == 4999) text += planted[(i / 5000) % std::size(planted)] + u'\n';
    }
    return text;
}

} // namespace

int main() {
    QTemporaryDir temporary;
    makeFolder(temporary.path());

    FolderSource linked;
    const double checkMs = millisecondsOf([&] { linked = FolderCheck::attach(temporary.path()); });
    std::printf(
        "check before linking, 5,000 of 5,251 files: %.1f ms (files %lld; target 1000 ms)\n",
        checkMs, static_cast<long long>(linked.files));
    FolderWalk limited;
    const double walkMs =
        millisecondsOf([&] { limited = FolderWalk::walk(temporary.path(), 5000); });
    FolderWalk whole;
    const double wholeMs = millisecondsOf([&] { whole = FolderWalk::walk(temporary.path()); });
    std::printf("walk, stopping at 5,000 files: %.1f ms (%zu files, stopped %s)\n", walkMs,
                limited.files.size(), limited.stopped ? "yes" : "no");
    std::printf("walk, whole folder: %.1f ms (%zu files, %lld ignored, %zu denied)\n", wholeMs,
                whole.files.size(), static_cast<long long>(whole.ignored), whole.denied.size());

    const QString text = mixedText();
    std::vector<SecretScan::Hit> hits;
    // Run outside the timing, with its result dropped, so that one-time setup does not count
    // against the scan.
    SecretScan::hits(QStringLiteral("warm up: compile the detectors"));
    double scanCpuMs = 0;
    // One scan gives both figures: wall time around processor time. scanCpuMs is set inside the
    // call, so it may be read only after this statement.
    const double scanMs = millisecondsOf(
        [&] { scanCpuMs = cpuMillisecondsOf([&] { hits = SecretScan::hits(text); }); });
    // The generator counts UTF-16 units, but the rate is in UTF-8 bytes, where letters such as é
    // take two, so this comes out a little above 10. The conversion is not timed.
    const double megabytes = double(text.toUtf8().size()) / 1e6;
    std::printf("secret scan: %.1f MB in %.1f ms = %.1f MB/s; processor time %.1f ms = %.1f MB/s "
                "(%zu hits; goal at least 100 MB/s)\n",
                megabytes, scanMs, megabytes / (scanMs / 1000.0), scanCpuMs,
                megabytes / (scanCpuMs / 1000.0), hits.size());
    // Targets are only printed: a slow run also ends with 0.
    return 0;
}
