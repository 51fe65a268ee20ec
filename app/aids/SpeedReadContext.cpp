/*
 * Draws the sentence around the current word, with that word marked, while reading is paused.
 * Signals from the session and the speed reading lead to follow, which works out the text from
 * plan and position and starts a fade when visibility changes. Painting then depends on two stored
 * values: text_, and shown_, which runs from 0 to 1 and sets both the opacity and the vertical
 * offset.
 */
#include "aids/SpeedReadContext.h"

#include "style/Appearance.h"
#include "style/Motion.h"
#include "style/TextStyle.h"
#include "style/Typography.h"

#include <QPainter>
#include <QTextLayout>
#include <QVariantAnimation>
#include <cmath>

namespace lumera {

namespace {

// The no-break space counts as blank, so a sentence can be trimmed or cut there; other Unicode
// spaces count as text.
bool isBlank(QChar c) {
    return c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') ||
           c == QLatin1Char(' ') || c == QChar(0x00A0);
}

// Two characters long; context adds this length to the word's offset when the start of a sentence
// is cut away.
const QString cutMark = QStringLiteral("\u2026 ");

// The context's serif, scaled with the interface size.
TextStyle contextStyle() {
    // An interface size of 13 gives 15 and a line height of 21. The style is made anew for each
    // paint, so a changed size takes effect with the next one.
    const double size = std::round(Typography::shared().interfaceSize() * 15 / 13);
    TextStyle style;
    style.size = size;
    style.line = std::round(size * 1.4);
    style.face = QStringLiteral("SourceSerif4Roman-Regular");
    style.oldStyle = true;
    style.axisWeight = 400;
    return style;
}

const Animation& appearing() {
    static const Animation made = [] {
        Animation animation;
        animation.curve = MotionCurve{0.24, {0.2, 0.8}, {0.2, 1.0}};
        return animation;
    }();
    return made;
}

} // namespace

PausedContext::PausedContext(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session_(&session) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        using Field = ReaderSession::Field;
        if (field == Field::position || field == Field::plan || field == Field::phase)
            follow();
    });
    connect(&session.speedReading(), &SpeedReading::changed, this, [this](SpeedReading::Field field) {
        if (field == SpeedReading::Field::playing)
            follow();
    });
    // The first state is taken over without a fade.
    showing_ = shows(session);
    shown_ = showing_ ? 1 : 0;
    text_ = context(session.plan(), session.position());
}

bool PausedContext::shows(const ReaderSession& session) {
    return session.phase() == ReaderSession::Phase::reading && !session.speedReading().playing();
}

// Returns the text to draw and the word's range counted within that text, not within the block. A
// position outside the plan or in no sentence gives an empty result, for which nothing is painted.
PausedContext::Text PausedContext::context(const ReadingPlan& plan, int position) {
    if (position < 0 || position >= int(plan.tokens.size()))
        return {};
    const ReadingPlan::Token& token = plan.tokens[std::size_t(position)];
    const OptionalIndex holding = plan.sentenceOf(position);
    if (!holding)
        return {};
    const ReadingPlan::Sentence& sentence = plan.sentences[std::size_t(*holding)];
    const auto& blocks = plan.document.blocks;
    const QString block = sentence.block >= 0 && sentence.block < int(blocks.size())
                              ? blocks[std::size_t(sentence.block)].text()
                              : QString();
    // When the range does not fit the block's text, offsets into it mean nothing, so the plan's
    // own sentence text is used with no word marked.
    if (sentence.range.location < 0 || sentence.range.end() > block.size())
        return {plan.text(sentence), std::nullopt};
    qsizetype i = sentence.range.location;
    qsizetype n = sentence.range.length;
    // Testing n first keeps the index inside the sentence; one made of blanks alone ends with n =
    // 0.
    while (n > 0 && isBlank(block[i])) {
        ++i;
        --n;
    }
    while (n > 0 && isBlank(block[i + n - 1]))
        --n;
    const qsizetype f = token.range.location;
    qsizetype start = i;
    QString prefix;
    if (f - i >= longLead) {
        // Looks backwards from keptLead characters before the word for a blank and starts just
        // after it, so no word is split. If there is none, the sentence keeps its full start and
        // gets no mark.
        for (qsizetype w = f - keptLead; w >= i; --w)
            if (w < block.size() && isBlank(block[w])) {
                start = w + 1;
                prefix = cutMark;
                break;
            }
    }
    Text made;
    made.text = prefix + block.mid(start, std::max<qsizetype>(0, i + n - start));
    // Moves the word into the new text: with start at 138 and the word at 200, it lands at 2 + 62
    // = 64. A range that falls outside the text is dropped and the sentence shows unmarked.
    const TextRange word{prefix.size() + (f - start), token.range.length};
    if (f >= start && word.location >= 0 && word.end() <= made.text.size())
        made.word = word;
    return made;
}

