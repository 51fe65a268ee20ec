/*
 * Measures, paints and hit-tests the rows of the highlights list: a head row, then one row per
 * highlight. pieces() lists a row's texts; bodyHeight() measures them for the view and laidRow()
 * lays them out for painting, so the two must wrap and space text alike. Both results are cached
 * by highlight id, and a change of column or fonts must empty both caches. setColumn() has to run
 * before sizes mean anything. Clicks leave as openAsked and forgetAsked, and the question's room
 * is reserved here though its widget lives elsewhere.
 */
#include "detail/HighlightsPageDelegate.h"

#include "detail/DetailLabels.h"
#include "detail/DocumentDetailColumn.h"
#include "detail/HighlightsPageModel.h"
#include "style/FloatingStrip.h"
#include "style/Icons.h"
#include "style/Labels.h"
#include "style/TextStyle.h"

#include <QAbstractItemView>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace lumera {

namespace {

using DetailLabels::serif;

TextStyle serifStyle(double size, double line, double axis, bool oldStyle, double tracking = 0) {
    TextStyle style = TextStyle::inFace(serif, size, line, axis, oldStyle);
    style.tracking = tracking;
    return style;
}

TextStyle emptyTitleStyle() {
    TextStyle style = serifStyle(16, 22, 500, false);
    return style;
}

// sizeHint() reserves this height and questionPlace() gives it to the widget, so the question fits
// the room left for it.
constexpr int questionHeight = 26;

} // namespace

HighlightsDelegate::HighlightsDelegate(QObject* parent) : QStyledItemDelegate(parent) {
    restyle();
}

// The font is made once and kept beside its style, because measuring and painting use it again for
// every piece.
HighlightsDelegate::Style HighlightsDelegate::make(const TextStyle& style) {
    return {style, style.font()};
}

// Laid-out text keeps the font it was made with, and heights follow from the line heights, so both
// caches are emptied once the styles are replaced.
void HighlightsDelegate::restyle() {
    title = make(serifStyle(34, 40, 380, false, -0.016));
    count = make(TextStyle::caps());
    emptyTitle = make(emptyTitleStyle());
    emptyHint = make(TextStyle::small());
    why = make(serifStyle(19, 25, 430, false));
    wordsUnderWhy = make(serifStyle(15, 23, 400, true));
    words = make(serifStyle(16, 23, 400, true));
    sentence = make(serifStyle(14, 20, 400, true));
    origin = make(TextStyle::small());
    heights.clear();
    laid.clear();
}

void HighlightsDelegate::setColumn(int paneWidth, double pageMeasure) {
    // Called with the same values, this keeps the caches, so a refresh that leaves the column
    // alone measures nothing again.
    if (paneWidth == pane && pageMeasure == measure) return;
    pane = paneWidth;
    measure = pageMeasure;
    heights.clear();
    laid.clear();
}

QRect HighlightsDelegate::column() const { return DetailColumn::content(pane, measure); }

QRect HighlightsDelegate::forgetButton(const QRect& row) const {
    // QRect's right() is the last pixel inside, hence the + 1: a column from 100 that is 600 wide
    // has right() at 699, and the button ends flush with the edge at 700.
    const QRect span = column();
    // On the first line of the words, centred on it.
    return QRect(span.right() + 1 - forgetSide, row.top() + rowGap + 1, forgetSide, forgetSide);
}

// With a note, the note leads in full and the highlighted words follow on a wash, up to four
// lines. Without one, the words lead and the sentence around them, when known, follows in at most
// two lines. The pieces point at this delegate's own styles, so they must not outlive it.
std::vector<HighlightsDelegate::Piece> HighlightsDelegate::pieces(const QModelIndex& index,
                                                                  bool withOrigin) const {
    std::vector<Piece> parts;
    const QVariant note = index.data(HighlightsModel::WhyRole);
    const QString text = index.data(HighlightsModel::WordsRole).toString();
    if (note.isValid()) {
        parts.push_back({&why, note.toString(), Palette::ink, 0});
        parts.push_back({&wordsUnderWhy, text, Palette::pageText, 4, true, 2, 4});
    } else {
        parts.push_back({&words, text, Palette::ink, 4});
        const QVariant around = index.data(HighlightsModel::SentenceRole);
        if (around.isValid()) parts.push_back({&sentence, around.toString(), Palette::muted, 2});
    }
    // The origin is added even when its text is left out, so measuring and painting see the same
    // number of pieces. Its single line has a fixed height, which is why bodyHeight() can do
    // without the text.
    parts.push_back({&origin, withOrigin ? index.data(HighlightsModel::OriginRole).toString() : QString(),
                     Palette::muted, 1});
    return parts;
}

