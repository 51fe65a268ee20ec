#include "Import/PDF/OCRImporter.h"

#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFLayout.h"
#include "Import/PDF/TextRecognition.h"
#include "Platform/LanguageGuess.h"
#include "Platform/Modules.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

namespace lumera::OCRImporter {

namespace {

QString trimmedFragment(const QString& text) {
    qsizetype start = 0, end = text.size();
    while (start < end && text[start].isSpace())
        ++start;
    while (end > start && text[end - 1].isSpace())
        --end;
    return text.mid(start, end - start);
}

// Every other pixel of every other row, each the mean of its square of four.
Image halved(const Image& image) {
    Image half;
    half.width = std::max(1, image.width / 2);
    half.height = std::max(1, image.height / 2);
    half.pixels.resize(std::size_t(half.width) * std::size_t(half.height));
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x) {
            int sum = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const int sx = 2 * x + dx, sy = 2 * y + dy;
                    if (sx < image.width && sy < image.height) {
                        sum += image.pixels[std::size_t(sy) * std::size_t(image.width) + std::size_t(sx)];
                        ++n;
                    }
                }
            half.pixels[std::size_t(y) * std::size_t(half.width) + std::size_t(x)] = std::uint8_t(sum / n);
        }
    return half;
}

// The recognizer's module, loaded the first time a page needs it.
TextRecognition& recognition() {
    static TextRecognition* const loaded = Modules::load<TextRecognition>(LUMERA_OCR_MODULE, "text recognition");
    if (!loaded) throw Failure("Text recognition could not be loaded");
    return *loaded;
}

TextRecognition::Bitmap bitmapOf(const Image& image, double pixelsPerInch) {
    return {image.pixels.data(), image.width, image.height,
            pixelsPerInch > 0 ? int(std::lround(pixelsPerInch)) : 0};
}

// The language a page of each script is first read in: the most read language written in it
// among those installed.
std::string scriptLanguage(const std::string& script) {
    static const std::map<std::string, std::string> languages{
        {"Latin", "eng"},    {"Cyrillic", "rus"}, {"Greek", "ell"},    {"Arabic", "ara"},
        {"Hebrew", "heb"},   {"Devanagari", "hin"}, {"Han", "chi_sim"}, {"Japanese", "jpn"},
        {"Hiragana", "jpn"}, {"Katakana", "jpn"}, {"Hangul", "kor"},
    };
    const auto found = languages.find(script);
    return found == languages.end() ? englishLanguage : found->second;
}

// The recognizer's name of a language CLD2 names, with the script it is written in (the
// detection often takes Japanese for Han); only the languages setup installs.
std::optional<std::pair<std::string, std::string>> recognizerLanguage(const QString& code) {
    static const std::map<QString, std::pair<std::string, std::string>> languages{
        {"en", {"eng", "Latin"}},    {"de", {"deu", "Latin"}},    {"fr", {"fra", "Latin"}},
        {"es", {"spa", "Latin"}},    {"it", {"ita", "Latin"}},    {"pt", {"por", "Latin"}},
        {"nl", {"nld", "Latin"}},    {"pl", {"pol", "Latin"}},    {"cs", {"ces", "Latin"}},
        {"sv", {"swe", "Latin"}},    {"tr", {"tur", "Latin"}},    {"ru", {"rus", "Cyrillic"}},
        {"uk", {"ukr", "Cyrillic"}}, {"el", {"ell", "Greek"}},    {"ar", {"ara", "Arabic"}},
        {"he", {"heb", "Hebrew"}},   {"hi", {"hin", "Devanagari"}}, {"zh", {"chi_sim", "Han"}},
        {"ja", {"jpn", "Han"}}, {"ko", {"kor", "Hangul"}},
    };
    const auto found = languages.find(code);
    if (found == languages.end()) return std::nullopt;
    return found->second;
}

