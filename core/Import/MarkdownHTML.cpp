#include "Import/HTMLImporter.h"
#include "Import/MarkdownImporter.h"

namespace lumera {

namespace MarkdownImporter {

// The parser reads any text, so raw HTML always gives its body's blocks (maybe none).
std::optional<std::vector<Block>> htmlBlocks(const QString& html) {
    return HTMLImporter::blocks(html);
}

} // namespace MarkdownImporter

} // namespace lumera
