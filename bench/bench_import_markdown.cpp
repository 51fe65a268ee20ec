// Markdown import of a 1 MB document on one core, against the bare cmark-gfm parse of the
// same text with the same extensions. Prints the best of seven rounds and their ratio; then
// the memory of importing a large Markdown file (63 MB unless a size in MB is given) beside
// the bare parse of the same file and the finished document the import keeps; and the time
// of a list nested ten thousand levels deep.
//   bench_import_markdown [MB]

#include "BenchSupport.h"
#include "Import/Importer.h"
#include "Import/MarkdownImporter.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
#include <cstdio>
#include <functional>

using namespace lumera;

namespace {

// A mixed document: headings, prose with marks and links, lists, tasks, tables, code, quotes.
QString sample(qsizetype bytes) {
    const QString section = QStringLiteral(
        "## A section heading\n\n"
        "Prose with *emphasis*, **strong words**, `inline code` and a [link](https://x.org/a) "
        "that runs on for a while, \"quoted\" -- with dashes... and ~~struck~~ words, so that "
        "the paragraph has the length of an ordinary paragraph in an essay or a report.\n"
        "It wraps onto a second line with a <b>tag</b> in it.\n\n"
        "- first item with some words\n- second item\n  - nested item\n"
        "- [x] done task\n- [ ] open task\n\n"
        "1. one\n2. two\n\n"
        "| Name | Value | Note |\n|:--|--:|:-:|\n| alpha | 1 | first |\n| beta | 2 | second |\n\n"
        "```cpp\nint main() { return 0; }\n```\n\n"
        "> A quoted paragraph with a few words in it.\n\n---\n\n");
    QString text;
    while (text.size() < bytes)
        text += section;
    return text;
}

void bareParse(const QByteArray& bytes) {
    cmark_parser* parser = cmark_parser_new(CMARK_OPT_SMART);
    for (const char* name : {"table", "strikethrough", "tasklist"})
        cmark_parser_attach_syntax_extension(parser, cmark_find_syntax_extension(name));
    cmark_parser_feed(parser, bytes.constData(), size_t(bytes.size()));
    cmark_node_free(cmark_parser_finish(parser));
    cmark_parser_free(parser);
}

// The file read and parsed, its tree kept to the end.
void bareParseOfFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    bareParse(file.readAll());
}

} // namespace

int main(int argc, char** argv) {
    cmark_gfm_core_extensions_ensure_registered();
    const qsizetype large = (argc > 1 ? std::atoll(argv[1]) : 63) * 1'000'000;
    const QString text = sample(1'000'000);
    const QByteArray bytes = text.toUtf8();
    size_t blocks = 0;
    const double import =
        bench::bestSeconds([&] { blocks = MarkdownImporter::blocks(text).size(); });
    const double parse = bench::bestSeconds([&] { bareParse(bytes); });
    std::printf("markdown import of %.2f MB: %.1f ms (%zu blocks; goal under 300 ms)\n",
                double(bytes.size()) / 1e6, import * 1000, blocks);
    std::printf("bare cmark-gfm parse: %.1f ms; import/parse ratio %.2f (goal under 3)\n",
                parse * 1000, import / parse);

    // A list nested ten thousand levels with tabs (50 MB): the parser alone takes about a
    // minute on it; the import bounds the indentation first.
    QString nested;
    for (int level = 0; level < 10'000; ++level)
        nested += QString(level, u'\t') + QStringLiteral("- item\n");
    const double deep = bench::bestSeconds([&] { blocks = MarkdownImporter::blocks(nested).size(); }, 1);
    std::printf("markdown import of a list nested 10,000 levels (%.0f MB): %.2f s (%zu blocks; "
                "goal under 5 s)\n",
                double(nested.size()) / 1e6, deep, blocks);

    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("large.md"));
    {
        QFile file(path);
        const QByteArray written = sample(large).toUtf8();
        if (!file.open(QIODevice::WriteOnly) || file.write(written) != written.size()) std::abort();
    }
    Document kept;
    const bench::Memory imported = bench::memoryOf(
        [&] { kept = Importer::document(path, false, [] { return Date(0); }); });
    const bench::Memory parsed = bench::memoryOf([&] { bareParseOfFile(path); });
    std::printf("markdown file import of %.0f MB: peak %.0f MB, document kept %.0f MB\n",
                double(large) / 1e6, bench::megabytes(imported.peak),
                bench::megabytes(imported.held));
    std::printf("bare cmark-gfm parse of the same file: peak %.0f MB; import peak / (parse peak "
                "+ document) %.2f (goal at most 1)\n",
                bench::megabytes(parsed.peak),
                double(imported.peak) / double(parsed.peak + imported.held));
    return 0;
}
