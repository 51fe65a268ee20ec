/*
 * Builds note cards and margin lines out of wrapped labels and flat buttons, and offers both as
 * factories in a MarginViews. A card keeps only a thread id and a weak pointer to the model;
 * whenever the ledger reports threads or activity, it throws its labels away and reads the thread
 * again. Clicks and hovering go back to the model, which holds the open and hovered state. A
 * margin line is built once and reports the chosen answer through its callback.
 */
#include "margin/MarginPlainCard.h"

#include "margin/MarginModel.h"
#include "margin/MarginThreads.h"
#include "panes/PaneParts.h"
#include "style/Labels.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace lumera {

namespace {

constexpr int textLeading = 16;

StyledLabel* wrapped(Palette::Member color, const QString& text, QWidget* parent) {
    auto* label = wrapping(new StyledLabel(&PaneStyles::note, color, parent), 40);
    label->setText(text);
    return label;
}

// Joins the sentences, the unsaid text and the reason for an edit with single spaces: "A.", "B."
// and a reason "C." give "A. B. C.". A message with none of them gives an empty string, which
// rebuild() then leaves out.
QString claudeText(const MarginThread::Message& message) {
    QStringList sentences;
    for (const auto& sentence : message.sentences)
        sentences << sentence.text;
    if (message.unsaid)
        sentences << *message.unsaid;
    if (message.edit)
        sentences << message.edit->why;
    return sentences.join(QLatin1Char(' '));
}

} // namespace

MarginViews MarginViews::plain() {
    MarginViews views;
    // The offered size goes unused, as the card works out its height from the width it is given.
    views.note = [](const QUuid& thread, MarginModel& margin, QSize, QWidget* parent) -> QWidget* {
        return new MarginPlainCard(thread, margin, parent);
    };
    views.line = [](const MarginLine& line, std::function<void(MarginLine::Answer)> answered,
                    QWidget* parent) -> QWidget* { return new MarginPlainLine(line, std::move(answered), parent); };
    return views;
}

MarginPlainCard::MarginPlainCard(const QUuid& thread, MarginModel& margin, QWidget* parent)
    : QWidget(parent), thread_(thread), margin_(&margin) {
    setObjectName(QStringLiteral("MarginNote"));
    column_ = new QVBoxLayout(this);
    // The left margin holds the labels 16 in from the card's edge, leaving that strip to the mark
    // drawn in paintEvent().
    column_->setContentsMargins(textLeading, 0, 0, 0);
    column_->setSpacing(6);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Without this flag a layout around the card would not ask heightForWidth(), and wrapped text
    // would not get the height it needs.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(&margin.ledger(), &MarginThreads::changed, this, [this](MarginThreads::Field field) {
        if (field == MarginThreads::Field::threads || field == MarginThreads::Field::activity)
            rebuild();
    });
    rebuild();
}

// Starts from nothing each time, so no label can show an outdated message. If the model or the
// thread is gone, the card stays without labels.
void MarginPlainCard::rebuild() {
    // A layout item doesn't own its widget, so the label and the item are deleted separately.
    while (QLayoutItem* item = column_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    shownTexts.clear();
    if (!margin_)
        return;
    MarginThreads& ledger = margin_->ledger();
    const MarginThread* thread = ledger.thread(thread_);
    if (!thread)
        return;
    // Blank text is kept out of both the column and shownTexts, so the two stay in step and no
    // empty row adds spacing.
    const auto add = [&](Palette::Member color, const QString& text) {
        if (text.trimmed().isEmpty())
            return;
        column_->addWidget(wrapped(color, text, this));
        shownTexts << text;
    };
    for (const auto& message : thread->messages) {
        if (message.who == MarginThread::Message::Who::you)
            add(Palette::marginMuted, message.text);
        else
            add(Palette::pageText, claudeText(message));
    }
    // Comes after the messages, so the working label or the reason for a hold is the last row. Any
    // other activity adds none.
    if (const auto* activity = ledger.activityOf(thread_)) {
        if (const auto* working = std::get_if<MarginThreads::Working>(activity))
            add(Palette::claude, working->label);
        else if (const auto* hold = std::get_if<MarginHold>(activity))
            add(Palette::marginMuted, hold->line().text);
    }
    QStringList spoken = shownTexts;
    setAccessibleName(QStringLiteral("Note"));
    // The description is the shown rows, one to a line, so a screen reader gets the same text in
    // the same order.
    setAccessibleDescription(spoken.join(QLatin1Char('\n')));
    updateGeometry();
}

int MarginPlainCard::heightForWidth(int width) const {
    // The mark sets a floor under the text: with its bottom at 20 and a column 12 high the card is
    // 24 high. The floor also covers an empty column, for which the layout answers -1.
    return std::max(int(markFrame().bottom()) + 4, column_->heightForWidth(width));
}

QSize MarginPlainCard::sizeHint() const { return {320, heightForWidth(320)}; }

void MarginPlainCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::claude));
    const QRectF mark = markFrame();
    // The dot fills the lower left corner of the mark frame: with the frame's bottom at 20 it
    // spans 14 to 20.
    painter.drawEllipse(QRectF(mark.left(), mark.bottom() - 6, 6, 6));
}

void MarginPlainCard::mousePressEvent(QMouseEvent* event) {
    if (margin_ && event->button() == Qt::LeftButton)
        margin_->toggleNote(thread_);
}

void MarginPlainCard::enterEvent(QEnterEvent*) {
    if (margin_)
        margin_->setHover(thread_);
}

void MarginPlainCard::leaveEvent(QEvent*) {
    // The hover is shared with the pointer over the page, so it is cleared only while it still
    // names this thread; otherwise another thread's highlight would be lost.
    if (margin_ && margin_->hover() == thread_)
        margin_->setHover(std::nullopt);
}

MarginPlainLine::MarginPlainLine(const MarginLine& line, std::function<void(MarginLine::Answer)> answered,
                                 QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(wrapped(Palette::marginMuted, line.text, this));
    auto* row = new QHBoxLayout;
    row->setSpacing(12);
    // The first answer is always there and the second is optional, so the row holds one or two
    // buttons.
    std::vector<MarginLine::Button> buttons{line.first};
    if (line.second)
        buttons.push_back(*line.second);
    for (const auto& button : buttons) {
        auto* press = new QPushButton(button.title, this);
        press->setFlat(true);
        press->setFocusPolicy(Qt::NoFocus);
        press->setCursor(Qt::PointingHandCursor);
        const auto answer = button.answer;
        // Each button keeps its own copy of the callback and of its answer, since the locals end
        // with the constructor. The callback is called without a check, so it must not be empty.
        connect(press, &QPushButton::clicked, this, [answered, answer] { answered(answer); });
        row->addWidget(press);
    }
    // The stretch takes the spare width and keeps the buttons together at the leading side.
    row->addStretch(1);
    column->addLayout(row);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

} // namespace lumera
