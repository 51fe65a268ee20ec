#pragma once

// Real prose for the benchmarks: the licences and documentation texts that the system's
// packages install, read in a fixed order, so that a benchmark works on text a reader reads
// rather than made-up words. A long PDF made from them with groff, as groff writes it, and a
// library whose titles and passages come from them.

#include "BenchSupport.h"
#include "Library/Store/LibraryDatabase.h"
#include "Model/Document.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QUuid>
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
    if (QFile::exists(folder + QStringLiteral("/library.sqlite"))) return folder;
    std::fprintf(stderr, "making a library of %d documents of real text once, in %s\n", documents,
                 qPrintable(folder));
    const QStringList words = realWords();
    if (words.size() < 1000) return {};
    const QString making = folder + QStringLiteral(".making");
    QDir(making).removeRecursively();
    QDir().mkpath(making);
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
    QDir().rename(making, folder);
    return folder;
}

} // namespace lumera::bench
