#pragma once

#include "Import/PDF/PDFPageContent.h"
#include "Model/Run.h"

#include <QString>
#include <optional>
#include <set>
#include <vector>

namespace lumera {

// The document-wide layout of an imported PDF and the text rules its block builder applies.
class PDFLayout {
public:
    // The characters that open a bulleted list item.
    static const std::vector<QChar>& bullets();

    struct ListMarker {
        QString marker; // as written, with the space after a number's "." or ")"
        std::optional<int> ordinal;

        friend bool operator==(const ListMarker&, const ListMarker&) = default;
    };

    // A line's runs for a block: footnote references out (setting `dropped`), small numbers
    // after a number as "^n", ligatures spelled out. `markers` are the note markers of this
    // and the previous page, lower-cased.
    static std::vector<Run> runs(const PDFLine& line, const std::set<QString>& markers, bool& dropped);
    // The text with the ligatures U+FB00 to U+FB06 spelled out.
    static QString clean(const QString& text);
    // White space off the start of the first runs and the end of the last ones.
    static std::vector<Run> trimmed(std::vector<Run> runs);
    // The marks that cover at least 90% of the letters removed from every run.
    static std::vector<Run> withoutBlockMarks(std::vector<Run> runs);
    // The bulleted or numbered list marker at the start of a text.
    static std::optional<ListMarker> listMarker(const QString& text);
    // The runs without the list marker at their start.
    static std::vector<Run> droppingMarker(std::vector<Run> runs);

    // The element at index count / 2 of the sorted values; none for none.
    static std::optional<double> median(std::vector<double> values);
    // The text of a block of monospaced lines, its indentation and inner gaps rebuilt from
    // their positions; `body` sizes the characters when there are no lines.
    static QString code(const std::vector<PDFLine>& lines, double body);
};

} // namespace lumera
