/*
 * Lays out and paints cited lines as rows of text, inside a rounded well that sizes itself to
 * them. CitedFileLines::fit() passes its width to the rows, asks for their laid out size and
 * places them, directly when they wrap or inside a scroll area when they reach sideways. The
 * layout is done in layOut(), which size queries and painting share; it keeps its result for the
 * last width asked for, so painting after fit() normally reuses it. setPaneWidth() must come
 * before laidOutSize(), because the wrap width of cited code lines follows the pane width.
 */
#include "detail/CitedFileLines.h"

#include "detail/CitedFileText.h"
#include "detail/SourcePaneParts.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace lumera {

struct CitedFileRows::Row {
    // Being 0 also keeps the painter from drawing a number beside that closing row.
    qint64 number = 0; // 0 for the closing count of rows left out
    bool cited = false;
    bool changed = false;
    double indent = 0;
    std::unique_ptr<QTextLayout> layout;
    double y = 0;
    double height = 0;
    double top = 0; // where the text starts inside the row
    double natural = 0;
};

CitedFileRows::CitedFileRows(std::vector<CitedLines::Line> lines, std::set<qint64> changed,
                             bool numbered, bool wraps, QWidget* parent)
    : QWidget(parent), lines_(std::move(lines)), changed_(std::move(changed)), numbered_(numbered),
      wraps_(wraps) {
    // With 450 lines, 400 stay and hidden_ becomes 50. The cut comes before spoken() is called, so
    // the accessible text matches the rows drawn and ends with the same count.
    if (lines_.size() > mostRows) {
        hidden_ = lines_.size() - mostRows;
        lines_.resize(mostRows);
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Lines"));
    setAccessibleDescription(spoken());
}

// Defined here because destroying the vector of rows needs Row to be a complete type, and the
// header only declares it.
CitedFileRows::~CitedFileRows() = default;

void CitedFileRows::setPaneWidth(double width) {
    if (width == paneWidth_) return;
    paneWidth_ = width;
    // The cached layout is dropped even if the next width asked for is the same, since
    // citedWidth() depends on paneWidth_ and not on that width.
    laidOutFor_ = -1;
    update();
}

double CitedFileRows::citedWidth() const {
    // For a numbered pane 320 wide this is 320 - 10 - 26 - 16 - 12 = 256, which with a body
    // starting at 52 and 12 trailing fills the pane exactly. A very narrow pane, or one not yet
    // set, gives 80.
    return std::max(narrowestCited, paneWidth_ - markWidth - (numbered_ ? numberWidth : 0) -
                                        2 * spacing - trailing);
}

double CitedFileRows::bodyLeft() const {
    return markWidth + spacing + (numbered_ ? numbers_ + spacing : 0);
}

QString CitedFileRows::spoken() const {
    QStringList said;
    for (const CitedLines::Line& line : lines_) {
        QString row = changed_.count(line.number) ? QStringLiteral("Changed ") : QString();
        if (numbered_) row += QString::number(line.number) + u' ';
        said << row + CitedFileText::shown(line).text;
    }
    if (hidden_) said << QStringLiteral("%1 more lines").arg(hidden_);
    return said.join(u'\n');
}

QSizeF CitedFileRows::laidOutSize(double width) const {
    layOut(width);
    return size_;
}

void CitedFileRows::layOut(double width) const {
    // The lines and the changed set are fixed at construction, so the width is enough to tell
    // whether the rows can be reused.
    if (width == laidOutFor_) return;
    laidOutFor_ = width;
    const QFont font = SourcePaneStyles::code();
    const QFontMetricsF metrics(font);
    const double space = metrics.horizontalAdvance(u' ');
    auto& self = const_cast<CitedFileRows&>(*this);
    self.numbers_ = numberWidth;
    // The last line's number is taken as the widest, which relies on the lines coming in ascending
    // order. The column grows past 26 only when that number needs more room.
    if (numbered_ && !lines_.empty())
        self.numbers_ =
            std::max(numberWidth,
                     std::ceil(metrics.horizontalAdvance(QString::number(lines_.back().number))));
    // Read only after numbers_ is set, because bodyLeft() adds it in.
    const double left = bodyLeft();
    rows_.clear();
    double y = 0;
    double widest = width;
    // Lays out one row below those already placed, then moves y down by its height and widens the
    // total if the row reaches further.
    auto place = [&](Row row, const QString& whole, std::optional<TextRange> quote) {
        const QString text = laidPart(whole);
        row.layout = std::make_unique<QTextLayout>(text, font);
        QTextOption option;
        // A row that reaches sideways keeps its length; the others wrap in their width.
        const bool wrap = wraps_ || row.cited;
        option.setWrapMode(wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        row.layout->setTextOption(option);
        // A quote that ends past the laid text is left unmarked, so the format range stays inside
        // the layout's string.
        if (quote && quote->end() <= text.size()) {
            QTextLayout::FormatRange mark;
            mark.start = int(quote->location);
            mark.length = int(quote->length);
            mark.format.setBackground(Palette::color(Palette::claude, 0.24));
            row.layout->setFormats({mark});
        }
        // The indent is taken off the wrap width, so continuation lines stay under the indented
        // start. At least 20 is kept, however deep the indent or narrow the pane.
        const double body = wraps_ ? std::max(20.0, width - left - trailing - row.indent)
                                   : std::max(20.0, citedWidth() - row.indent);
        double height = 0;
        row.layout->beginLayout();
        for (QTextLine line = row.layout->createLine(); line.isValid();
             line = row.layout->createLine()) {
            // Rows that keep their length get a line width far beyond real text, and their true
            // extent is then read from naturalTextWidth().
            line.setLineWidth(wrap ? body : 1e7);
            line.setPosition(QPointF(0, height));
            height += metrics.lineSpacing();
            row.natural = std::max(row.natural, line.naturalTextWidth());
        }
        row.layout->endLayout();
        row.y = y;
        // Text lower than 18 is centred in the row: with a line spacing of 15 the row is 18 high
        // and the text starts 1.5 down. Two such lines make a row 30 high with no offset.
        row.height = std::max(rowHeight, height);
        row.top = height < rowHeight ? (rowHeight - height) / 2 : 0;
        y += row.height;
        widest =
            std::max(widest, left + row.indent +
                                 (wrap ? std::min(body, row.natural) : row.natural) + trailing);
        rows_.push_back(std::move(row));
    };
    for (const CitedLines::Line& line : lines_) {
        const CitedFileText::Shown shown = CitedFileText::shown(line);
        Row row;
        row.number = line.number;
        row.cited = line.isCited;
        row.changed = changed_.count(line.number) > 0;
        row.indent = CitedFileText::indentWidth(line.text) * space;
        place(std::move(row), shown.text, shown.quote);
    }
    // A default Row is neither cited nor changed and has no indent, so the count is drawn muted
    // and without marks.
    if (hidden_) place(Row{}, QStringLiteral("… %1 more lines").arg(hidden_), std::nullopt);
    size_ = QSizeF(wraps_ ? width : widest, y);
}

void CitedFileRows::paintEvent(QPaintEvent*) {
    // Must use the same width as fit() does, or the rows would be laid out again for each paint
    // and could disagree with the widget's size.
    layOut(wraps_ ? width() : paneWidth_);
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QFont font = SourcePaneStyles::code();
    painter.setFont(font);
    const double left = bodyLeft();
    for (const Row& row : rows_) {
        if (row.cited)
            painter.fillRect(QRectF(0, row.y, width(), row.height),
                             Palette::color(Palette::claude, 0.07));
        // The mark and the number sit on the row's first text line, also when the row wraps over
        // several.
        const double lineTop = row.y + row.top;
        const double line = QFontMetricsF(font).lineSpacing();
        if (row.changed) {
            painter.setPen(Palette::color(Palette::claude));
            painter.drawText(QRectF(0, lineTop, markWidth, line), Qt::AlignCenter,
                             QStringLiteral("Δ"));
        }
        if (numbered_ && row.number > 0) {
            painter.setPen(Palette::color(row.cited ? Palette::text : Palette::muted));
            painter.drawText(QRectF(markWidth + spacing, lineTop, numbers_, line),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(row.number));
        }
        painter.setPen(Palette::color(row.cited ? Palette::ink : Palette::muted));
        row.layout->draw(&painter, QPointF(left + row.indent, lineTop));
    }
}

CitedFileLines::CitedFileLines(std::vector<CitedLines::Line> lines, std::set<qint64> changed,
                               bool numbered, bool wraps, QWidget* parent)
    : QWidget(parent), wraps_(wraps) {
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Tells the parent layout to ask heightForWidth(), since wrapped rows grow taller as the width
    // shrinks.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (wraps) {
        rows_ = new CitedFileRows(std::move(lines), std::move(changed), numbered, wraps, this);
    } else {
        scroll_ = new QScrollArea(this);
        scroll_->setFrameShape(QFrame::NoFrame);
        scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The rows are sized by fit(), so the scroll area must not stretch them to its viewport.
        scroll_->setWidgetResizable(false);
        scroll_->setFocusPolicy(Qt::NoFocus);
        scroll_->viewport()->setAutoFillBackground(false);
        // Created without a parent because setWidget() takes ownership.
        rows_ = new CitedFileRows(std::move(lines), std::move(changed), numbered, wraps);
        scroll_->setWidget(rows_);
        // The scroll area fills what it holds; the well behind the rows must show through.
        rows_->setAutoFillBackground(false);
    }
}

int CitedFileLines::heightForWidth(int width) const {
    // Three rows of one line each give 3 * 18 + 2 * 8 = 70.
    return int(std::ceil(rows_->laidOutSize(width).height())) + 2 * padding;
}

QSize CitedFileLines::sizeHint() const {
    return {320, heightForWidth(320)};
}
QSize CitedFileLines::minimumSizeHint() const {
    return {80, heightForWidth(std::max(width(), 80))};
}

void CitedFileLines::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fit();
}

void CitedFileLines::fit() {
    const double inner = width();
    rows_->setPaneWidth(inner);
    const QSizeF size = rows_->laidOutSize(inner);
    const int height = int(std::ceil(size.height()));
    if (scroll_) {
        scroll_->setGeometry(0, padding, width(), height);
        // The rows may be wider than the scroll area, and that surplus is what scrolls sideways.
        rows_->resize(int(std::ceil(size.width())), height);
    } else {
        rows_->setGeometry(0, padding, width(), height);
    }
    // A new width can change the height needed. The parent layout is asked again only when the
    // height differs, so a resize that already fits ends here.
    if (this->height() != height + 2 * padding) updateGeometry();
}

void CitedFileLines::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::chip, 0.6));
    painter.drawRoundedRect(QRectF(rect()), corner, corner);
}

} // namespace lumera