// Counts wrapped lines and multiplies by the style's line height, ignoring the font's own spacing:
// three lines at 23 make 69. layOut() must use the same text, wrapping and limit, or rows would be
// taller or shorter than what is painted in them.
double HighlightsDelegate::wrappedHeight(const Piece& piece, double width) const {
    // Before the pane has a width there is nothing to wrap against, so one line stands in.
    if (width <= 0) return piece.style->text.line;
    QTextLayout layout(laidPart(piece.text), piece.style->font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        ++lines;
        if (piece.lines > 0 && lines >= piece.lines) break;
    }
    layout.endLayout();
    // Empty text still takes one line.
    return std::max(1, lines) * piece.style->text.line;
}

// Prepares one piece for painting. Lines sit at multiples of the style's line height, and when the
// text does not fit, a second layout holds the last line with its ellipsis.
std::unique_ptr<HighlightsDelegate::LaidPiece> HighlightsDelegate::layOut(const Piece& piece,
                                                                            double width) {
    auto laid = std::make_unique<LaidPiece>(LaidPiece{piece, nullptr, nullptr, {}, 0});
    const double lineHeight = piece.style->text.line;
    const QFontMetricsF metrics(piece.style->font);
    // Centres the font in its line: a font 19 high in a line of 23 starts 2 down.
    const double inset = (lineHeight - metrics.height()) / 2;
    const QString text = laidPart(piece.text);
    laid->lines = std::make_unique<QTextLayout>(text, piece.style->font);
    QTextOption option;
    // A one-line piece is not wrapped, so text that is too long shows up below as a line wider
    // than the column.
    option.setWrapMode(piece.lines == 1 ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid->lines->setTextOption(option);
    laid->lines->setCacheEnabled(true);
    laid->lines->beginLayout();
    int count = 0;
    for (QTextLine line = laid->lines->createLine(); line.isValid(); line = laid->lines->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, count * lineHeight + inset));
        ++count;
        if (piece.lines > 0 && count >= piece.lines) break;
    }
    laid->lines->endLayout();
    // Text is cut in two ways. Either characters remain after the last allowed line, as when the
    // fourth line ends at character 240 of 300, or the last line itself is wider than the column.
    // The half pixel keeps rounding from counting as too wide.
    bool cut = false;
    if (count > 0) {
        const QTextLine last = laid->lines->lineAt(count - 1);
        cut = last.textStart() + last.textLength() < text.size() ||
              last.naturalTextWidth() > width + 0.5;
    }
    if (cut) {
        const QTextLine last = laid->lines->lineAt(count - 1);
        // Takes everything from the start of the last line, not just that line, so the elided text
        // can fill the width before its ellipsis. simplified() turns line breaks and runs of
        // spaces into single spaces, since this must stay one line.
        const QString rest = text.mid(last.textStart()).simplified();
        laid->cutLine = std::make_unique<QTextLayout>(metrics.elidedText(rest, Qt::ElideRight, width),
                                                      piece.style->font);
        laid->cutLine->setCacheEnabled(true);
        laid->cutLine->beginLayout();
        QTextLine line = laid->cutLine->createLine();
        line.setLineWidth(width);
        line.setPosition(QPointF(0, (count - 1) * lineHeight + inset));
        laid->cutLine->endLayout();
    }
    // These widths size the wash. A cut line gets the full width, because the measured one belongs
    // to the text before eliding.
    for (int i = 0; i < count; ++i)
        laid->lineWidths.push_back(cut && i + 1 == count ? width : laid->lines->lineAt(i).naturalTextWidth());
    laid->height = std::max(1, count) * lineHeight;
    return laid;
}

// Finds or makes the laid-out row. The width is not part of the key, which works because
// setColumn() empties the cache when the column changes. The reference points into the cache, so
// use it at once and do not keep it.
const HighlightsDelegate::LaidRow& HighlightsDelegate::laidRow(const QModelIndex& index,
                                                               double width) const {
    const auto* model = qobject_cast<const HighlightsModel*>(index.model());
    const Highlight* kept = model ? model->highlight(index) : nullptr;
    const QUuid id = kept ? kept->id : QUuid();
    if (const LaidRow* known = laid.object(id)) return *known;
    auto* row = new LaidRow;
    for (const Piece& piece : pieces(index)) row->push_back(layOut(piece, width));
    laid.insert(id, row);
    return *row;
}

