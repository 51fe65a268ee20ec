// The label of a block shown as one card: tables, images, embeds and code.

#include "Model/Block.h"

namespace lumera {

QString Block::cardLabel() const {
    using Case = Kind::Case;
    switch (kind.which) {
    case Case::table:
        // One row reads " rows" too.
        return QStringLiteral("Table \u00B7 ") + QString::number(qsizetype(kind.rows.size())) +
               QStringLiteral(" rows");
    case Case::image:
        return kind.alt;
    case Case::embed:
        switch (kind.embedKind) {
        case Embed::mermaid:
            return QStringLiteral("Diagram");
        case Embed::math:
            return QStringLiteral("Math");
        case Embed::html:
            return QStringLiteral("Figure");
        }
        break;
    case Case::code:
        return kind.language ? *kind.language + QStringLiteral(" code") : QStringLiteral("Code");
    default:
        break;
    }
    return text();
}

} // namespace lumera
