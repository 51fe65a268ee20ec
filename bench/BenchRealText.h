#pragma once

// Real prose for the benchmarks: the licences and documentation texts that the system's
// packages install, read in a fixed order, so that a benchmark works on text a reader reads
// rather than made-up words. A long PDF made from them with groff, as groff writes it, and a
// library whose titles and passages come from them.

#include "BenchLibrary.h"
#include "BenchSupport.h"
#include "Library/Store/LibraryDatabase.h"
#include "Model/Document.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace lumera::bench {

struct RealText {
    QString name;
    QStringList paragraphs; // each one line, its words joined by single spaces
};

// The files read, in order: the licences first (the GPL's preamble opens the book), then the
// release notes and other documentation texts packages install, sorted by path.
inline QStringList realTextFiles() {
    QStringList files;
    for (const char* licence : {"GPL-3", "LGPL-3", "GPL-2", "LGPL-2.1", "Apache-2.0", "MPL-2.0", "GFDL-1.3",
                                "Artistic", "MPL-1.1", "CC0-1.0"})
        files << QStringLiteral("/usr/share/common-licenses/") + QLatin1String(licence);
    QStringList documentation;
    QDirIterator found(QStringLiteral("/usr/share/doc"), QDir::Files, QDirIterator::Subdirectories);
    static const QRegularExpression prose(QStringLiteral("/(RelNotes/[^/]*\\.txt|README(\\.md)?|NEWS)(\\.gz)?$"));
    while (found.hasNext()) {
        const QString path = found.next();
        if (prose.match(path).hasMatch()) documentation << path;
    }
    documentation.sort();
    return files + documentation;
}

inline QByteArray fileBytes(const QString& path) {
    if (path.endsWith(QStringLiteral(".gz"))) {
        QProcess gzip;
        gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), path});
        gzip.waitForFinished(30000);
        return gzip.readAllStandardOutput();
    }
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The installed texts, in order, until `words` words are read (all of them with 0).
inline std::vector<RealText> realTexts(long words = 0) {
    std::vector<RealText> texts;
    long read = 0;
    static const QRegularExpression blank(QStringLiteral("\\n\\s*\\n"));
    for (const QString& path : realTextFiles()) {
        RealText text{QFileInfo(path).fileName().remove(QStringLiteral(".gz")), {}};
        if (path.contains(QStringLiteral("/usr/share/doc/")))
            text.name = path.section(u'/', 4, 4) + QStringLiteral(" ") + text.name;
        for (const QString& paragraph : QString::fromUtf8(fileBytes(path)).split(blank)) {
            const QString joined = paragraph.simplified();
            // Prose, not rules of dashes, tables or lone headings.
            if (joined.count(u' ') < 6) continue;
            text.paragraphs << joined;
            read += joined.count(u' ') + 1;
        }
        if (!text.paragraphs.isEmpty()) texts.push_back(std::move(text));
        if (words > 0 && read >= words) break;
    }
    return texts;
}

// A PDF made with groff's ms macros from the installed texts, each text a section under a
// larger heading, with every font embedded; at least `pages` pages where the system holds
// that much text. False, after saying why, when groff could not make it.
inline bool writeGroffPdf(const QString& path, int pages) {
    // About 540 words fill one of groff's pages of body text.
    const std::vector<RealText> texts = realTexts(long(pages) * 560);
    QString source = QStringLiteral(".TL\nTexts that came with the system\n");
    for (const RealText& text : texts) {
        QString heading = text.name;
        source += QStringLiteral(".SH\n\\s+4") + heading.replace(u'\\', QStringLiteral("\\e")) +
                  QStringLiteral("\\s0\n");
        for (QString paragraph : text.paragraphs) {
            paragraph.replace(u'\\', QStringLiteral("\\e"));
            source += QStringLiteral(".PP\n");
            if (paragraph.startsWith(u'.') || paragraph.startsWith(u'\'')) source += QStringLiteral("\\&");
            source += paragraph + u'\n';
        }
    }
    QProcess groff;
    groff.setStandardOutputFile(path);
    groff.setStandardErrorFile(QProcess::nullDevice());
    // -k: the texts are UTF-8; -P-e: gropdf embeds even the fonts a PDF reader is meant to have.
    groff.start(QStringLiteral("groff"),
                {QStringLiteral("-k"), QStringLiteral("-ms"), QStringLiteral("-Tpdf"), QStringLiteral("-P-e")});
    if (!groff.waitForStarted()) {
        std::fprintf(stderr, "groff could not be started (scripts/setup installs it)\n");
        return false;
    }
    groff.write(source.toUtf8());
    groff.closeWriteChannel();
    groff.waitForFinished(120000);
    if (groff.exitCode() != 0 || QFileInfo(path).size() == 0) {
        std::fprintf(stderr, "groff could not write the PDF (its pdf device comes with scripts/setup)\n");
        return false;
    }
    return true;
}

