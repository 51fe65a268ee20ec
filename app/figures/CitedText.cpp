/*
 * Lays out sentences with numbered citations behind them, paints them glyph run by glyph run,
 * optionally fading in sentence by sentence, and puts a small clickable widget over each number.
 * The constructor cuts the text, numbers the citations and builds one formatted string; each
 * resize lays that string out and replaces the click targets. Properties on the formats tie a
 * stretch of text to its sentence and citation number, and both painting and target placement read
 * them. The animation only moves a clock, from which paintEvent works out each sentence's opacity
 * and blur.
 */
#include "figures/CitedText.h"

#include "figures/RunBlur.h"
#include "style/Appearance.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QGlyphRun>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <set>

namespace lumera {

namespace {

TextStyle inkStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 16, 23, 400);
}

} // namespace

// The numbers and the text are built from the member `sentences`, already cut, and not from the
// parameter of the same name. The member must therefore be declared before both in the class.
CitedText::CitedText(std::vector<Sentence> sentences, bool ink, std::optional<int> lines,
                     CitedTextMargin margin, QWidget* parent)
    : QWidget(parent), sentences(shown(sentences)), numbers(numbered(this->sentences)), ink(ink),
      lines(lines), margin(std::move(margin)), text(built(this->sentences)) {
    const double whole = duration(int(this->sentences.size()));
    // Starts the clock a second past the whole run, for text that is not animated. For a run of 2
    // seconds, the animation takes it from 0 to 2.01 within 2000 ms.
    shownAt = whole + 1;
    inking.setStartValue(0.0);
    inking.setEndValue(whole + 0.01);
    inking.setDuration(int(std::round(whole * 1000)));
    connect(&inking, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        shownAt = value.toDouble();
        update();
    });
    // At 0 no sentence has begun, so nothing is painted until showEvent starts the animation.
    if (ink && !AppearanceState::shared().reduceMotion()) shownAt = 0;
    QStringList spoken;
    for (const Sentence& sentence : this->sentences) spoken << sentence.text.trimmed();
    setAccessibleName(spoken.join(' '));
}

// Spends one character budget across all sentences, after trimming. With 3 characters left, a
// sentence of 9 asks laidPart for 2, which keeps one for the ellipsis. Cutting twice must be
// harmless because the constructor hands its cut list to built(), which cuts again.
std::vector<CitedText::Sentence> CitedText::shown(const std::vector<Sentence>& sentences) {
    std::vector<Sentence> kept;
    qsizetype left = mostCharacters;
    for (const Sentence& sentence : sentences) {
        if (left <= 0) break;
        const QString whole = sentence.text.trimmed();
        // Cut with its ellipsis within what is left, so that cutting again changes nothing.
        Sentence piece{whole.size() <= left ? whole : laidPart(whole, left - 1),
                       sentence.citations};
        left -= piece.text.size();
        kept.push_back(std::move(piece));
    }
    return kept;
}

// Numbers run from 1 in order of first appearance, and citations of the same place share one:
// places A, B, A give A = 1 and B = 2.
std::vector<std::pair<CitedText::Citation, int>> CitedText::numbered(
    const std::vector<Sentence>& sentences) {
    std::vector<std::pair<Citation, int>> made;
    for (const Sentence& sentence : sentences)
        for (const Citation& citation : sentence.citations)
            if (!number(made, citation)) made.emplace_back(citation, int(made.size()) + 1);
    return made;
}

std::optional<int> CitedText::number(const std::vector<std::pair<Citation, int>>& numbered,
                                        const Citation& citation) {
    for (const auto& [listed, n] : numbered)
        if (listed.isSamePlace(citation)) return n;
    return std::nullopt;
}