void HighlightsDelegate::drawLaid(QPainter& painter, const LaidPiece& laid, const QPointF& at) {
    const Piece& piece = laid.piece;
    const double lineHeight = piece.style->text.line;
    // The wash goes down before the text. Each box reaches 2 past the words on both sides and
    // stops 1 short of the line above and below, so lines of 23 get boxes of 21 with a gap of 2
    // between them.
    if (piece.wash) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::highlight));
        for (std::size_t i = 0; i < laid.lineWidths.size(); ++i)
            painter.drawRoundedRect(QRectF(at.x() - 2, at.y() + double(i) * lineHeight + 1,
                                           laid.lineWidths[i] + 4, lineHeight - 2),
                                    3, 3);
    }
    painter.setPen(Palette::color(piece.colour));
    const int count = laid.lines->lineCount();
    // When the text is cut, the last line comes from the elided layout instead: of four lines,
    // three are drawn from the first layout and the fourth from the second.
    const int whole = laid.cutLine ? count - 1 : count;
    for (int i = 0; i < whole; ++i) laid.lines->lineAt(i).draw(&painter, at);
    if (laid.cutLine) laid.cutLine->lineAt(0).draw(&painter, at);
}

// Adds up the same steps that paint() takes down the head row, so a change to one needs the other.
// A count of one row or fewer means there is no highlight below the head.
int HighlightsDelegate::headHeight(const QModelIndex& index) const {
    const bool empty = index.model()->rowCount() <= 1;
    double height = DetailColumn::padding + title.text.line;
    if (empty)
        height += headGap + emptyTitle.text.line + 4 + emptyHint.text.line + DetailColumn::padding;
    else
        height += 8 + count.text.line + headGap;
    return int(std::ceil(height));
}

int HighlightsDelegate::bodyHeight(const QModelIndex& index) const {
    const auto* model = qobject_cast<const HighlightsModel*>(index.model());
    const Highlight* kept = model ? model->highlight(index) : nullptr;
    if (kept)
        if (auto found = heights.constFind(kept->id); found != heights.constEnd()) return *found;
    // Must equal the text width in paint(): the column less the forget button and its gap.
    const double width = column().width() - buttonGap - forgetSide;
    double height = 0;
    const auto parts = pieces(index, false);
    // The gap of 4 goes between pieces, not before the first, and paint() repeats this sum as it
    // moves down.
    for (std::size_t i = 0; i < parts.size(); ++i)
        height += (i ? 4 : 0) + parts[i].above +
                  (parts[i].lines == 1 ? parts[i].style->text.line : wrappedHeight(parts[i], width)) +
                  parts[i].below;
    const int whole = int(std::ceil(height));
    if (kept) heights.insert(kept->id, whole);
    return whole;
}

QSize HighlightsDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    if (index.data(HighlightsModel::HeadRole).toBool()) return QSize(pane, headHeight(index));
    int height = rowGap + bodyHeight(index) + rowGap;
    // The question's room is added here rather than in bodyHeight(), so the cached height holds
    // whether or not the question is open.
    if (index.data(HighlightsModel::ConfirmingRole).toBool()) height += 4 + questionHeight + confirmSpace;
    // The last row carries the bottom padding of the page.
    if (index.row() == index.model()->rowCount() - 1) height += DetailColumn::padding;
    return QSize(pane, height);
}

void HighlightsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    const QRect span = column();
    const double left = span.left();
    double y = option.rect.top();
    if (index.data(HighlightsModel::HeadRole).toBool()) {
        y += DetailColumn::padding;
        title.text.draw(*painter, QRectF(left, y, span.width(), title.text.line),
                        QStringLiteral("Highlights"), Palette::color(Palette::ink));
        y += title.text.line;
        // The head is a row of the model too, so three rows mean two highlights.
        const int rows = index.model()->rowCount() - 1;
        if (rows > 0) {
            y += 8;
            count.text.draw(*painter, QRectF(left, y, span.width(), count.text.line),
                            count.text.shown(HighlightsModel::countLabel(std::size_t(rows))),
                            Palette::color(Palette::muted));
        } else {
            y += headGap;
            emptyTitle.text.draw(*painter, QRectF(left, y, span.width(), emptyTitle.text.line),
                                 QStringLiteral("No highlights yet"), Palette::color(Palette::ink));
            y += emptyTitle.text.line + 4;
            emptyHint.text.draw(*painter, QRectF(left, y, span.width(), emptyHint.text.line),
                                QStringLiteral("H highlights words as you read."),
                                Palette::color(Palette::muted));
        }
        painter->restore();
        return;
    }
    const double width = span.width() - buttonGap - forgetSide;
    y += rowGap;
    const LaidRow& row = laidRow(index, width);
    for (std::size_t i = 0; i < row.size(); ++i) {
        const LaidPiece& piece = *row[i];
        y += (i ? 4 : 0) + piece.piece.above;
        drawLaid(*painter, piece, QPointF(left, y));
        y += piece.height + piece.piece.below;
    }
    const QRect button = forgetButton(option.rect);
    // The state covers the whole row, so the cross darkens as soon as the pointer is over the
    // highlight, not just over the button.
    const bool over = option.state & QStyle::State_MouseOver;
    Icons::draw(*painter, button, QStringLiteral("xmark"),
                Palette::color(Palette::muted, over ? 1.0 : 0.7), TextStyle::label().size);
    painter->restore();
}

bool HighlightsDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                   const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() != QEvent::ToolTip || index.data(HighlightsModel::HeadRole).toBool()) return false;
    if (!forgetButton(option.rect).contains(event->pos())) {
        // Away from the button an earlier tip is taken down, and true tells the view that the
        // event is dealt with.
        QToolTip::hideText();
        return true;
    }
    QToolTip::showText(event->globalPos(), QStringLiteral("Forget this highlight"), view);
    return true;
}

bool HighlightsDelegate::editorEvent(QEvent* event, QAbstractItemModel*, const QStyleOptionViewItem& option,
                                     const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton || index.data(HighlightsModel::HeadRole).toBool())
        return false;
    const QPoint at = mouse->position().toPoint();
    // The button is tested before the words, and works even for a highlight whose document cannot
    // be opened.
    if (forgetButton(option.rect).contains(at)) {
        emit forgetAsked(index);
        return true;
    }
    const QRect span = column();
    // Stops above the question's room and the bottom padding, so a click beside the open question
    // does not open the document.
    const int bottom = option.rect.top() + rowGap + bodyHeight(index) + rowGap;
    const QRect words(span.left(), option.rect.top(), span.width() - buttonGap - forgetSide,
                      bottom - option.rect.top());
    if (words.contains(at) && index.data(HighlightsModel::OpenableRole).toBool()) {
        emit openAsked(index);
        return true;
    }
    return false;
}

// Starts where sizeHint() begins the extra room. For a row at 200 with gaps of 10 and a body of
// 70, the top is 200 + 10 + 70 + 10 + 4 = 294, and the question ends at 320.
QRect HighlightsDelegate::questionPlace(const QRect& row, const QModelIndex& index) const {
    const QRect span = column();
    const int top = row.top() + rowGap + bodyHeight(index) + rowGap + 4;
    return QRect(span.left(), top, span.width(), questionHeight);
}

// Makes the question without connecting its buttons; the caller does that through their object
// names. The parent given owns it.
QWidget* HighlightsDelegate::makeQuestion(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("ForgetQuestion"));
    line->setAttribute(Qt::WA_TranslucentBackground);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto* question = new StyledLabel(&TextStyle::small, Palette::text, line);
    question->setText(QStringLiteral("Forget this highlight?"));
    auto* forget = new ReaderButton(QStringLiteral("Forget"), ReaderButton::Kind::primary,
                                    ReaderButton::Size::small, line);
    forget->setObjectName(QStringLiteral("ForgetConfirm"));
    forget->setAccessibleName(QStringLiteral("Forget"));
    auto* cancel = new ReaderButton(QStringLiteral("Cancel"), ReaderButton::Kind::ghost,
                                    ReaderButton::Size::small, line);
    cancel->setObjectName(QStringLiteral("ForgetCancel"));
    cancel->setAccessibleName(QStringLiteral("Cancel"));
    row->addWidget(question, 0, Qt::AlignVCenter);
    row->addWidget(forget, 0, Qt::AlignVCenter);
    row->addWidget(cancel, 0, Qt::AlignVCenter);
    // The stretch takes the spare width, which keeps the text and both buttons together at the
    // left.
    row->addStretch(1);
    return line;
}

} // namespace lumera
