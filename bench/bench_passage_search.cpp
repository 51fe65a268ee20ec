// Passage search on a library of 10,000 documents of real text: runs of the paragraphs of the
// documentation Debian packages install, its licences and the fixtures, a reader's questions
// asked of them. Each question is searched as Claude's library tools search (the whole
// library, 80 hits, ranking and widening) beside its peer: the one statement the question
// needs, the FTS5 match of the question's own words ranked by BM25 with the hits' text and
// documents, run in the sqlite3 shell on the same library file and timed from outside it
// (the statement written to the shell's input until its answer comes back). The two take
// turns, and a question's figure is the median of its pairs' ratios; the shell's own timer
// checks the outside timing of the peer. Then the backfill of 1,000 documents on a copy.
// Goal: each question within 2x its statement.
//   bench_passage_search [QUESTION [PAIRS]]   (a QUESTION is timed alone, for a profile)
// With LUMERA_BENCH_HITS=FILE each question's hits are written to FILE, one line each (passage,
// coverage, match), so that a change of the search can be checked to find what it found.

#include "BenchRealText.h"
#include "BenchSupport.h"
#include "Library/LibraryStore.h"
#include "Library/Store/LibraryDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

using namespace lumera;
using Timer = std::chrono::steady_clock;
using Value = SQLiteDatabase::Value;

