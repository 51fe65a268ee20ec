#pragma once

#include "Model/TextRange.h"

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace lumera {

// A text with case and diacritics folded away ("Café" reads "cafe"), remembering which units
// of the original each folded unit came from, so that a match found in the folded text is
// reported at UTF-16 positions of the original. The original is cut into characters with their
// combining marks (normalisation boundaries); every unit a character folds to points back at
// that whole character.
class FoldedText {
public:
    FoldedText() = default;
    explicit FoldedText(QStringView original);

    const QString& text() const { return text_; }

    // The first place where `needle` (folded already) stands wholly inside the original's
    // units [from, to), beginning and ending on whole characters; as a range of the original.
    // Absent for an empty needle.
    std::optional<TextRange> find(QStringView needle, qsizetype from, qsizetype to) const;

private:
    bool startsCharacter(qsizetype unit) const;

    QString text_;
    std::vector<qsizetype> starts_; // per folded unit: start of its character in the original
    std::vector<qsizetype> ends_;   // per folded unit: end of its character in the original
};

namespace TextFolding {

// Canonical decomposition, full case folding, and no nonspacing marks.
QString folded(QStringView text);

// A letter, a mark or a number: what words are made of.
bool isAlphanumeric(char32_t c);

} // namespace TextFolding

} // namespace lumera