// The part of a page that the first lines read cover, until they hold enough letters for the
// script detection: on a whole page the detection takes longer than reading it.
QRect sample(const Image& image, const std::vector<Observation>& read) {
    constexpr qsizetype enoughLetters = 150;
    QRectF covered;
    qsizetype letters = 0;
    for (const Observation& observation : read) {
        covered = covered.isNull() ? observation.box : covered.united(observation.box);
        if ((letters += observation.text.size()) >= enoughLetters) break;
    }
    const double w = image.width, h = image.height;
    const QRect pixels(QPoint(int(std::floor(covered.left() * w)), int(std::floor((1 - covered.bottom()) * h))),
                       QPoint(int(std::ceil(covered.right() * w)), int(std::ceil((1 - covered.top()) * h))));
    constexpr int margin = 8;
    return pixels.adjusted(-margin, -margin, margin, margin).intersected(QRect(0, 0, image.width, image.height));
}

// A script the recognizer's own detection finds, and how sure it is: how many times likelier
// than the next script.
struct FoundScript {
    std::string name;
    float confidence = 0;
};

// How sure the detection must be before a page is read again in another script: a strip of a
// few lines of an English page at 150 dpi can come out Cyrillic at 0.3.
constexpr float sureScript = 2;

// The script the recognizer's own detection finds in `area` of a page; none when it cannot
// tell.
std::optional<FoundScript> script(const Image& image, const QRect& area) {
    if (area.isEmpty()) return std::nullopt;
    FoundScript found;
    if (!recognition().script(bitmapOf(image, image.pixelsPerInch), area.left(), area.top(), area.width(),
                              area.height(), found.name, found.confidence))
        return std::nullopt;
    return found;
}

// The language CLD2 finds in what was read, when it is written in `script`.
std::optional<std::string> writtenLanguage(const std::vector<Observation>& read, const std::string& script) {
    QStringList text;
    for (const Observation& observation : read)
        text.append(observation.text);
    const std::optional<QString> guessed = LanguageGuess::dominant(text.join(u'\n'));
    const auto language = guessed ? recognizerLanguage(*guessed) : std::nullopt;
    if (!language || language->second != script) return std::nullopt;
    return language->first;
}

bool validImage(const Image& image) {
    return image.width >= 1 && image.height >= 1 &&
           image.pixels.size() >= std::size_t(image.width) * std::size_t(image.height);
}

} // namespace

std::optional<QSize> bitmapSize(const QSizeF& size) {
    if (!(size.width() >= 1) || !(size.height() >= 1)) return std::nullopt;
    const double scale =
        std::clamp(targetLongSide / std::max(size.width(), size.height()), smallestScale, largestScale);
    const double width = std::trunc(size.width() * scale), height = std::trunc(size.height() * scale);
    if (width < 1 || height < 1 || width * height > largestPixels) return std::nullopt;
    return QSize(int(width), int(height));
}

std::optional<std::pair<Image, QSizeF>> render(const PDFDocument& document, int index) {
    const QSizeF size = document.space(index).size;
    const std::optional<QSize> pixels = bitmapSize(size);
    if (!pixels) return std::nullopt;
    std::optional<Image> image = document.draw(index, *pixels);
    if (!image) return std::nullopt;
    image->pixelsPerInch = 72.0 * pixels->width() / size.width();
    return std::pair{std::move(*image), size};
}

namespace {

// The fragments of a reading, with the recognizer's mean confidence in its words (0 to 100).
struct Recognized {
    std::vector<Observation> observations;
    int confidence = 0;
};

Recognized recognized(const Image& image, bool fast, const std::string& language) {
    if (!validImage(image)) return {};
    const Image half = fast ? halved(image) : Image();
    const Image& read = fast ? half : image;
    std::vector<TextRecognition::Line> lines;
    Recognized found;
    const TextRecognition::Outcome outcome =
        recognition().recognize(bitmapOf(read, fast ? image.pixelsPerInch / 2 : image.pixelsPerInch), fast,
                                language, lines, found.confidence);
    if (outcome == TextRecognition::Outcome::notInstalled) throw Failure("Text recognition is not installed");
    if (outcome == TextRecognition::Outcome::failed) throw Failure("Text recognition failed");
    const double w = read.width, h = read.height;
    for (const TextRecognition::Line& line : lines) {
        const QString text = trimmedFragment(QString::fromStdString(line.text));
        if (text.isEmpty()) continue;
        found.observations.push_back({text, QRectF(line.left / w, 1 - line.bottom / h, (line.right - line.left) / w,
                                                   (line.bottom - line.top) / h)});
    }
    return found;
}

} // namespace

std::vector<Observation> recognize(const Image& image, bool fast, const std::string& language) {
    return recognized(image, fast, language).observations;
}