// Every character gets a format carrying its sentence's index. "Yes." citing numbers 1 and 2
// becomes "Yes.", a no-break space, "1", a space, "2" and a space, with ranges starting at 0, 5,
// 6, 7 and 8. The spaces after numbers stay plain, so only the digits are raised and clickable.
AttributedText CitedText::built(const std::vector<Sentence>& given) {
    const std::vector<Sentence> sentences = shown(given);
    const auto numbers = numbered(sentences);
    const QFont badge = TextStyle::badge().font();
    AttributedText made;
    auto add = [&made](const QString& piece, QTextCharFormat format) {
        made.formats.append({int(made.text.size()), int(piece.size()), format});
        made.text += piece;
    };
    for (int i = 0; i < int(sentences.size()); ++i) {
        const Sentence& sentence = sentences[size_t(i)];
        QTextCharFormat plain;
        plain.setProperty(sentenceProperty, i);
        // A cited sentence keeps its first number on its own line.
        add(sentence.text.trimmed() + (sentence.citations.empty() ? QChar(' ') : QChar(0x00A0)), plain);
        // Two citations of one place within a sentence show their number once.
        std::set<int> shown;
        for (const Citation& citation : sentence.citations) {
            const auto n = number(numbers, citation);
            if (!n || !shown.insert(*n).second) continue;
            QTextCharFormat cited = plain;
            cited.setFont(badge);
            cited.setProperty(citationProperty, *n);
            add(QString::number(*n), cited);
            add(QStringLiteral(" "), plain);
        }
    }
    return made;
}

// Each sentence starts `stagger` after the one before and eases out over `each`: halfway through,
// progress is 1 - 0.5³ = 0.875. The result stays between 0 and 1.
double CitedText::progress(double elapsed, int sentence) {
    const double t = (elapsed - std::max(0, sentence) * stagger) / each;
    if (t <= 0) return 0;
    return 1 - std::pow(1 - std::min(1.0, t), 3);
}

std::unique_ptr<QTextLayout> CitedText::lay(double width) const {
    const TextStyle style = inkStyle();
    auto made = std::make_unique<QTextLayout>(text.text, style.font());
    made->setFormats(QList<QTextLayout::FormatRange>(text.formats.begin(), text.formats.end()));
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    made->setTextOption(option);
    made->beginLayout();
    int count = 0;
    // Lines past those shown are never laid out.
    while (!lines || count < *lines) {
        QTextLine line = made->createLine();
        if (!line.isValid()) break;
        line.setLineWidth(std::max(1.0, width));
        line.setPosition({0, count * style.line + (style.line - line.height()) / 2});
        ++count;
    }
    made->endLayout();
    return made;
}

int CitedText::shownLines(const QTextLayout& laid) const {
    return lines ? std::min(std::max(0, *lines), laid.lineCount()) : laid.lineCount();
}

// Laying out is costly, so the two latest widths are remembered, newest first: after 320 and 400,
// measuring 500 drops 320.
int CitedText::heightForWidth(int width) const {
    for (const auto& [at, height] : measured)
        if (at == width) return height;
    const int height = int(std::ceil(shownLines(*lay(width)) * inkStyle().line));
    measured[1] = measured[0];
    measured[0] = {width, height};
    return height;
}

QSize CitedText::sizeHint() const { return {320, heightForWidth(320)}; }

void CitedText::resizeEvent(QResizeEvent* event) {
    layout = lay(width());
    // The targets are placed from the line positions, so the new layout has to exist first.
    placeMarks();
    QWidget::resizeEvent(event);
}

void CitedText::showEvent(QShowEvent* event) {
    if (!started && ink && !AppearanceState::shared().reduceMotion()) inking.start();
    // Set even when no animation ran, so the text inks in on its first showing at most, and
    // showing it again does not replay it.
    started = true;
    QWidget::showEvent(event);
}

std::vector<CitationTarget*> CitedText::marks() const {
    const auto found = findChildren<CitationTarget*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
}

void CitedText::placeMarks() {
    // Deleted at once, since children waiting for deleteLater would still be found by marks().
    // That list is a copy, so deleting does not disturb the loop.
    for (CitationTarget* old : marks()) delete old;
    for (int i = 0; i < shownLines(*layout); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int start = line.textStart(), end = start + line.textLength();
        for (const auto& range : text.formats) {
            // A number belongs to the line on which it starts, so it gets one target even if its
            // digits were to wrap.
            if (!range.format.hasProperty(citationProperty) || range.start < start || range.start >= end)
                continue;
            const int n = range.format.intProperty(citationProperty);
            const auto listed = std::find_if(numbers.begin(), numbers.end(),
                                             [n](const auto& pair) { return pair.second == n; });
            if (listed == numbers.end()) continue; // a number without a citation gets no target
            const double x0 = line.cursorToX(range.start), x1 = line.cursorToX(range.start + range.length);
            const QRectF rect(x0, line.y(), x1 - x0, line.ascent() + line.descent());
            auto* mark = new CitationTarget(listed->first, rect, n, margin, this);
            mark->show();
        }
    }
}

