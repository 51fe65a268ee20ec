// Deletes one after another in a library of 240 documents of 2,000 words, as when a reader
// clears out a project: each delete followed by the one merge step the store queues behind
// it. Every delete should cost at most twice what the first does. The checkpoints the store
// queues as steps of their own are timed apart. Then the same deletes through the store as the
// window asks for them: the delete, then the projects and the highlights read again, each a
// call of its own on the store's queue, while the steps the store queues itself run behind.
// Each should take at most twice what the first does (bench_app_deletes times the window).
//   bench_deletes [DOCUMENTS] [DELETES]   defaults 240 and 40

#include "Library/LibraryStore.h"
#include "Library/Store/LibraryDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

using namespace lumera;

namespace {

constexpr int wordsPerDeletedDocument = 2000;
constexpr int wordsPerDeletedParagraph = 100;

double deleteMilliseconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Words of a skewed vocabulary, so that some are everywhere and most are rare.
Document deletedDocument(std::mt19937& random, int number) {
    static const char* syllables[] = {"ka", "lo", "mi", "re", "tu", "sa", "ne", "po", "vi",
                                      "da", "gor", "lin", "mar", "tes", "bru", "fal"};
    Document document;
    document.id = QUuid::createUuid();
    document.title = QString("Notes %1").arg(number);
    document.source.kind = Source::Kind::paste;
    document.createdAt = Date{double(number)};
    std::geometric_distribution<int> rank(0.002);
    QString text;
    for (int word = 0; word < wordsPerDeletedDocument; ++word) {
        const int picked = rank(random);
        text += QString(syllables[picked % 16]) + syllables[(picked / 16) % 16] +
                QString::number(picked / 256);
        text += (word + 1) % 12 == 0 ? QStringLiteral(". ") : QStringLiteral(" ");
        if ((word + 1) % wordsPerDeletedParagraph == 0) {
            document.blocks.push_back(Block{QString("b%1").arg(document.blocks.size() + 1),
                                            Block::Kind::paragraph(), {Run{text}}, {}, {}, {}});
            text.clear();
        }
    }
    return document;
}

} // namespace

int main(int argc, char** argv) {
    const int documents = argc > 1 ? std::atoi(argv[1]) : 240;
    const int deletes = argc > 2 ? std::atoi(argv[2]) : 40;
    QTemporaryDir folder;
    QTemporaryDir windowFolder;
    std::vector<QUuid> ids;
    {
        LibraryDatabase library(folder.filePath("library.sqlite"));
        std::mt19937 random(7);
        for (int number = 0; number < documents; ++number) {
            const Document document = deletedDocument(random, number);
            library.save(LibraryEntry{document, 0, std::nullopt, std::nullopt}, std::nullopt);
            ids.push_back(document.id);
        }
    } // closed, so the run starts as a session does
    QFile::copy(folder.filePath("library.sqlite"), windowFolder.filePath("library.sqlite"));
    LibraryDatabase library(folder.filePath("library.sqlite"));
    // As the store does: a checkpoint the log asks for runs after the step that filled it.
    bool checkpointDue = false;
    library.deferCheckpoints([&] { checkpointDue = true; });
    std::vector<double> times;
    std::vector<double> checkpoints;
    for (int index = 0; index < deletes && index < documents; ++index) {
        times.push_back(deleteMilliseconds([&] {
            library.deleteDocument(ids[std::size_t(index)]);
            library.mergeDeletedText();
        }));
        if (!checkpointDue) continue;
        checkpointDue = false;
        checkpoints.push_back(deleteMilliseconds([&] { library.checkpoint(); }));
    }
    const double first = times.front();
    double all = 0, worst = 0;
    for (double time : times) {
        all += time;
        worst = std::max(worst, time);
    }
    std::printf("library of %d documents of %d words, %zu deletes each with one merge step\n",
                documents, wordsPerDeletedDocument, times.size());
    std::printf("%-44s %9.1f ms\n", "the first delete", first);
    std::printf("%-44s %9.1f ms  %.1fx the first\n", "deletes on average",
                all / double(times.size()), all / double(times.size()) / first);
    std::printf("%-44s %9.1f ms  %.1fx the first, target <= 2x%s\n", "the slowest delete", worst,
                worst / first, worst <= 2 * first ? "" : "  MISSED");
    const double slowestCheckpoint =
        checkpoints.empty() ? 0 : *std::max_element(checkpoints.begin(), checkpoints.end());
    std::printf("%-44s %9.1f ms  the slowest of %zu, each a step of its own\n",
                "checkpoints between them", slowestCheckpoint, checkpoints.size());

    std::vector<double> asked;
    {
        auto store = LibraryStore::inDirectory(windowFolder.path());
        store->open();
        for (int index = 0; index < deletes && index < documents; ++index)
            asked.push_back(deleteMilliseconds([&] {
                store->deleteDocument(ids[std::size_t(index)]);
                store->projects();
                store->highlights();
            }));
    }
    const double firstAsked = asked.front();
    const double worstAsked = *std::max_element(asked.begin(), asked.end());
    std::vector<double> later(asked.begin() + std::min<std::ptrdiff_t>(20, std::ssize(asked)), asked.end());
    std::sort(later.begin(), later.end());
    std::printf("%-44s %9.1f ms\n", "as the window asks: the first delete", firstAsked);
    if (!later.empty())
        std::printf("%-44s %9.1f ms  %.1fx the first\n", "as the window asks: deletes 21 on, median",
                    later[later.size() / 2], later[later.size() / 2] / firstAsked);
    std::printf("as the window asks: the slowest delete %.1f ms, %.2fx the first (goal at most 2x)\n",
                worstAsked, worstAsked / firstAsked);
    return 0;
}
