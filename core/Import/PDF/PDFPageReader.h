#pragma once

#include "Import/PDF/PDFContentScan.h"
#include "Import/PDF/PDFGutter.h"
#include "Import/PDF/PDFPageContent.h"
#include "Import/PDF/PDFPiece.h"
#include "Import/PDF/PageSpace.h"
#include "Model/Marks.h"

#include <QString>
#include <optional>
#include <utility>
#include <vector>

namespace lumera {

// Reading one PDF page into its records, and the small rules of a page that every later
// stage shares.
namespace PDFPageReader {

// The text without spaces and tabs at either end; line breaks stay.
QString trimmedText(const QString& text);

// Calls `each` with every Unicode scalar of `text` in order, as QString::toUcs4 gives them
// (an unpaired surrogate as U+FFFD), without making their list: lines are counted and tested
// this way many times over.
template <class Each> void forEachScalar(QStringView text, Each&& each) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (!c.isSurrogate()) {
            each(char32_t(c.unicode()));
        } else if (c.isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate()) {
            each(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            each(char32_t(QChar::ReplacementCharacter));
        }
    }
}

// The first and the last scalar of `text` as above; 0 for an empty text.
char32_t firstScalar(QStringView text);
char32_t lastScalar(QStringView text);

// Sizes are compared in tenths of a point, rounded half away from zero.
int sizeKey(double size);

// The text cut into runs wherever the rounded size or the marks change; one size and one
// set of marks per UTF-16 unit.
std::vector<PDFRun> runs(const QString& text, const std::vector<double>& sizes,
                         const std::vector<Marks>& marks);

// The most frequent positive size, in tenths of a point; the larger wins a tie; 0 for none.
double dominant(const std::vector<double>& sizes);

// Whether a line reads as the caption of a figure, table or listing.
bool isCaption(const QString& text);

// What the PDF library gives of one page's text.
struct TextLayer {
    QString text;
    // One line selection: the ranges of `text` it covers (UTF-16 start and length) and its
    // bounds in PDF page space.
    struct Line {
        std::vector<std::pair<qsizetype, qsizetype>> ranges;
        QRectF bounds;
    };
    std::optional<std::vector<Line>> lines; // none when the library gives no selection
    std::vector<FontSpan> fonts;            // over `text`
    std::optional<Gutter> gutter;           // between two columns, in displayed space
    TextInRect textIn;
};

// One page as lines and tables in reading order, with its images. `scanned` is the page's
// content-stream scan, none when the page could not be scanned.
PDFPageContent read(const PageSpace& space, const TextLayer& layer,
                    const PDFContentScan* scanned, int index);

} // namespace PDFPageReader

} // namespace lumera