void CitedText::paintEvent(QPaintEvent*) {
    // Covers a paint that comes before any resize has made a layout.
    if (!layout) layout = lay(width());
    QPainter painter(this);
    painter.setPen(Palette::color(Palette::claude));
    const QColor color = Palette::color(Palette::claude);
    for (int i = 0; i < shownLines(*layout); ++i) {
        const QTextLine line = layout->lineAt(i);
        const int start = line.textStart(), end = start + line.textLength();
        for (const auto& range : text.formats) {
            // The part of the range on this line: a range of 10 to 30 on a line of 20 to 50 paints
            // 20 to 30. A sentence that wraps is thus painted in pieces that share one progress.
            const int from = std::max(start, range.start), to = std::min(end, range.start + range.length);
            if (from >= to) continue;
            const int sentence = range.format.hasProperty(sentenceProperty)
                                     ? range.format.intProperty(sentenceProperty)
                                     : 0;
            const double p = progress(shownAt, sentence);
            if (p <= 0) continue;
            const QPointF lift(0, range.format.hasProperty(citationProperty) ? -raise : 0);
            for (const QGlyphRun& run : line.glyphRuns(from, to - from)) {
                painter.save();
                painter.setOpacity(p);
                // Blur shrinks as opacity grows: at a progress of 0.75, a quarter of `blurMost` is
                // left. Finished text takes the plain, sharp path.
                if (p < 1) drawBlurred(painter, run, lift, color, (1 - p) * blurMost);
                else painter.drawGlyphRun(lift, run);
                painter.restore();
            }
        }
    }
}

// The widget is centred on the number as painted, hence the shift by `raise`, and is widened to
// `least` when the digits are narrower. If `least` were 20, a number 8 wide centred at 50 would
// get a target from 40 to 60. `numberBox` keeps the rectangle as given, without shift or widening.
CitationTarget::CitationTarget(MarginThread::Citation citation, QRectF rect, int number,
                                 CitedTextMargin margin, QWidget* parent)
    : Pressable(parent), cited(std::move(citation)), numberBox(rect), shown(number), margin(std::move(margin)) {
    const double w = std::max(least, rect.width());
    setGeometry(qRound(rect.center().x() - w / 2), qRound(rect.center().y() - CitedText::raise - tall / 2),
                qRound(w), int(tall));
    setAccessibleName(QStringLiteral("Citation %1").arg(number));
    setCursor(Qt::PointingHandCursor);
    connect(this, &Pressable::clicked, this, [this] {
        // The parameter `margin` has been moved from by now, so the callback is reached through
        // the member.
        if (this->margin.open) this->margin.open(cited);
    });
}

void CitationTarget::paintEvent(QPaintEvent*) {
    if (!hovering()) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), radius, radius);
    painter.fillPath(shape, Palette::color(Palette::claude, wash));
}

void CitationTarget::enterEvent(QEnterEvent* event) {
    Pressable::enterEvent(event);
    if (!margin.hover) return;
    QWidget* top = window();
    // `numberBox` is in the parent's coordinates, so it is the parent's origin, not this widget's,
    // that is mapped to the window.
    const QPointF origin = parentWidget()->mapTo(top, QPointF(0, 0));
    margin.hover(CitationHover{numberBox.translated(origin), cited});
}

void CitationTarget::leaveEvent(QEvent* event) {
    Pressable::leaveEvent(event);
    if (!margin.hover || !margin.hovered) return;
    // Another mark may have taken over already; only our own citation is cleared.
    const auto now = margin.hovered();
    if (now && now->citation == cited) margin.hover(std::nullopt);
}

} // namespace lumera
