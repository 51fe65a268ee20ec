// Stored document bodies come from the library file, which may be damaged: reading one must
// fail cleanly or give a document that writes and reads back equal. Its blocks then go through
// the builder, the cleaning rules and the word splitter.
#include "Model/Document.h"
#include "Model/DocumentBuilder.h"
#include "Model/Words.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace lumera;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Document document;
    try {
        document = Document::fromJson(std::string_view(reinterpret_cast<const char*>(data), size));
    } catch (const JsonDecodeError&) {
        return 0;
    }
    if (!(Document::fromJson(document.toJson()) == document)) std::abort();

    (void)document.wordCount();
    (void)document.tokenCount();
    DocumentBuilder builder;
    for (const Block& block : document.blocks) {
        builder.add(block.kind, block.runs, block.checked);
        if (block.table) builder.addTable(block.table->cells, block.table->alignments);
        if (block.asset) builder.addImage(block.kind.alt, block.asset->source);
    }
    for (const Block& block : builder.build()) {
        if (block.kind.is(Block::Kind::Case::paragraph) && block.text().isEmpty()) std::abort();
        (void)Words::ranges(block);
    }
    return 0;
}