// Words of the installed texts one after another, for titles and passages drawn from them.
inline QStringList realWords() {
    QStringList words;
    for (const RealText& text : realTexts())
        for (const QString& paragraph : text.paragraphs) words << paragraph.split(u' ');
    return words;
}

// The support folder of a library of `documents` documents whose titles (three to eight
// words) and passages (a paragraph of 40 to 120 words) are runs of the installed texts' words,
// taken from places spread through them; made once, kept in the temporary folder.
inline QString realLibrary(int documents) {
    const QString folder = QDir::tempPath() + QStringLiteral("/lumera-bench-real-%1").arg(documents);
    return madeOnce(folder, [&](const QString& making) {
        std::fprintf(stderr, "making a library of %d documents of real text once, in %s\n", documents,
                     qPrintable(folder));
        const QStringList words = realWords();
        if (words.size() < 1000) return false;
        {
            LibraryDatabase database(making + QStringLiteral("/library.sqlite"));
            database.connection().execute("PRAGMA synchronous = OFF");
            Sequence sequence;
            const auto run = [&](qsizetype from, int length) {
                QStringList picked;
                for (int w = 0; w < length; ++w) picked << words[(from + w) % words.size()];
                return picked.join(u' ');
            };
            for (int d = 0; d < documents; ++d) {
                Document made;
                made.id = QUuid::createUuid();
                const qsizetype at = qsizetype(sequence.below(int(words.size())));
                made.title = run(at, 3 + sequence.below(6));
                made.source.kind = Source::Kind::paste;
                made.createdAt = Date{double(d)};
                const QString text = run(at, 40 + sequence.below(80));
                made.blocks.push_back(Block{QStringLiteral("b1"), Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
                database.save(LibraryEntry{made, 0, std::nullopt, std::nullopt}, std::nullopt);
            }
        }
        return true;
    });
}

// ---- every installed text, line by line: for titles and for passages by the thousand

// Files whose lines are markup or code rather than sentences.
inline bool isProseName(const QString& name) {
    static const QStringList skipped = {".html", ".htm", ".xml", ".js",  ".css", ".svg", ".json",
                                        ".py",   ".c",   ".h",   ".pl",  ".sh",  ".png", ".jpg",
                                        ".gif",  ".pdf", ".ps",  ".el",  ".rb",  ".tex", ".patch"};
    QString bare = name;
    if (bare.endsWith(QLatin1String(".gz"))) bare.chop(3);
    return std::none_of(skipped.begin(), skipped.end(), [&](const QString& end) { return bare.endsWith(end); });
}

struct TextFile {
    QString name; // the path below its source folder, e.g. "bash/README"
    QString text;
};

// Every text file under /usr/share/doc, the licences and the fixtures, in path order within
// each, read once: the documentation's changelogs, copyright files and READMEs alike.
inline const std::vector<TextFile>& allTextFiles() {
    static const std::vector<TextFile> files = [] {
        std::vector<TextFile> found;
        const QStringList roots = {QStringLiteral("/usr/share/doc"), QStringLiteral("/usr/share/common-licenses"),
#ifdef LUMERA_SHARED_FIXTURES_DIR
                                   QStringLiteral(LUMERA_SHARED_FIXTURES_DIR),
#endif
#ifdef LUMERA_TEST_FIXTURES_DIR
                                   QStringLiteral(LUMERA_TEST_FIXTURES_DIR),
#endif
        };
        for (const QString& root : roots) {
            QStringList paths;
            QDirIterator walk(root, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
            while (walk.hasNext()) paths << walk.next();
            paths.sort();
            for (const QString& path : paths) {
                const QString name = path.mid(root.size() + 1);
                if (!isProseName(name) || QFileInfo(path).size() > 4 * 1024 * 1024) continue;
                const QByteArray bytes = fileBytes(path);
                // Not text: a NUL among its first bytes.
                if (bytes.isEmpty() || bytes.left(8192).contains('\0')) continue;
                found.push_back({name, QString::fromUtf8(bytes)});
            }
        }
        return found;
    }();
    return files;
}

// Whether a line reads as words: mostly letters and spaces, a few words at least.
inline bool readsAsWords(const QString& line, int fewestWords) {
    if (line.count(u' ') + 1 < fewestWords) return false;
    int letters = 0;
    for (QChar unit : line)
        if (unit.isLetter() || unit == u' ') ++letters;
    return letters * 10 >= line.size() * 8;
}

// The NAME lines of the installed manual pages, as "name - what it does".
inline QStringList manualNames() {
    QProcess apropos;
    apropos.start(QStringLiteral("apropos"), {QStringLiteral("-l"), QStringLiteral(".")});
    if (!apropos.waitForFinished(60000)) return {};
    QStringList lines;
    for (const QString& line : QString::fromUtf8(apropos.readAllStandardOutput()).split(u'\n')) {
        const qsizetype dash = line.indexOf(QLatin1String(" - "));
        const qsizetype section = line.indexOf(QLatin1String(" ("));
        if (dash < 0 || section < 0 || section > dash) continue;
        lines << line.left(section) + QLatin1String(" - ") + line.mid(dash + 3).simplified();
    }
    return lines;
}

// A fixed shuffle, so that a prefix of the list is a spread of every source.
template <typename T> void shuffled(std::vector<T>& items) {
    Sequence sequence;
    for (std::size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[std::size_t(sequence.below(int(i)))]);
}

struct Titled {
    QString title;
    QString body; // the lines that follow the title's line in its file
};

// `count` distinct titles (fewer when the machine has fewer lines): the manual pages' NAME
// lines and the lines of the installed texts, each with a few lines of its file after it.
inline std::vector<Titled> realTitles(int count) {
    std::vector<Titled> pool;
    QSet<QString> seen;
    const auto offer = [&](const QString& title, const QString& body) {
        const QString key = title.toCaseFolded();
        if (seen.contains(key)) return;
        seen.insert(key);
        pool.push_back({title, body});
    };
    for (const QString& line : manualNames()) offer(line, line);
    for (const TextFile& file : allTextFiles()) {
        const QStringList lines = file.text.split(u'\n');
        for (qsizetype at = 0; at < lines.size(); ++at) {
            const QString line = lines[at].simplified();
            if (line.size() < 15 || line.size() > 90 || !readsAsWords(line, 3)) continue;
            QStringList body;
            for (qsizetype next = at; next < std::min(lines.size(), at + 6); ++next) body << lines[next].simplified();
            offer(line, body.join(u' '));
        }
    }
    shuffled(pool);
    if (int(pool.size()) > count) pool.resize(std::size_t(count));
    return pool;
}

// `count` documents (fewer when the machine has fewer) of the installed texts' own paragraphs,
// each a run of one file's paragraphs of up to about 1,000 words, titled by its file.
// Paragraphs met before (the licence texts many packages copy) are left out.
inline std::vector<Document> realPassageDocuments(int count) {
    constexpr int wordsEach = 1000;
    std::vector<Document> made;
    QSet<QString> seen;
    for (const TextFile& file : allTextFiles()) {
        Document document;
        int words = 0;
        const auto close = [&] {
            if (document.blocks.empty()) return;
            made.push_back(std::move(document));
            document = Document{};
            words = 0;
        };
        for (const QString& raw : file.text.split(QStringLiteral("\n\n"))) {
            const QString paragraph = raw.simplified();
            if (paragraph.size() < 40 || !readsAsWords(paragraph, 8) || seen.contains(paragraph)) continue;
            seen.insert(paragraph);
            if (document.blocks.empty()) {
                document.id = QUuid::createUuid();
                document.title = file.name;
                document.source.kind = Source::Kind::paste;
                document.createdAt = Date{double(made.size())};
            }
            document.blocks.push_back(Block{QStringLiteral("b%1").arg(document.blocks.size() + 1),
                                            Block::Kind::paragraph(), {Run{paragraph}}, {}, {}, {}});
            words += int(paragraph.count(u' ') + 1);
            if (words >= wordsEach) close();
        }
        close();
    }
    shuffled(made);
    if (int(made.size()) > count) made.resize(std::size_t(count));
    return made;
}

} // namespace lumera::bench
