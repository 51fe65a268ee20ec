// Captured HTML: any bytes, decoded, walked into blocks, into a plan.
#include "FuzzImport.h"
#include "Import/HTMLImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (const auto text = lumera::fuzz::text(data, size))
        lumera::fuzz::readThrough(lumera::HTMLImporter::blocks(*text));
    return 0;
}
