/*
 * Lets the reader type a draft, or pick a ready one, and sends it through the margin model. The
 * model holds the draft: edits in the field go to it, and followModel() brings its draft and
 * change mode back into the widgets. Steps that may close the box go through later(), so they run
 * after the current event. The show, move, resize and hide handlers keep the model told of the
 * box's frame in the window.
 */
#include "margin/MarginAskBox.h"

#include "margin/MarginAccessible.h"
#include "margin/MarginModel.h"
#include "style/Appearance.h"
#include "style/Labels.h"
#include "style/Marks.h"
#include "style/Palette.h"
#include "style/Pressable.h"
#include "style/TextField.h"
#include "style/Typography.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

namespace lumera {

namespace {

// A suggestion of change mode: its text in a hairline capsule; the whole capsule clicks.
class AskSuggestion : public Pressable {
public:
    AskSuggestion(const QString& text, QWidget* parent) : Pressable(parent), text(text) {
        MarginAccessible::mark(this, MarginAccessible::Role::button);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override {
        const TextStyle style = TextStyle::action();
        // The 16 is 8 on each side of the text.
        return {int(std::ceil(style.width(text) + 16)), int(MarginAskBox::suggestionHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half the 0.5 pen, so the outline stays whole inside the widget's edge.
        const QRectF r = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
        if (hovering()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(Palette::color(Palette::wash));
            painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        }
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Palette::color(Palette::rule), 0.5));
        painter.drawRoundedRect(r, r.height() / 2, r.height() / 2);
        TextStyle::action().draw(painter, QRectF(rect()), text,
                                 Palette::color(hovering() ? Palette::ink : Palette::marginMuted),
                                 Qt::AlignCenter);
    }

private:
    QString text;
};

} // namespace

const std::vector<QString>& MarginAskBox::suggestions() {
    static const std::vector<QString> all{QStringLiteral("Shorter"), QStringLiteral("Clearer"),
                                          QStringLiteral("Simpler"), QStringLiteral("Fix typos")};
    return all;
}

TextStyle MarginAskBox::fieldStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 16, 23, 400);
}

QString MarginAskBox::placeholder(bool changing) {
    return changing ? QStringLiteral("Change how") : QStringLiteral("Ask about this");
}

MarginAskBox::MarginAskBox(MarginModel& model, QWidget* parent)
    : MarginPopover(Look::bare, parent), margin(&model) {
    column = new QVBoxLayout(this);
    column->setContentsMargins(int(leading), 0, 0, 0);
    column->setSpacing(int(spacing));

    mark = new ClaudeMark(markSize, false, Palette::claude, this);

    field_ = new TextField(TextField::Focus::onShow, this);
    field_->setFrame(false);
    field_->setFixedHeight(int(fieldHeight));
    field_->setAttribute(Qt::WA_MacShowFocusRect, false);
    field_->installEventFilter(this);
    column->addWidget(field_);

    suggestionRow = new QWidget(this);
    auto* row = new QHBoxLayout(suggestionRow);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    for (const QString& text : suggestions()) {
        auto* button = new AskSuggestion(text, suggestionRow);
        // The text is captured by value, because the click comes long after the loop.
        connect(button, &Pressable::clicked, this, [this, text] { choose(text); });
        buttons.push_back(button);
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addWidget(suggestionRow);

    auto* hintLabel = new StyledLabel(&TextStyle::caps, Palette::muted, this);
    hintLabel->setText(keyHint);
    // The key hint is for the eye; the field's own name tells what it does.
    hintLabel->setAccessibleName(QString());
    hintLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    hint = hintLabel;
    column->addWidget(hint);

    // textEdited comes only from the reader's own edits, so the setText() in followModel() does
    // not echo back to the model.
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (margin) margin->setAskDraft(text);
    });
    connect(field_, &QLineEdit::returnPressed, this,
            [this] { later([](MarginModel& m) { m.sendAsk(); }); });
    connect(&model, &MarginModel::changed, this, [this](MarginModel::Field field) {
        if (field == MarginModel::Field::askDraft || field == MarginModel::Field::changing)
            followModel();
    });
    connect(&Typography::shared(), &Typography::changed, this, &MarginAskBox::restyle);
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, &MarginAskBox::restyle);
    restyle();
    followModel();
}

// hideEvent() of this class is no longer reached once destruction gets to the base classes, so the
// frame is withdrawn here too.
MarginAskBox::~MarginAskBox() {
    if (margin) margin->setAskFrame(std::nullopt);
}

