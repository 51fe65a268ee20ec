// Markdown import of a 1 MB document on one core, against the bare cmark-gfm parse of the
// same text with the same extensions. Prints the best of seven rounds and their ratio.

#include "BenchSupport.h"
#include "Import/MarkdownImporter.h"

#include <QString>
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

} // namespace

int main() {
    cmark_gfm_core_extensions_ensure_registered();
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
    return 0;
}
