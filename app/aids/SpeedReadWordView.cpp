/*
 * Lays a frame's pieces out as one line of text, shrinks that line if it is too wide, places it by
 * its pivot letter and paints it in a see-through widget. setFrame takes over the layout that
 * prepare made earlier when text, font and width still match; otherwise layout() builds one on
 * demand. The old and new rectangles are then drawn together. Both kept layouts hold a width and
 * colours, so a resize or an appearance change drops them.
 */
#include "aids/SpeedReadWordView.h"

#include "style/Appearance.h"
#include "style/Faces.h"
#include "style/Palette.h"
#include "style/Typography.h"

#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace lumera {

namespace {

constexpr double codeSize = 34;
constexpr double sansSize = 46;
constexpr double sourceSerifSize = 48;
constexpr double sourceSerifWeight = 500;
constexpr double sourceSerifStrongWeight = 660;
const QString sourceSerifRoman = QStringLiteral("SourceSerif4Roman-Regular");
const QString sourceSerifItalic = QStringLiteral("SourceSerif4Italic-Italic");

struct Measured {
    std::shared_ptr<QTextLayout> line;
    double width = 0;
    std::optional<std::pair<double, double>> pivot;
};

// One line of the pieces at a scale, coloured when `colours` is set.
Measured measure(const FrameText& text, WordFont wordFont, double scale, bool colours) {
    QString joined;
    QList<QTextLayout::FormatRange> formats;
    std::optional<std::pair<int, int>> pivot;
    // Offsets are read from `joined` before the piece is appended, so format range and pivot start
    // where the piece will stand. Pieces "re", "a" and "ding" with the pivot on "a" give ranges
    // (0, 2), (2, 1), (3, 4) and pivot (2, 1).
    for (const auto& piece : text.pieces) {
        QTextCharFormat format;
        QFont font = WordLayout::font(piece, wordFont, scale);
        font.setKerning(false);
        format.setFont(font);
        if (colours)
            format.setForeground(Palette::color(piece.pivot ? Palette::point : Palette::text));
        if (piece.pivot)
            pivot = std::make_pair(int(joined.size()), int(piece.text.size()));
        formats.append({int(joined.size()), int(piece.text.size()), format});
        joined += piece.text;
    }
    Measured made;
    made.line = std::make_shared<QTextLayout>(joined);
    if (!text.pieces.empty())
        made.line->setFont(WordLayout::font(text.pieces.front(), wordFont, scale));
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    made.line->setTextOption(option);
    made.line->setFormats(formats);
    made.line->beginLayout();
    QTextLine line = made.line->createLine();
    // Wrapping is off and the line is given far more room than a frame needs; the real width is
    // the natural text width read below.
    if (line.isValid())
        line.setLineWidth(1e6);
    made.line->endLayout();
    // Width 0 and no pivot go back here, which draw and bounds take as nothing to show.
    if (!line.isValid())
        return made;
    made.width = line.naturalTextWidth();
    if (pivot)
        made.pivot = std::make_pair(line.cursorToX(pivot->first),
                                    line.cursorToX(pivot->first + pivot->second));
    return made;
}

} // namespace

// The code mark wins over the chosen word font and ignores emphasis. In every branch the scale
// multiplies the point size, so the constructor can shrink a line by asking for its fonts again.
QFont WordLayout::font(const FrameText::Piece& piece, WordFont wordFont, double scale) {
    const bool strong = piece.marks.contains(Marks::strong);
    const bool emphasis = piece.marks.contains(Marks::emphasis);
    using Weight = Faces::Weight;
    if (piece.marks.contains(Marks::code))
        return Faces::systemFont(codeSize * scale, strong ? Weight::bold : Weight::medium,
                                 Faces::Design::monospaced);
    if (wordFont == WordFont::sans) {
        QFont made = Faces::systemFont(sansSize * scale, strong ? Weight::bold : Weight::semibold,
                                       Faces::Design::standard);
        made.setItalic(emphasis);
        return made;
    }
    const FaceNames faces = Typography::shared().readingFonts();
    // Here strong picks the weight and emphasis picks the face, so a piece can have both at once.
    if (faces.regular == sourceSerifRoman || faces.regular == sourceSerifItalic) {
        const QString face = emphasis ? sourceSerifItalic : sourceSerifRoman;
        const double weight = strong ? sourceSerifStrongWeight : sourceSerifWeight;
        return Faces::font(Faces::faceName(face, weight), false, sourceSerifSize * scale);
    }
    // Another page face has no weights between: strong wins over emphasis.
    const QString face = strong ? faces.bold : emphasis ? faces.italic : faces.regular;
    return Faces::font(face, false, sansSize * scale);
}