namespace {

constexpr int passageDocuments = 10000;
constexpr int limit = 80;

double millisecondsSince(Timer::time_point start) {
    return std::chrono::duration<double, std::milli>(Timer::now() - start).count();
}

// The support folder of the library, made once in the system's temporary folder and kept.
QString realPassagesLibrary(int documents) {
    const QString folder = QDir::tempPath() + QStringLiteral("/lumera-bench-real-passages-%1").arg(documents);
    if (QFile::exists(folder + QStringLiteral("/library.sqlite"))) return folder;
    std::fprintf(stderr, "making a library of %d documents of real text once, in %s\n", documents,
                 qPrintable(folder));
    const QString making = folder + QStringLiteral(".making");
    QDir(making).removeRecursively();
    QDir().mkpath(making);
    {
        const std::vector<Document> made = bench::realPassageDocuments(documents);
        LibraryDatabase database(making + QStringLiteral("/library.sqlite"));
        database.connection().execute("PRAGMA synchronous = OFF");
        for (const Document& document : made)
            database.save(LibraryEntry{document, 0, std::nullopt, std::nullopt}, std::nullopt);
        // A reader's library is written a document at a time and checkpointed between, so its
        // log stays short: settled so before anything is timed.
        database.connection().execute("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    QDir().rename(making, folder);
    return folder;
}

// The sqlite3 shell on a library file, kept running on pipes of its own; each statement is
// timed from its writing to the shell's input until the shell says it is done.
class Shell {
public:
    explicit Shell(const QString& file) {
        int input[2], output[2];
        if (::pipe(input) != 0 || ::pipe(output) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            ::dup2(input[0], 0);
            ::dup2(output[1], 1);
            ::close(input[1]);
            ::close(output[0]);
            const QByteArray path = QFile::encodeName(file);
            ::execlp("sqlite3", "sqlite3", "-readonly", path.constData(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(input[0]);
        ::close(output[1]);
        in_ = input[1];
        out_ = output[0];
        send(".timer on\n");
    }
    ~Shell() {
        if (in_ >= 0) ::close(in_);
        if (out_ >= 0) ::close(out_);
        if (child_ > 0) ::waitpid(child_, nullptr, 0);
    }

    struct Timed {
        double outside = 0; // ms from writing the statement to its end coming back
        double own = 0;     // the shell's own timer, ms (to the millisecond)
        QString error;
    };
    // Runs `statement`, its rows written to nowhere.
    Timed run(const QString& statement) {
        const QByteArray done = "done " + QByteArray::number(++runs_);
        const QByteArray input = ".once /dev/null\n" + statement.toUtf8() + "\nSELECT '" + done + "';\n";
        Timed timed;
        const auto start = Timer::now();
        send(input);
        QByteArray lastTimer;
        while (true) {
            int end;
            while ((end = pending_.indexOf('\n')) < 0) {
                char buffer[4096];
                const ssize_t read = ::read(out_, buffer, sizeof buffer);
                if (read <= 0) {
                    timed.error = QStringLiteral("the shell ended");
                    return timed;
                }
                pending_.append(buffer, int(read));
            }
            const QByteArray line = pending_.left(end).trimmed();
            pending_.remove(0, end + 1);
            if (line == done) {
                timed.outside = millisecondsSince(start);
                timed.own = lastTimer.split(' ').value(3).toDouble() * 1000;
                return timed;
            }
            // The statement's timer line is the last before the end; the end's own comes after it.
            if (line.startsWith("Run Time:")) lastTimer = line;
        }
    }

private:
    void send(const QByteArray& bytes) {
        for (qsizetype sent = 0; sent < bytes.size();) {
            const ssize_t wrote = ::write(in_, bytes.constData() + sent, std::size_t(bytes.size() - sent));
            if (wrote <= 0) return;
            sent += wrote;
        }
    }

    pid_t child_ = -1;
    int in_ = -1, out_ = -1;
    QByteArray pending_;
    qint64 runs_ = 0;
};

// The one statement a question needs: the match of its words ranked by BM25 with the
// library's column weights, cut to the hits on the index alone, then the hits' text and
// documents. (FTS5's own ORDER BY rank sorts every match in full, and came out slower than
// the search around it on common words.)
QString bareStatement(const QString& fts) {
    QString quoted = fts;
    quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QStringLiteral("SELECT passages.id, documents.id, documents.title, passages.block, passages.heading, "
                          "content.c1 FROM (SELECT rowid AS id, bm25(passages_fts, 0.4, 1.0) AS rank FROM passages_fts "
                          "WHERE passages_fts MATCH '%1' ORDER BY rank LIMIT %2) AS found CROSS JOIN passages ON passages.id = found.id "
                          "CROSS JOIN documents ON documents.key = passages.document_key "
                          "CROSS JOIN passages_fts_content AS content ON content.id = found.id ORDER BY found.rank;")
        .arg(quoted)
        .arg(limit);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    // Searched on a copy, which the store may write to as it opens; the shell reads the same copy.
    QTemporaryDir searched;
    const QString file = searched.filePath(QStringLiteral("library.sqlite"));
    QFile::copy(realPassagesLibrary(passageDocuments) + QStringLiteral("/library.sqlite"), file);
    auto store = LibraryStore::inDirectory(searched.path());
    store->open(); // the timings below leave out opening the file
    const auto [documents, passages] = store->withDatabase([](LibraryDatabase& database) {
        const auto count = [&](const char* sql) {
            return database.connection()
                .first<std::int64_t>(sql, {}, [](const SQLiteDatabase::Row& row) { return std::optional(row.integer(0)); })
                .value_or(0);
        };
        return std::pair{count("SELECT count(*) FROM documents"), count("SELECT count(*) FROM passages")};
    });
    std::printf("library: %lld documents, %lld passages, of real text (/usr/share/doc, licences, fixtures)\n",
                (long long)documents, (long long)passages);

    // Questions as a reader asks them of such a library: common and rare words, stop words
    // around them, a contraction, phrases alone and beside words.
    const QStringList set = {
        "what does the license say about patents?",
        "how do I report a bug",
        "where did I read about unicode normalization",
        "how is compression related to memory and speed",
        "\"free software foundation\"",
        "\"regular expression\" syntax in perl",
        "the maintainer's upstream changes",
        "why segfault",
        "thread safety of the library",
        "what did the authors mean by warranty of merchantability",
        "timeout of network connections in the configuration",
        "summarize installation instructions",
    };
    const QStringList asked = argc > 1 ? QStringList{QString::fromLocal8Bit(argv[1])} : set;
    const Calendar utc{"UTC", "en_US"};
    // The first pair reads the index from the file and is left out; the later ones are a
    // library in use.
    const int pairs = argc > 2 ? std::max(2, std::atoi(argv[2])) : argc > 1 ? 201 : 31;
    Shell shell(file);
    QFile hitsFile(qEnvironmentVariable("LUMERA_BENCH_HITS"));
    if (!hitsFile.fileName().isEmpty()) hitsFile.open(QIODevice::WriteOnly | QIODevice::Truncate);
    std::vector<double> figures;
    double worstGap = 0;
    std::printf("each question: its search and its statement in the shell in %d alternating pairs, the median of "
                "the pairs' ratios\n",
                pairs - 1);
    for (const QString& question : asked) {
        const auto query = PassageSearch::query(question, systemNow(), utc);
        if (!query) continue;
        const QString statement = bareStatement(query->fts);
        std::vector<double> ratios, searches, bares, owns;
        std::size_t hits = 0;
        QString error, ended;
        for (int pair = 0; pair < pairs; ++pair) {
            const auto start = Timer::now();
            const auto result = store->searchPassages(question, PassageSearch::Scope::library, limit, systemNow(), utc);
            const double search = millisecondsSince(start);
            hits = result ? result->hits.size() : 0;
            if (pair == 0 && hitsFile.isOpen()) {
                QByteArray lines = "# " + question.toUtf8() + '\n';
                for (const PassageHit& hit : result ? result->hits : std::vector<PassageHit>{})
                    lines += QByteArray::number(hit.id) + ' ' + QByteArray::number(hit.coverage) + ' ' +
                             QByteArray::number(hit.match, 'g', 17) + '\n';
                hitsFile.write(lines);
            }
            if (result && result->query.fts != query->fts) ended = result->query.fts;
            const Shell::Timed bare = shell.run(statement);
            if (!bare.error.isEmpty()) error = bare.error;
            if (pair == 0) continue;
            searches.push_back(search);
            bares.push_back(bare.outside);
            owns.push_back(bare.own);
            ratios.push_back(search / bare.outside);
        }
        const double ratio = bench::median(ratios);
        figures.push_back(ratio);
        const double outside = bench::median(bares), own = bench::median(owns);
        worstGap = std::max(worstGap, outside > 0 ? std::abs(outside - own) / outside : 0);
        std::printf("  %-58s search %7.2f ms, statement %7.2f ms (shell's timer %6.1f ms), %2zu hits: %5.2fx "
                    "(goal within 2x)%s\n",
                    qPrintable(question.left(58)), bench::median(searches), outside, own, hits, ratio,
                    error.isEmpty() ? "" : qPrintable(QStringLiteral(" [") + error + QLatin1Char(']')));
        std::printf("    matching %s%s\n", qPrintable(query->fts),
                    ended.isEmpty() ? "" : qPrintable(QStringLiteral(", widened to ") + ended));
    }
    if (figures.empty()) return 1;
    std::vector<double> sorted = figures;
    std::sort(sorted.begin(), sorted.end());
    const auto within = std::count_if(figures.begin(), figures.end(), [](double r) { return r <= 2; });
    std::printf("search against its statement: median %.2fx (%.2f-%.2f), %lld of %lld within 2x; the statement "
                "timed from outside and by the shell's timer differ by at most %.0f %%\n",
                sorted[sorted.size() / 2], sorted.front(), sorted.back(), (long long)within,
                (long long)figures.size(), worstGap * 100);
    if (argc > 1) return 0;

    // The backfill rewrites part of the index: timed on a copy, so every run searches the same one.
    store.reset();
    QTemporaryDir scratch;
    QFile::copy(file, scratch.filePath(QStringLiteral("library.sqlite")));
    auto copy = LibraryStore::inDirectory(scratch.path());
    copy->open();
    const int backfilled = std::min<int>(int(documents), 1000);
    copy->withDatabase([&](LibraryDatabase& database) {
        database.connection().write([&] {
            database.connection().run(
                "DELETE FROM passages WHERE document_key IN (SELECT key FROM documents ORDER BY key LIMIT ?)",
                {Value::integer(backfilled)});
            database.connection().run("UPDATE documents SET passages_state = 0 WHERE key IN "
                                      "(SELECT key FROM documents ORDER BY key LIMIT ?)",
                                      {Value::integer(backfilled)});
        });
    });
    const auto start = Timer::now();
    const PassageIndexProgress progress = copy->backfillPassages(backfilled);
    std::printf("backfill of %d documents: %.2f s (target < 10 s); %lld of %lld indexed\n", backfilled,
                millisecondsSince(start) / 1000, (long long)progress.indexed, (long long)progress.total);
    return 0;
}
