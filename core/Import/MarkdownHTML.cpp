#include "Import/FigureCheck.h"
#include "Import/MarkdownImporter.h"
#include "Model/DocumentBuilder.h"

namespace lumera {

namespace MarkdownImporter {

// Until the HTML importer reads raw HTML into blocks, its visible text is kept as one
// paragraph so that nothing the writer wrote is lost.
std::optional<std::vector<Block>> htmlBlocks(const QString& html) {
    DocumentBuilder builder;
    builder.add(Block::Kind::paragraph(),
                {lumera::Run{FigureCheck::visibleText(QStringLiteral(">") + html + u'<'),
                             {},
                             std::nullopt}});
    return builder.build();
}

} // namespace MarkdownImporter

} // namespace lumera
