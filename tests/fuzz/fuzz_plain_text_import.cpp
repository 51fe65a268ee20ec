// Plain text as captured or read from a file: prepared, then parsed as Markdown, into a plan.
#include "FuzzImport.h"
#include "Import/MarkdownImporter.h"
#include "Import/PlainTextImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto text = lumera::fuzz::text(data, size))
        lumera::fuzz::readThrough(
            lumera::MarkdownImporter::blocks(lumera::PlainTextImporter::prepare(*text)));
    return 0;
}