WordLayout::WordLayout(const FrameText& text, WordFont wordFont, double width) {
    // At least 1, so a stage of 32 points or less still gives a positive scale below.
    const double available = std::max(1.0, width - 2 * margin);
    Measured made = measure(text, wordFont, 1, true);
    // The line is measured again at the smaller size instead of multiplying the old numbers, so
    // width and pivot come from the fonts really drawn. A stage of 400 leaves 368; a line of 460
    // gets scale 0.8.
    if (made.width > available) {
        scale_ = available / made.width;
        made = measure(text, wordFont, scale_, true);
    }
    line_ = made.line;
    width_ = made.width;
    pivot_ = made.pivot;
    // Centred unless a pivot moves it: on a stage of 500 with the pivot spanning 60 to 84, left is
    // 200 - 72 = 128, which puts the letter's middle at 200. The outer max comes last, so a line
    // still too wide starts at the left margin and overruns on the right.
    double left = (width - width_) * 0.5;
    if (!text.centered && pivot_)
        left = width * 0.4 - (pivot_->first + pivot_->second) * 0.5;
    x_ = std::max(margin, std::min(width - margin - width_, left));
}

void WordLayout::draw(QPainter& painter, const QRectF& area) const {
    if (!line_ || line_->lineCount() == 0 || width_ <= 0)
        return;
    const QTextLine line = line_->lineAt(0);
    const double top = area.top() + (area.height() - line.height()) / 2;
    line_->draw(&painter, QPointF(area.left() + x_, top));
}

QRect WordLayout::bounds(const QRectF& area) const {
    // The same test and the same top as in draw: the two must change together, or old ink stays on
    // the screen.
    if (!line_ || line_->lineCount() == 0 || width_ <= 0)
        return {};
    const QTextLine line = line_->lineAt(0);
    const double top = area.top() + (area.height() - line.height()) / 2;
    // Italics and antialiasing reach a little past the typographic box.
    const double spill = 0.25 * line.height();
    return QRectF(area.left() + x_ - spill, top - spill, width_ + 2 * spill, line.height() + 2 * spill)
        .toAlignedRect();
}

WordView::WordView(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, &WordView::forgetLayout);
}

void WordView::setFrame(const FrameText& text, WordFont wordFont) {
    if (text == text_ && wordFont == wordFont_)
        return;
    // Taken before the layout goes, because it tells where the old line is. Without a layout that
    // place is unknown, so the whole view is drawn again.
    const QRect before = layout_ ? layout_->bounds(rect()) : rect();
    layout_.reset();
    // The match is checked while text, font and width are still in prepared_. It serves one frame:
    // used or not, it is dropped next.
    if (isPrepared(text, wordFont))
        layout_.emplace(std::move(prepared_->layout));
    prepared_.reset();
    text_ = text;
    wordFont_ = wordFont;
    // An empty frame needs no layout; drawing the old rectangle again clears the old line.
    if (text_.pieces.empty() || width() <= 0)
        return drawNow(before);
    drawNow(before | layout().bounds(rect()));
}

// Leaves the shown layout alone and replaces an earlier prepared one. Nothing is done without a
// width, since the layout depends on it.
void WordView::prepare(const FrameText& text, WordFont wordFont) {
    if (text.pieces.empty() || width() <= 0 || isPrepared(text, wordFont))
        return;
    prepared_.emplace(Prepared{text, wordFont, width(), WordLayout(text, wordFont, width())});
}

bool WordView::isPrepared(const FrameText& text, WordFont wordFont) const {
    return prepared_ && prepared_->width == width() && prepared_->wordFont == wordFont && prepared_->text == text;
}

// Drawn and put on screen before returning, not on the event loop's next turn: by then a
// queued timer or a posted event of another view may run first and make the frame late.
void WordView::drawNow(const QRect& area) {
    if (isVisible())
        repaint(area);
    else
        update(area);
}

const WordLayout& WordView::layout() {
    if (!layout_)
        layout_.emplace(text_, wordFont_, width());
    return *layout_;
}

void WordView::forgetLayout() {
    layout_.reset();
    prepared_.reset();
    update();
}

void WordView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Both were placed for the old width. Qt paints a resized widget anew, and paintEvent then
    // lays the line out again.
    layout_.reset();
    prepared_.reset();
}

void WordView::paintEvent(QPaintEvent*) {
    if (text_.pieces.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    layout().draw(painter, rect());
}

} // namespace lumera
