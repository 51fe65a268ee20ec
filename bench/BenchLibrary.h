#pragma once

// A library of generated documents, made once in the system's temporary folder and kept
// between runs, so that every benchmark on it times the same library.

#include "BenchSupport.h"
#include "BenchProse.h"
#include "Library/LibraryStore.h"
#include "Library/Store/LibraryDatabase.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <algorithm>
#include <cstdio>

namespace lumera::bench {

// A made-up word of two to four syllables: searches on such words match a few documents,
// as a reader's searches do.
inline QString word(Sequence& sequence) {
    static const char* const syllables[] = {"ka", "lo", "mi",  "re",  "tu",  "sa",
                                            "ne", "po", "vi",  "da",  "gor", "lin",
                                            "mar", "tes", "bru", "fal", "quen", "dor"};
    QString made;
    const int length = 2 + sequence.below(3);
    for (int i = 0; i < length; ++i)
        made += QLatin1String(syllables[sequence.below(18)]);
    return made;
}

// The library in `folder`, made once: `make` fills a folder beside it, which is moved in place
// when whole, so an interrupted run leaves no half library. Empty when `make` could not.
template <typename Make>
QString madeOnce(const QString& folder, Make&& make) {
    if (QFile::exists(folder + QStringLiteral("/library.sqlite"))) return folder;
    const QString making = folder + QStringLiteral(".making");
    QDir(making).removeRecursively();
    QDir().mkpath(making);
    if (!make(making)) return {};
    QDir().rename(making, folder);
    return folder;
}

// The support folder holding "library.sqlite" with `documents` documents of
// `wordsEach` words in paragraphs of `paragraphWords` (one paragraph when 0), titled with two
// words each.
inline QString library(int documents, int wordsEach = 200, int paragraphWords = 0) {
    QString folder =
        QDir::tempPath() + QStringLiteral("/lumera-bench-library-%1-%2").arg(documents).arg(wordsEach);
    if (paragraphWords > 0) folder += QStringLiteral("-p%1").arg(paragraphWords);
    return madeOnce(folder, [&](const QString& making) {
        std::fprintf(stderr, "making a library of %d documents once, in %s\n", documents,
                     qPrintable(folder));
        auto store = LibraryStore::inDirectory(making);
        Sequence sequence;
        for (int d = 0; d < documents; ++d) {
            Document made;
            made.id = QUuid::createUuid();
            made.title = word(sequence) + QLatin1Char(' ') + word(sequence);
            made.source.kind = Source::Kind::paste;
            made.createdAt = Date{double(d)};
            const int perBlock = paragraphWords > 0 ? paragraphWords : wordsEach;
            for (int first = 0; first < wordsEach; first += perBlock) {
                QString text;
                for (int w = first; w < std::min(wordsEach, first + perBlock); ++w)
                    text += word(sequence) + QLatin1Char(' ');
                const QString id = QStringLiteral("b%1").arg(made.blocks.size() + 1);
                made.blocks.push_back(Block{id, Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
            }
            store->save(LibraryEntry{made, 0, std::nullopt, std::nullopt});
        }
        return true;
    });
}

// The support folder of a library of `documents` short documents (a paragraph of about 60
// common words, a title of three), written straight through one connection that does not
// wait for the disk: a library of 100,000 is made in a minute or two, once.
inline QString largeLibrary(int documents) {
    const QString folder = QDir::tempPath() + QStringLiteral("/lumera-bench-large-%1").arg(documents);
    return madeOnce(folder, [&](const QString& making) {
        std::fprintf(stderr, "making a library of %d short documents once, in %s\n", documents,
                     qPrintable(folder));
        {
            LibraryDatabase database(making + QStringLiteral("/library.sqlite"));
            database.connection().execute("PRAGMA synchronous = OFF");
            Sequence sequence;
            const auto& words = flowingWords;
            const auto picked = [&] { return QLatin1String(words[std::size_t(sequence.below(int(words.size())))]); };
            for (int d = 0; d < documents; ++d) {
                Document made;
                made.id = QUuid::createUuid();
                made.title = QStringLiteral("%1 %2 %3").arg(picked(), picked(), picked());
                made.source.kind = Source::Kind::paste;
                made.createdAt = Date{double(d)};
                QString text;
                const int length = 40 + sequence.below(40);
                for (int w = 0; w < length; ++w)
                    text += picked() + (sequence.below(12) == 0 ? QStringLiteral(". ") : QStringLiteral(" "));
                made.blocks.push_back(Block{QStringLiteral("b1"), Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
                database.save(LibraryEntry{made, 0, std::nullopt, std::nullopt}, std::nullopt);
            }
        }
        return true;
    });
}

// A copy of the benchmark library in `from` as `folder`/library.sqlite, so what a benchmark
// stores stays out of the shared library; false, after saying why, when there is none.
inline bool copiedLibrary(const QString& from, const QString& folder) {
    QDir().mkpath(folder);
    if (QFile::copy(from + "/library.sqlite", folder + "/library.sqlite")) return true;
    std::fprintf(stderr, "no library in %s\n", qPrintable(from));
    return false;
}

} // namespace lumera::bench
