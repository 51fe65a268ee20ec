// HTML import of a 1 MB page on one core, against gumbo's bare parse of the same bytes.
// Targets: under 300 ms for the import, and under 3 times the bare parse. Prints the best of
// seven rounds of each and their ratio; then the memory of importing a large page (16 MB
// unless a size in MB is given) beside gumbo's bare parse of it and the blocks it keeps.
//   bench_import_html [MB]

#include "BenchSupport.h"
#include "Import/HTMLImporter.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <gumbo.h>
#include <string>

using namespace lumera;

namespace {

// A long article page as sites write them: navigation, scripts and styles, sections of
// marked-up prose with links, lists, a data table, a layout table, code, quotes and asides.
std::string sample(size_t bytes) {
    const std::string head =
        "<!DOCTYPE html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Page</title>"
        "<style>body{margin:0}.nav a{color:#333}</style>"
        "<script>window.dataLayer=[];function g(){dataLayer.push(arguments)}</script></head>"
        "<body><header class=\"site\"><a href=\"/\"><img src=\"/logo.svg\" alt=\"Site\"></a>"
        "<nav class=\"nav\"><ul><li><a href=\"/a\">Archive</a></li><li><a href=\"/b\">About</a>"
        "</li></ul></nav><form><input name=\"q\"><button>Search</button></form></header>"
        "<main><article>";
    const std::string section =
        "<section class=\"part\"><h2 id=\"s\">A section heading</h2>\n"
        "<p class=\"lead\">Prose with <em>emphasis</em>, <strong>strong words</strong>, "
        "<code>inline code</code> and a <a href=\"https://x.org/a?b=c\">link</a> that runs on "
        "for a while, &ldquo;quoted&rdquo; &mdash; with entities &amp; so on, so that the "
        "paragraph has the length of an ordinary paragraph in an essay or a report.<br>\n"
        "It wraps onto a second line with a <span class=\"x\">span</span> in it.</p>\n"
        "<div class=\"wrap\"><div class=\"inner\"><p>A paragraph inside two wrappers, "
        "with <b>bold</b> and <i>italic</i> text and an <img src=\"i.png\" alt=\"icon\">.</p>"
        "</div></div>\n"
        "<ul><li>first item with some words</li><li>second item<ul><li>nested item</li></ul>"
        "</li></ul>\n<ol start=\"2\"><li><p>two</p><p>more of two</p></li><li>three</li></ol>\n"
        "<table><thead><tr><th>Name</th><th>Value</th><th>Note</th></tr></thead><tbody>"
        "<tr><td>alpha</td><td>1</td><td>first</td></tr><tr><td>beta</td><td>2</td>"
        "<td>second</td></tr></tbody></table>\n"
        "<table role=\"presentation\"><tr><td><p>Laid out cell</p></td><td>Side cell</td></tr>"
        "</table>\n"
        "<pre><code class=\"language-cpp\">int main() {\n  return 0;\n}\n</code></pre>\n"
        "<blockquote><p>A quoted paragraph with a few words in it.</p></blockquote>\n"
        "<figure><img src=\"f.jpg\" alt=\"A figure\"><figcaption>Its caption.</figcaption>"
        "</figure><aside><p>An aside <a href=\"/c\">with a link</a>.</p></aside>"
        "<script>g('event','view');</script><hr></section>\n";
    const std::string tail =
        "</article></main><footer><p>&copy; Site</p><script src=\"/a.js\"></script></footer>"
        "</body></html>";
    std::string html = head;
    while (html.size() + tail.size() < bytes)
        html += section;
    return html + tail;
}

} // namespace

int main(int argc, char** argv) {
    const std::size_t large = std::size_t(argc > 1 ? std::atoll(argv[1]) : 16) * 1'000'000;
    const std::string html = sample(1'000'000);
    const QString text = QString::fromStdString(html);
    size_t blocks = 0;
    const double import = bench::bestSeconds([&] { blocks = HTMLImporter::blocks(text).size(); });
    const double parse = bench::bestSeconds([&] {
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, html.data(), html.size());
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    });
    std::printf("html import of %.2f MB: %.1f ms (%zu blocks; goal under 300 ms)\n",
                double(html.size()) / 1e6, import * 1000, blocks);
    std::printf("bare gumbo parse: %.1f ms; import/parse ratio %.2f (goal under 3)\n", parse * 1000,
                import / parse);

    std::vector<Block> kept;
    const bench::Memory imported = bench::memoryOf([&] {
        const QString page = QString::fromStdString(sample(large));
        kept = HTMLImporter::blocks(page);
    });
    const bench::Memory parsed = bench::memoryOf([&] {
        const std::string page = sample(large);
        GumboOutput* output =
            gumbo_parse_with_options(&kGumboDefaultOptions, page.data(), page.size());
        gumbo_destroy_output(&kGumboDefaultOptions, output);
    });
    std::printf("html import of %.0f MB: peak %.0f MB, blocks kept %.0f MB\n", double(large) / 1e6,
                bench::megabytes(imported.peak), bench::megabytes(imported.held));
    std::printf("bare gumbo parse of the same page: peak %.0f MB; import peak / (parse peak + "
                "blocks) %.2f (goal at most 1)\n",
                bench::megabytes(parsed.peak),
                double(imported.peak) / double(parsed.peak + imported.held));
    return 0;
}