void PausedContext::follow() {
    if (!session_)
        return;
    const Text next = context(session_->plan(), session_->position());
    // The text is kept current even while hidden, so the right sentence is there when the fade in
    // begins.
    if (next != text_) {
        text_ = next;
        // Hidden while the words play: nothing to draw until it shows again.
        if (shown_ > 0 || fading_)
            update();
    }
    const bool show = shows(*session_);
    // Moving to another word during a pause changes the text but does not start the fade again.
    if (show != showing_) {
        showing_ = show;
        fade(show);
    }
}

// Only the opacity and the small drop move; under reduced motion the context simply shows.
void PausedContext::fade(bool show) {
    if (fading_)
        fading_->stop();
    // Starts from the value reached so far, so reversing a fade does not jump: from 0.4 towards 1,
    // half the progress gives 0.7.
    const double from = shown_;
    const double to = show ? 1 : 0;
    QPointer<PausedContext> self(this);
    fading_ = Motion::play(this, appearing(), [self, from, to](double progress) {
        if (!self)
            return;
        self->shown_ = from + (to - from) * progress;
        self->update();
    }, true);
}

void PausedContext::paintEvent(QPaintEvent*) {
    if (text_.text.isEmpty() || shown_ <= 0)
        return;
    QPainter painter(this);
    painter.setOpacity(shown_);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const TextStyle style = contextStyle();
    const QFont font = style.font();
    const double width = std::max(1.0, this->width() - 2 * sidePadding);
    QTextLayout layout(text_.text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QList<QTextLayout::FormatRange> formats;
    QTextCharFormat rest;
    rest.setForeground(Palette::color(Palette::muted));
    // Covers the whole text in the muted colour; the word's format is appended after it so that it
    // applies on top.
    formats.append({0, int(text_.text.size()), rest});
    if (text_.word) {
        QTextCharFormat word;
        word.setForeground(Palette::color(Palette::text));
        word.setFontUnderline(true);
        word.setUnderlineColor(Palette::color(Palette::point));
        formats.append({int(text_.word->location), int(text_.word->length), word});
    }
    layout.setFormats(formats);
    // At most two lines; the second ends in "…" when the sentence runs on.
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    bool cut = false;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height();
        if (++lines == 2) {
            // Text remains if the second line stops short of the end: starting at 40 with 38
            // characters it ends at 78, so a text of 120 is cut.
            cut = line.textStart() + line.textLength() < text_.text.size();
            break;
        }
    }
    layout.endLayout();
    // The offset shrinks to 0 as shown_ reaches 1. The class name is needed because the local
    // variable hides the constant.
    const double drop = (1 - shown_) * PausedContext::drop;
    const QPointF origin(sidePadding, drop);
    if (!cut) {
        layout.draw(&painter, origin);
        return;
    }
    layout.lineAt(0).draw(&painter, origin);
    const QTextLine second = layout.lineAt(1);
    // Takes everything from the second line's start, not just that line, so that the text is too
    // wide and elidedText adds its mark.
    const QString rest2 = text_.text.mid(second.textStart());
    const QFontMetricsF metrics(font);
    const QString elided = metrics.elidedText(rest2, Qt::ElideRight, width);
    painter.setFont(font);
    painter.setPen(Palette::color(Palette::muted));
    const double lineWidth = metrics.horizontalAdvance(elided);
    // Centred by hand, since the layout no longer places this line: 380 wide in 400 starts 10 in.
    // drawText expects the baseline, hence the added ascent.
    painter.drawText(QPointF(origin.x() + (width - lineWidth) / 2, origin.y() + second.y() + second.ascent()),
                     elided);
}

} // namespace lumera
