// Freshness of a written page with 200 claims citing 50 files of a linked folder of 5,000
// files, first and repeated (goal: under 100 ms repeated), and the citation check of a page
// of 10,000 words. Prints the figures.

#include "BenchSupport.h"
#include "Model/SourceRecord.h"
#include "Pages/Citations/CitationCheck.h"
#include "Pages/Citations/CitationFreshness.h"
#include "Reading/SourceLines.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>

using namespace lumera;

namespace {

// 50 folders of 100 files make the 5,000, and 50 cited files with 4 claims each make the 200. The
// printed lines spell these totals out as text, so a change here needs one there.
constexpr int folders = 50;
constexpr int filesPerFolder = 100;
constexpr int citedFiles = 50;
constexpr int claimsPerFile = 4;
constexpr int linesPerFile = 60;

double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

QByteArray fileText(int file, int edit) {
    QByteArray bytes;
    for (int line = 1; line <= linesPerFile; ++line)
        bytes += "    value_" + QByteArray::number(file) + "_" + QByteArray::number(line) +
                 " = compute(" + QByteArray::number(line * edit) + "); // step\n";
    return bytes;
}

void write(const QString& path, const QByteArray& bytes) {
    // WriteOnly empties a file that exists, so a second write replaces the whole text. The file
    // closes on return, before anyone reads it back.
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

// File 123 is d23/f2.cpp, from 123 % 50 and 123 / 50. The cited files, 0 to 49, are therefore each
// the f0.cpp of a folder of their own.
QString cited(int file) { return QStringLiteral("d%1/f%2.cpp").arg(file % folders).arg(file / folders); }

// Reads the files back from disk, so they must be written before this is called.
std::vector<Claim> page(const QString& root) {
    std::vector<Claim> claims;
    for (int file = 0; file < citedFiles; ++file) {
        const QString path = cited(file);
        QFile read(root + u'/' + path);
        read.open(QIODevice::ReadOnly);
        const QStringList lines = SourceLines::split(read.readAll());
        const SourceRecord record = *SourceRecord::file(root + u'/' + path, Date{});
        for (int n = 0; n < claimsPerFile; ++n) {
            const qint64 from = 5 + n * 12, to = from + 2;
            // Turns the inclusive lines into a half-open range: 5 to 7 becomes indexes 4 up to but
            // not including 7, three lines. The middle one, without its indent, is the quote.
            std::vector<QString> snapshot(lines.begin() + (from - 1), lines.begin() + to);
            SourceRef source = SourceRef::inFile(path, from, to, snapshot[1].trimmed(),
                                                 SourceRef::Check::passed(SourceRef::QuoteKind::code),
                                                 CitedFile{record, snapshot, 1, std::nullopt});
            claims.push_back(Claim{QStringLiteral("c%1").arg(claims.size() + 1),
                                   Claim::Anchor::text("b1", 0, 1), false, {source}});
        }
    }
    return claims;
}

void freshness() {
    QTemporaryDir temporary;
    const QString root = temporary.path();
    for (int folder = 0; folder < folders; ++folder) {
        QDir().mkpath(root + QStringLiteral("/d%1").arg(folder));
        for (int file = 0; file < filesPerFolder; ++file)
            write(root + u'/' + cited(folder + file * folders), fileText(folder + file * folders, 1));
    }
    // Taken before the edits below, so the snapshots and records hold the old text.
    const std::vector<Claim> claims = page(root);
    PageFreshness result;
    const double unchanged = bench::bestSeconds([&] { result = CitationFreshness::check(claims, root); }) * 1e3;
    std::printf("freshness, 200 claims over 50 of 5,000 files, none changed: %.2f ms\n", unchanged);

    // Every cited file edited: each is read, hashed and its cited lines compared.
    for (int file = 0; file < citedFiles; ++file) {
        write(root + u'/' + cited(file), "// a new first line\n" + fileText(file, file % 2 ? 2 : 1));
        QFile touched(root + u'/' + cited(file));
        // ReadWrite keeps the bytes just written, where WriteOnly would empty the file again.
        touched.open(QIODevice::ReadWrite);
        // A minute ahead, so the time differs from the recorded one even if the file system keeps
        // coarse times.
        touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime);
    }
    // Timed once and before the repeated runs, since only one check can be the first after the
    // edit.
    const double first = millisecondsOf([&] { result = CitationFreshness::check(claims, root); });
    const double repeated = bench::bestSeconds([&] { result = CitationFreshness::check(claims, root); }) * 1e3;
    std::printf("freshness, every cited file edited: first %.2f ms, repeated %.2f ms (goal < 100 ms); %s\n",
                first, repeated, result.line().toUtf8().constData());
}

void citationCheck() {
    QTemporaryDir temporary;
    const QString root = temporary.path();
    std::map<QString, CitationCheck::FileRecord> records;
    for (int file = 0; file < citedFiles; ++file) {
        QDir().mkpath(root + QStringLiteral("/d%1").arg(file % folders));
        write(root + u'/' + cited(file), fileText(file, 1));
        // Keyed by the same relative path that the draft's sources cite.
        records[cited(file)] = {*SourceRecord::file(root + u'/' + cited(file), Date{}), std::nullopt};
    }
    // Sentences of ten words, each citing three lines of one of the files.
    PageDraft draft;
    int words = 0;
    bench::Sequence sequence;
    while (words < 10'000) {
        PageDraft::Section section{QStringLiteral("Section %1").arg(draft.sections.size() + 1), {}, {}};
        std::vector<PageDraft::DraftBlock::Sentence> sentences;
        // Twenty sentences of ten words make 200 words a section, so the draft ends with 50
        // sections and 1,000 sources.
        for (int i = 0; i < 20 && words < 10'000; ++i, words += 10) {
            const int file = sequence.below(citedFiles);
            // Starts at 1 to 57, so the third cited line is at most 59 and stays inside the file.
            const qint64 from = 1 + sequence.below(linesPerFile - 3);
            const QString quote = QStringLiteral("value_%1_%2 = compute(%2);").arg(file).arg(from + 1);
            sentences.push_back({"One two three four five six seven eight nine ten.", false,
                                 {SourceRef::inFile(cited(file), from, from + 2, quote, SourceRef::Check::unchecked())},
                                 std::nullopt});
        }
        section.blocks.push_back(*PageDraft::DraftBlock::sentences(Block::Kind::paragraph(), sentences));
        draft.sections.push_back(std::move(section));
    }
    qint64 passed = 0;
    const double best = bench::bestSeconds([&] {
        // Each run checks a fresh copy, so none starts from a draft that an earlier run has been
        // through. The copying is part of the time.
        PageDraft checked = draft;
        CitationCheck check(root, records, {}, std::nullopt);
        check.check(checked);
        // Reset in each run, so the figure printed is the count of one run and not the sum of
        // five.
        passed = 0;
        for (const Claim& claim : checked.claims())
            passed += claim.standing() == Claim::Standing::sourced;
    }, 5) * 1e3;
    std::printf("citation check of a 10,000-word page (1,000 sources over 50 files): %.2f ms, %lld sourced\n",
                best, static_cast<long long>(passed));
}

} // namespace

int main() {
    freshness();
    citationCheck();
    return 0;
}
