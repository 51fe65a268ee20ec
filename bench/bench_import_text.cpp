// Plain text file import: the time of a 1 MB file, best of seven rounds; then the memory of
// importing a large file (64 MiB unless a size in MiB is given) beside the bare cmark-gfm
// parse of the same file and the finished document the import keeps.
//   bench_import_text [MIB]
// Goals: the 1 MB import under 300 ms; the import's peak no more than the parse's peak plus
// the document.

#include "BenchSupport.h"
#include "Import/Importer.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmark-gfm.h>
#include <cstdio>
#include <cstring>

using namespace lumera;

namespace {

// Short lines with no blank line between them, as logs, lists and poems come: each line its
// own paragraph, the most blocks a text file of this size can give.
QByteArray sample(qsizetype bytes) {
    static const char* lines[] = {
        "The tide came in over the salt marsh before the light went.\n",
        "Cordgrass holds the mud where the channels bend and slow.\n",
        "Herons stand in the shallows, waiting for the water to turn.\n",
        "A boat lies on its side until the evening lifts it again.\n"};
    QByteArray text;
    text.reserve(bytes + 80);
    // No larger than asked: a file of exactly the size limit must still import.
    for (std::size_t line = 0; text.size() + qsizetype(std::strlen(lines[line % 4])) <= bytes;
         ++line)
        text += lines[line % 4];
    return text;
}

void write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

Document imported(const QString& path) {
    return Importer::document(path, false, [] { return Date(0); });
}

// The file read and parsed by cmark-gfm, its tree kept to the end.
void bareParse(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    const QByteArray bytes = file.readAll();
    cmark_node* tree = cmark_parse_document(bytes.constData(), size_t(bytes.size()), 0);
    cmark_node_free(tree);
}

} // namespace

int main(int argc, char** argv) {
    const qsizetype large = (argc > 1 ? std::atoll(argv[1]) : 64) * 1024 * 1024;
    QTemporaryDir folder;
    const QString small = folder.filePath(QStringLiteral("small.txt"));
    const QString big = folder.filePath(QStringLiteral("large.txt"));
    write(small, sample(1'000'000));
    write(big, sample(large));

    std::size_t blocks = 0;
    const double seconds = bench::bestSeconds([&] { blocks = imported(small).blocks.size(); });
    std::printf("text import of 1.00 MB: %.1f ms (%zu blocks; goal under 300 ms)\n",
                seconds * 1000, blocks);

    Document kept;
    const bench::Memory import = bench::memoryOf([&] { kept = imported(big); });
    const bench::Memory parse = bench::memoryOf([&] { bareParse(big); });
    std::printf("text import of %.0f MiB: peak %.0f MB, document kept %.0f MB\n",
                double(large) / 1048576, bench::megabytes(import.peak),
                bench::megabytes(import.held));
    std::printf("bare cmark-gfm parse of the same file: peak %.0f MB; import peak / (parse peak + "
                "document) %.2f (goal at most 1)\n",
                bench::megabytes(parse.peak),
                double(import.peak) / double(parse.peak + import.held));
    return 0;
}