std::vector<PDFImporter::Line> layout(const std::vector<Observation>& observations, const QSizeF& size) {
    const double W = size.width(), H = size.height();
    struct Placed {
        QString text;
        QRectF rect;
    };
    std::vector<Placed> placed;
    for (const Observation& o : observations) {
        const QRectF rect(o.box.left() * W, (1 - (o.box.top() + o.box.height())) * H, o.box.width() * W,
                          o.box.height() * H);
        if (!placed.empty()) {
            Placed& last = placed.back();
            const bool oneLine = std::abs(rect.center().y() - last.rect.center().y()) <
                                 0.5 * std::min(rect.height(), last.rect.height());
            if (oneLine && rect.left() >= last.rect.right() - 0.5 * rect.height()) {
                last.text += u' ' + o.text;
                last.rect = last.rect.united(rect);
                continue;
            }
        }
        placed.push_back({o.text, rect});
    }
    if (placed.empty()) return {};

    std::vector<double> heights, lefts, widths;
    for (const Placed& p : placed) {
        heights.push_back(p.rect.height());
        lefts.push_back(p.rect.left());
        widths.push_back(p.rect.width());
    }
    const double lh = PDFLayout::median(heights).value_or(12);
    std::vector<double> gaps;
    for (std::size_t i = 1; i < placed.size(); ++i) {
        const double gap = placed[i].rect.top() - placed[i - 1].rect.bottom();
        if (gap > -0.5 * lh && gap < 3 * lh) gaps.push_back(std::max(0.0, gap));
    }
    const double g = PDFLayout::median(gaps).value_or(0.3 * lh);
    const double paragraphGap = std::max(2 * g, g + 0.5 * lh);
    std::sort(lefts.begin(), lefts.end());
    const double edge = lefts[lefts.size() / 5];
    std::sort(widths.begin(), widths.end());
    const double full = 0.85 * widths[9 * widths.size() / 10];

    std::vector<bool> starts(placed.size(), false);
    for (std::size_t i = 1; i < placed.size(); ++i) {
        const QRectF& c = placed[i].rect;
        const QRectF& p = placed[i - 1].rect;
        const double gap = c.top() - p.bottom();
        const bool jump = p.top() > c.center().y();
        const double indent = c.left() - edge;
        const bool indented = indent > 0.8 * lh && indent < 0.2 * W;
        if (indented)
            starts[i] = jump || gap > paragraphGap || p.left() - edge < 0.8 * lh;
        else
            starts[i] = jump || gap > paragraphGap;
    }

    std::vector<PDFImporter::Line> lines;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        if (starts[i]) lines.push_back({QString(), 0});
        const double height = placed[i].rect.height();
        double lineSize = std::abs(height - lh) <= 0.35 * lh ? lh : height;
        if (i + 1 < placed.size() && !starts[i + 1] && placed[i].rect.width() >= full) lineSize = lh;
        lines.push_back({placed[i].text, lineSize});
    }
    return lines;
}

Reading read(const Image& image, bool fast) {
    // A first reading finds the lines, whatever their script; the detection looks at a few.
    Recognized kept = recognized(image, fast, englishLanguage);
    Reading reading{kept.observations, englishLanguage};
    if (reading.observations.empty()) return reading;
    // Another reading replaces the one kept only when the recognizer is surer of its words.
    auto readAgain = [&](const std::string& language) {
        Recognized again = recognized(image, fast, language);
        if (again.confidence <= kept.confidence) return false;
        kept = std::move(again);
        reading = {kept.observations, language};
        return true;
    };
    std::string written = "Latin";
    if (const std::optional<FoundScript> found = script(image, sample(image, reading.observations));
        found && found->confidence >= sureScript) {
        const std::string first = scriptLanguage(found->name);
        if (first == reading.language || readAgain(first)) written = found->name;
    }
    // Its words, read in their own script, tell the language.
    const std::optional<std::string> language = writtenLanguage(reading.observations, written);
    if (language && *language != reading.language) readAgain(*language);
    return reading;
}

std::vector<Block> blocks(const Image& image) {
    const std::vector<Observation> found = read(image, false).observations;
    return PDFImporter::blocks({layout(found, QSizeF(image.width, image.height))});
}

} // namespace lumera::OCRImporter