// Runs once from the constructor and again on each typography or appearance change, since the
// field's font and palette hold copies of the values.
void MarginAskBox::restyle() {
    field_->setFont(fieldStyle().font());
    QPalette colours = field_->palette();
    // The clear base lets the paper and the line that paintEvent() draws beneath the field show
    // through.
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Text, Palette::color(Palette::claude));
    colours.setColor(QPalette::PlaceholderText, Palette::color(Palette::marginMuted));
    colours.setColor(QPalette::Highlight, Palette::color(Palette::claude, 0.22));
    colours.setColor(QPalette::HighlightedText, Palette::color(Palette::ink));
    field_->setPalette(colours);
    field_->setTextMargins(0, 0, 0, 1);
    updateGeometry();
    update();
}

void MarginAskBox::followModel() {
    if (!margin) return;
    const bool changing = margin->changing();
    field_->setPlaceholderText(placeholder(changing));
    field_->setAccessibleName(placeholder(changing));
    // Set only when it differs: setText() moves the cursor to the end, which would disturb typing
    // in the middle of a draft each time the model reports the edit.
    if (field_->text() != margin->askDraft()) field_->setText(margin->askDraft());
    // True when the row's state is out of step with the mode: hidden while changing, or shown
    // while not.
    if (suggestionRow->isHidden() == changing) {
        suggestionRow->setVisible(changing);
        // The overlay chose the width; only the height follows the suggestions.
        resize(width(), sizeHint().height());
    }
}

// The draft is set first, as sendAsk() takes no text of its own; both happen in one step, so
// nothing comes between them.
void MarginAskBox::choose(const QString& suggestion) {
    later([suggestion](MarginModel& m) {
        m.setAskDraft(suggestion);
        m.sendAsk();
    });
}

// A step that may close the box runs once the event that asked for it is over, so the
// overlay can drop the box as soon as the focus changes.
void MarginAskBox::later(std::function<void(MarginModel&)> step) {
    // The timer is tied to the model and the lambda holds its own pointer to it, so the step
    // outlives the box but never runs on a model that is gone.
    QPointer<MarginModel> model = margin;
    QTimer::singleShot(0, model.data(), [model, step] {
        if (model) step(*model);
    });
}

bool MarginAskBox::eventFilter(QObject* watched, QEvent* event) {
    // The line under the field takes its colour from the field's focus but is painted by the box,
    // so the box must repaint. The event itself still goes on to the field.
    if (watched == field_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    if (watched == field_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        later([](MarginModel& m) {
            m.clearFocus();
            m.setAskDraft(QString());
        });
        // Taken here, so Escape reaches neither the field nor the widgets around it.
        return true;
    }
    return MarginPopover::eventFilter(watched, event);
}

// At least 240 wide, even when the column asks for less.
QSize MarginAskBox::sizeHint() const {
    const QSize laid = column->sizeHint();
    return {std::max(laid.width(), 240), laid.height()};
}

void MarginAskBox::showEvent(QShowEvent* event) {
    MarginPopover::showEvent(event);
    // A box shown where it already stood may get no move or resize, so the frame is reported here
    // as well.
    reportFrame();
}

void MarginAskBox::hideEvent(QHideEvent* event) {
    MarginPopover::hideEvent(event);
    if (margin) margin->setAskFrame(std::nullopt);
}

void MarginAskBox::moveEvent(QMoveEvent* event) {
    MarginPopover::moveEvent(event);
    reportFrame();
}

void MarginAskBox::resizeEvent(QResizeEvent* event) {
    MarginPopover::resizeEvent(event);
    // Centres the mark in the strip that the column's left margin keeps free: (20 - 6) / 2 puts it
    // 7 from the left and 12 down.
    mark->setGeometry(QRectF((leading - markSize) / 2, markTop, markSize, markSize).toRect());
    reportFrame();
}

// Moves and resizes made while hidden are not reported, so notes do not step aside for a box
// nobody sees. The frame is in window coordinates, not the parent's.
void MarginAskBox::reportFrame() {
    if (!margin || !isVisible()) return;
    margin->setAskFrame(QRectF(QRectF(mapTo(window(), QPoint(0, 0)), size())));
}

void MarginAskBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The page's own colour behind, so notes that pass beneath do not show through.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::paper));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    // QRect::bottom() is the last row inside the rectangle: for a field at 0 and 34 high it is 33,
    // so the line lies on the field's lowest row, not below it.
    const QRect f = field_->geometry();
    painter.fillRect(QRectF(f.left(), f.bottom() + 1 - 1, f.width(), 1),
                     Palette::color(field_->hasFocus() ? Palette::claude : Palette::rule));
}

} // namespace lumera
