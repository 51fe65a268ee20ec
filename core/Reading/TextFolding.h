#pragma once

#include <QString>
#include <QStringView>
#include <optional>
#include <vector>

namespace lumera {

// How far texts are reduced before they are compared.
enum class Folding {
    // Composed and decomposed forms of a character compare equal; case and accents count.
    canonical,
    // As canonical, and case and diacritics are ignored too: "Café" reads "cafe".
    caseAndDiacritics,
};

// A run of UTF-16 units in a text.
struct TextSpan {
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    bool operator==(const TextSpan&) const = default;
};

// A text reduced by a folding, remembering which units of the original each reduced unit came
// from, so that a match found in the reduced text is reported at UTF-16 positions of the
// original. The original is cut into characters with their combining marks (normalisation
// boundaries); every unit a character reduces to points back at that whole character.
class FoldedText {
public:
    FoldedText() = default;
    FoldedText(QStringView original, Folding folding);

    const QString& text() const { return text_; }

    // The first place, at or after `from`, where `needle` (reduced by the same folding) stands
    // wholly inside the original's units [from, to), beginning and ending on whole
    // characters; as a span of the original. Absent for an empty needle.
    std::optional<TextSpan> find(QStringView needle, qsizetype from, qsizetype to) const;

private:
    bool startsCharacter(qsizetype unit) const;

    QString text_;
    std::vector<qsizetype> starts_; // per reduced unit: start of its character in the original
    std::vector<qsizetype> ends_;   // per reduced unit: end of its character in the original
};

namespace TextFolding {

QString folded(QStringView text, Folding folding);

// Whether two texts are canonically equivalent (the same characters, composed or not).
bool equivalent(QStringView a, QStringView b);

// A letter, a mark or a number: what words are made of.
bool isAlphanumeric(char32_t c);

} // namespace TextFolding

} // namespace lumera
