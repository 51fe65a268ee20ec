// Markdown as a file brings it: any bytes, decoded, parsed with the extras, read into a plan.
#include "FuzzImport.h"
#include "Import/MarkdownImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto text = lumera::fuzz::text(data, size))
        lumera::fuzz::readThrough(lumera::MarkdownImporter::blocks(*text));
    return 0;
}
