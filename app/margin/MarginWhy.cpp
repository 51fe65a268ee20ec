/*
 * Shows a highlight's why note under a fixed label, as an editor, a clickable note or nothing.
 * setItem decides whether the state really changed; if so it deletes the old children and has
 * build create the new ones, while the label stays. Typed text goes to the model's draft at once,
 * and Return and Escape reach the model through later, after the key event. The pointers to the
 * field and the note tell restyle, heightForWidth, resizeEvent and paintEvent which state to
 * serve, so they must be null whenever their widget is gone.
 */
#include "margin/MarginWhy.h"

#include "margin/MarginAccessible.h"
#include "margin/MarginModel.h"
#include "style/Appearance.h"
#include "style/Labels.h"
#include "style/Palette.h"
#include "style/Pressable.h"
#include "style/TextField.h"
#include "style/Typography.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace lumera {

namespace {

// The note as a button: its text wraps to its full height and all of it takes the click.
class WhyNote : public Pressable {
public:
    // The accessible name carries the whole note, because the label drawn on top is limited in
    // lines.
    WhyNote(const QString& text, QWidget* parent) : Pressable(parent) {
        MarginAccessible::mark(this, MarginAccessible::Role::button);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Why: ") + text);
        setAccessibleDescription(QStringLiteral("Edits the line"));
    }
};

// Most lines the note's label is given to show.
constexpr int noteLines = 8;

} // namespace

MarginWhy::MarginWhy(const Highlight& highlight, bool editingNow, MarginModel& margin,
                           QWidget* parent)
    : QWidget(parent), id(highlight.id), editing(editingNow), margin(margin) {
    // The note wraps, so its height depends on the column's width and the policy has to say so.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    label = new Label12(QStringLiteral("Highlight"), Palette::marginMuted, this);
    build(highlight);
    connect(&Typography::shared(), &Typography::changed, this, &MarginWhy::restyle);
    connect(&AppearanceState::shared(), &AppearanceState::changed, this, &MarginWhy::restyle);
}

void MarginWhy::setItem(const Highlight& highlight, bool editingNow) {
    id = highlight.id;
    // The column asks again on every change of the margin: an open editor keeps its field,
    // and with it the keyboard, the cursor and what was typed.
    if (editingNow == editing && (editing || highlight.why == shownWhy)) return;
    // From here the children are rebuilt. noteText is a child of note_ and is deleted with it, so
    // it is just set to null.
    editing = editingNow;
    delete field_;
    delete hint;
    delete note_;
    field_ = nullptr;
    hint = nullptr;
    note_ = nullptr;
    noteText = nullptr;
    build(highlight);
    // Qt leaves a child hidden when it is added to a parent already on screen, so the new ones
    // need an explicit show.
    for (QWidget* child :
         {static_cast<QWidget*>(field_), static_cast<QWidget*>(hint), static_cast<QWidget*>(note_)})
        if (child) child->show();
    updateGeometry();
    // The size may not change, in which case Qt sends no resize event; calling the handler
    // directly places the new children. The null event tells it to skip the base class.
    resizeEvent(nullptr);
}

// With no editor and no why, neither branch runs and the label stands alone. shownWhy records what
// was built, for setItem to compare with.
void MarginWhy::build(const Highlight& highlight) {
    shownWhy = highlight.why;
    if (editing) {
        field_ = new TextField(TextField::Focus::onShow, this);
        field_->setFrame(false);
        field_->setFixedHeight(int(fieldHeight));
        field_->setPlaceholderText(placeholder);
        field_->setAccessibleName(placeholder);
        field_->setMaxLength(Highlight::maxWhy);
        // The text comes from the model's draft, not from the highlight, and is set before
        // textChanged is connected, so filling the field does not write the draft back.
        field_->setText(margin.whyDraft().left(Highlight::maxWhy));
        field_->setTextMargins(0, 0, 0, 0);
        field_->installEventFilter(this);
        connect(field_, &QLineEdit::textChanged, this, [this](const QString& text) {
            this->margin.setWhyDraft(text.left(Highlight::maxWhy));
        });
        connect(field_, &QLineEdit::returnPressed, this, [this] { later(&MarginModel::saveWhy); });
        auto* hintLabel = new StyledLabel(&TextStyle::caps, Palette::marginMuted, this);
        hintLabel->setColor(Palette::marginMuted, 0.8);
        hintLabel->setText(keyHint);
        hintLabel->setAccessibleName(QString());
        hint = hintLabel;
    } else if (highlight.why) {
        note_ = new WhyNote(*highlight.why, this);
        noteText = new StyledLabel(&TextStyle::bodyLoose, Palette::text, note_);
        noteText->setMaximumLines(noteLines);
        noteText->setText(*highlight.why);
        noteText->setAccessibleName(QString());
        // Lets the click through to the button underneath, which is what opens the editor.
        noteText->setAttribute(Qt::WA_TransparentForMouseEvents);
        QPointer<MarginModel> model(&margin);
        // The id is copied because the highlight is the caller's and may be gone by the time of
        // the click.
        connect(note_, &Pressable::clicked, this, [model, id = highlight.id] {
            if (model) model->editWhy(id);
        });
    }
    restyle();
}

