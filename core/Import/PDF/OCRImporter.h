#pragma once

#include "Import/PDF/PDFImporter.h"
#include "Model/Block.h"

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace lumera {

class PDFDocument;

// Text recognition of pages that are pictures of text: a page drawn into a grey bitmap, the
// bitmap read by tesseract (in its module, loaded with the first such page: TextRecognition.h),
// the fragments laid out as plain lines with paragraph breaks. A module that does not load is
// a Failure, as a recognizer that is not installed.
//
// Tesseract has no "fast" and "accurate" levels of its own; they map to:
//   fast      the bitmap at half size, without the dictionaries (a quick look whether the
//             page holds prose at all)
//   accurate  the full bitmap with the word dictionaries on (the language correction)
// A page is read in its own language: a first reading in English finds its lines, the
// recognizer's script detection looks at a few of them, a reading in the script's main
// language gives CLD2 words to tell the language by, and the page is read again in that
// language when it is another (English when none fits or is installed). A reading in another
// script is tried only when the detection is sure of it, and any later reading is kept only
// when the recognizer is surer of its words than of the one before.
namespace OCRImporter {

// An 8-bit grey bitmap, one byte per pixel, rows `width` bytes long, white 255.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;
    double pixelsPerInch = 0; // 0: unknown, the recognizer guesses from the letters
};

struct Observation {
    QString text; // trimmed, never empty
    QRectF box;   // 0...1 of the image, origin bottom-left, y upward

    friend bool operator==(const Observation&, const Observation&) = default;
};

// The recognizer could not run.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The bitmap's long side in pixels and the bounds of its scale.
inline constexpr double targetLongSide = 2400;
inline constexpr double smallestScale = 0.25;
inline constexpr double largestScale = 4;
// A page whose bitmap would be larger than this is not drawn: a malformed page can claim
// sides of many thousand points.
inline constexpr double largestPixels = 40'000'000;

// The size in pixels a page of `size` points is drawn at; none for a page narrower or lower
// than a point, or one past the pixel cap.
std::optional<QSize> bitmapSize(const QSizeF& size);

// The page drawn upright on white, with its displayed size in points.
std::optional<std::pair<Image, QSizeF>> render(const PDFDocument& document, int index);

// The recognizer's name of the language read when no other is found.
inline const std::string englishLanguage = "eng";

// The fragments the recognizer finds, in its order, reading `language` (a recognizer's name
// such as "deu"; English when that one is not installed). Throws Failure.
std::vector<Observation> recognize(const Image& image, bool fast, const std::string& language = englishLanguage);

// A page read in its own language: the fragments, and the language as the recognizer names it.
struct Reading {
    std::vector<Observation> observations;
    std::string language = englishLanguage;
};
// Throws Failure.
Reading read(const Image& image, bool fast);

// The fragments as lines of `size` units, an empty line before each paragraph.
std::vector<PDFImporter::Line> layout(const std::vector<Observation>& observations, const QSizeF& size);

// The blocks of a bare image of text. Throws Failure.
std::vector<Block> blocks(const Image& image);

} // namespace OCRImporter

} // namespace lumera
