/*
 * Turns the capture model's feedback into rows of text, fits the card to them and paints them line
 * by line. The accessible name, the size and the painting each build the rows anew through rows(),
 * so no copy can fall behind the model. Feedback, memory and appearance changes run refresh(),
 * which fixes the size before it asks for a repaint. Measuring and painting both break lines with
 * layOut(); if they differed, text would no longer fit the height set for it.
 */
#include "capture/CaptureCard.h"

#include "Library/Highlights/MemoryWords.h"
#include "capture/CaptureModel.h"
#include "style/Appearance.h"
#include "style/Palette.h"
#include "style/WidgetEffect.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace lumera {

namespace {

const QString cardFace = QStringLiteral("SourceSerif4Roman-Regular");

// Lays the row out at `width`; each line is one QTextLine of the layout.
void layOut(QTextLayout& layout, int width) {
    QTextOption option;
    // Breaks between words where it can, and inside a word that is wider than the line by itself.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    // Lines can only be made between beginLayout() and endLayout(); an invalid line means the text
    // is used up. The lines get no position here, as paintEvent() places each one.
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
    }
    layout.endLayout();
}

} // namespace

// The model is held by reference and must outlive the card.
CaptureCard::CaptureCard(CaptureModel& model, bool onPanel, std::optional<int> fitting, QWidget* parent)
    : QWidget(parent), model(model), onPanel(onPanel), fitting(fitting) {
    setAttribute(Qt::WA_TranslucentBackground);
    if (!onPanel)
        WidgetEffect::of(this).setDropShadow(
            WidgetEffect::DropShadow{Palette::color(Palette::shadow, 0.12), radius * 2, {0, 6}});
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, &CaptureCard::refresh);
    connect(&model, &CaptureModel::feedbackChanged, this, &CaptureCard::refresh);
    connect(&model, &CaptureModel::statesMemoryChanged, this, &CaptureCard::refresh);
    refresh();
}

TextStyle CaptureCard::titleStyle() { return TextStyle::inFace(cardFace, 16, 22, 500); }

TextStyle CaptureCard::quoteStyle() { return TextStyle::inFace(cardFace, 15, 21, 400, true); }

void CaptureCard::setFitting(std::optional<int> value) {
    fitting = value;
    refresh();
}

int CaptureCard::cardWidth() const {
    // A fitting width can only narrow the card: 300 gives 300, 500 gives 380.
    return fitting ? std::min(*fitting, widest) : widest;
}

std::vector<CaptureCard::Row> CaptureCard::rows() const {
    std::vector<Row> shown;
    if (!model.feedback())
        return shown;
    auto title = [&](const QString& text) { shown.push_back({text, titleStyle(), 0, Palette::color(Palette::ink)}); };
    auto note = [&](const QString& text) {
        shown.push_back({text, TextStyle::small(), 2, Palette::color(Palette::muted)});
    };
    const auto feedback = model.feedback()->value;
    if (const auto* highlighted = std::get_if<CaptureModel::Highlighted>(&feedback)) {
        title(QStringLiteral("Highlighted"));
        shown.push_back({highlighted->highlight.text, quoteStyle(), 3, Palette::color(Palette::pageText)});
        note(highlighted->highlight.sourceLine());
        if (model.statesMemory())
            note(QString::fromLatin1(MemoryWords::highlightLine));
    } else if (const auto* nothing = std::get_if<CaptureModel::Nothing>(&feedback)) {
        title(nothing->text);
    } else if (const auto* failed = std::get_if<CaptureModel::Failed>(&feedback)) {
        title(QStringLiteral("Couldn't ") + failed->verb + QStringLiteral(" that"));
        note(failed->sentence);
    }
    return shown;
}

// The count is the one drawn, with the limit applied: five lines under a limit of 3 give 3. An
// empty text still counts as one line and keeps its height.
int CaptureCard::lineCount(const Row& row, int width) {
    QTextLayout layout(row.text, row.style.font());
    layOut(layout, width);
    const int lines = std::max(1, layout.lineCount());
    return row.maxLines > 0 ? std::min(lines, row.maxLines) : lines;
}

QSize CaptureCard::sizeHint() const {
    const auto shown = rows();
    if (shown.empty())
        return {cardWidth(), 0};
    const int inner = cardWidth() - 2 * padding;
    int height = 2 * padding + rowGap * static_cast<int>(shown.size() - 1);
    for (const Row& row : shown)
        height += lineCount(row, inner) * static_cast<int>(row.style.line);
    return {cardWidth(), height};
}

void CaptureCard::refresh() {
    QStringList texts;
    for (const Row& row : rows())
        texts << row.text;
    setAccessibleName(texts.join(u'\n'));
    const QSize wanted = sizeHint();
    // resized() is sent only for a real change of size. The repaint below runs either way, since
    // text or colours can change while the size stays.
    if (wanted != size()) {
        setFixedSize(wanted);
        emit resized();
    }
    update();
}

void CaptureCard::paintEvent(QPaintEvent*) {
    const auto shown = rows();
    if (shown.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The 0.5 wide outline is centred on the path, so a 0.25 inset puts its outer edge exactly on
    // the card's edge.
    shape.addRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    painter.fillPath(shape, Palette::color(Palette::paper));
    painter.setPen(QPen(Palette::color(Palette::edge, 0.10), 0.5));
    painter.drawPath(shape);

    const int inner = width() - 2 * padding;
    qreal y = padding;
    for (const Row& row : shown) {
        painter.setPen(row.color);
        const QFont font = row.style.font();
        const qreal lineHeight = row.style.line;
        QTextLayout layout(row.text, font);
        layOut(layout, inner);
        const int lines = lineCount(row, inner);
        const QFontMetricsF metrics(font);
        // Centres the font in its line: a font 18 high in a 22 line starts 2 below the line's top.
        const qreal lead = (lineHeight - metrics.height()) / 2;
        for (int i = 0; i < lines; ++i) {
            QTextLine line = layout.lineAt(i);
            const qreal top = y + i * lineHeight + lead;
            const bool cut = i == lines - 1 && layout.lineCount() > lines;
            if (cut) {
                // Takes all the text from the start of the last shown line, not that line alone,
                // so there is more than fits and the ellipsis appears. Line breaks become spaces,
                // as this is drawn as a single line.
                const QString rest = row.text.mid(line.textStart()).simplified();
                painter.setFont(font);
                // drawText() places the baseline, hence the ascent; QTextLine::draw() below takes
                // the top and adds the line's own y, which is therefore subtracted.
                painter.drawText(QPointF(padding, top + metrics.ascent()),
                                 metrics.elidedText(rest, Qt::ElideRight, inner));
            } else {
                line.draw(&painter, QPointF(padding, top - line.y()));
            }
        }
        y += lines * lineHeight + rowGap;
    }
}

} // namespace lumera