void MarginWhy::restyle() {
    if (field_) {
        field_->setFont(TextStyle::bodyLoose().font());
        QPalette colours = field_->palette();
        // A clear base lets the column's background show, leaving the underline from paintEvent as
        // the field's only frame.
        colours.setColor(QPalette::Base, Qt::transparent);
        colours.setColor(QPalette::Text, Palette::color(Palette::text));
        colours.setColor(QPalette::PlaceholderText, Palette::color(Palette::marginMuted, 0.8));
        // The highlight's own colour marks the selection in the field.
        colours.setColor(QPalette::Highlight, Palette::color(Palette::point, 0.25));
        colours.setColor(QPalette::HighlightedText, Palette::color(Palette::ink));
        field_->setPalette(colours);
    }
    updateGeometry();
}

// Saving and skipping change the focus, and the column may then drop this view: they run
// once the key's event is over.
void MarginWhy::later(void (MarginModel::*step)()) {
    QPointer<MarginModel> model(&margin);
    // The model is the timer's context, not this view, so the step still runs if the view is
    // deleted first.
    QTimer::singleShot(0, &margin, [model, step] {
        if (model) ((*model).*step)();
    });
}

bool MarginWhy::eventFilter(QObject* watched, QEvent* event) {
    if (watched == field_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        later(&MarginModel::skipWhy);
        // Escape is consumed here, so neither the field nor a parent acts on it as well.
        return true;
    }
    // This widget paints the underline, not the field, so a change of focus has to repaint it. The
    // event itself goes on as usual.
    if (watched == field_ &&
        (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

// Must add up as resizeEvent lays out: the editor takes 4 + 19 + 6 = 29 beyond the label and the
// hint, the note 4 beyond the label and its wrapped text.
int MarginWhy::heightForWidth(int width) const {
    int h = label->sizeHint().height();
    if (field_) h += int(fieldGap + fieldHeight + hintGap) + hint->sizeHint().height();
    if (noteText) h += int(fieldGap) + noteText->heightForWidth(width);
    return h;
}

QSize MarginWhy::sizeHint() const {
    // 320 is just a nominal width; the height for the real one comes from heightForWidth.
    return {320, heightForWidth(320)};
}

void MarginWhy::resizeEvent(QResizeEvent* event) {
    if (event) QWidget::resizeEvent(event);
    const int w = width();
    int y = label->sizeHint().height();
    label->setGeometry(0, 0, w, y);
    y += int(fieldGap);
    if (field_) {
        // The field draws its text 2 points in; it starts 2 points early to line up with the label.
        field_->setGeometry(-2, y, w + 2, int(fieldHeight));
        y += int(fieldHeight + hintGap);
        hint->setGeometry(0, y, w, hint->sizeHint().height());
    }
    if (note_) {
        const int h = noteText->heightForWidth(w);
        note_->setGeometry(0, y, w, h);
        noteText->setGeometry(0, 0, w, h);
    }
}

// The margin's field underline: Claude's colour while the field has the keys.
void MarginWhy::paintEvent(QPaintEvent*) {
    if (!field_) return;
    QPainter painter(this);
    const QRect f = field_->geometry();
    // QRect's bottom is its last row, so a field at y 20 and 19 high ends at 38 and the line falls
    // on 39, inside the gap above the hint.
    painter.fillRect(QRectF(0, f.bottom() + 1, width(), 1),
                     Palette::color(field_->hasFocus() ? Palette::claude : Palette::rule));
}

} // namespace lumera
