// The passages of a document: one per block with text, under the heading before it.
#include "Library/Search/PassageIndex.h"

#include <QStringList>

namespace lumera {

namespace {

const QString middleDot = QStringLiteral(" \u00B7 ");
const QString askedFrom = QStringLiteral("Asked from");

bool isAnswerPage(const Document& document) {
    return document.generated && document.generated->format == QStringLiteral("Answer");
}

// Cells are joined by the dot and rows by a newline, so rows {a, b} and {c} give "a · b" and "c"
// on two lines.
QString tableText(const Block& block) {
    QStringList rows;
    for (const std::vector<QString>& row : block.kind.rows)
        rows.append(QStringList(row.begin(), row.end()).join(middleDot));
    return rows.join(QLatin1Char('\n'));
}

QString passageText(const Block& block) {
    switch (block.kind.which) {
    case Block::Kind::Case::table:
        return tableText(block);
    case Block::Kind::Case::image:
        return block.kind.alt;
    default:
        return block.text().trimmed();
    }
}

} // namespace

std::vector<IndexedPassage> passagesOf(const Document& document) {
    std::vector<IndexedPassage> passages;
    std::optional<QString> heading;
    const bool answer = isAnswerPage(document);
    for (std::size_t index = 0; index < document.blocks.size(); ++index) {
        const Block& block = document.blocks[index];
        if (block.isHeading()) {
            // Kept for each following block until another heading replaces it, whatever its level;
            // blocks before the first heading carry none.
            heading = block.text();
            continue;
        }
        // An unset heading equals no string, so blocks ahead of the first heading are kept; the
        // skipping ends at the next heading with other text.
        if (answer && heading == askedFrom) continue;
        if (block.kind.is(Block::Kind::Case::separator)) continue;
        QString text = passageText(block);
        if (text.isEmpty()) continue;
        // Skipped blocks still count: heading, separator, paragraph gives one passage with block
        // 2. The heading is copied, since later blocks need it.
        passages.push_back({int(index), heading, std::move(text)});
    }
    return passages;
}

} // namespace lumera
