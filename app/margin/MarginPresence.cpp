/*
 * Builds a card popover with two groups of choice rows and hands a picked choice to the margin
 * model. The rows are made once from the table in choices(), and rows_, that table and the index
 * given to choose() share one order, so row i stands for entry i throughout. A click or the key
 * handler leads to choose(), which queues the change on the model; the check marks move later,
 * when the display's signals reach follow(). The popover's height is fixed by hand, so it is
 * measured again when the typography changes.
 */
#include "margin/MarginPresence.h"

#include "margin/MarginAccessible.h"
#include "margin/MarginDisplay.h"
#include "margin/MarginModel.h"
#include "style/Icons.h"
#include "style/Labels.h"
#include "style/Palette.h"
#include "style/Pressable.h"
#include "style/TextStyle.h"
#include "style/Typography.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace lumera {

namespace {

TextStyle titleStyle() {
    return TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 15, 20, 430);
}

// Key names keep their case.
TextStyle keyStyle() {
    TextStyle style = TextStyle::caps();
    style.capitals = false;
    return style;
}

// The check mark's slot: it keeps its room whether or not the row is chosen, so every
// title lines up.
class CheckSlot : public QWidget {
public:
    explicit CheckSlot(QWidget* parent) : QWidget(parent) {
        setFixedWidth(int(MarginPresence::checkSlot));
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setChecked(bool on) {
        checked = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!checked) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The mark is sized from the small bold text, rounded to a whole number plus 1: a text
        // size of 11.4, say, would give 12.
        const double side = std::round(TextStyle::tinyBold().size) + 1;
        // 4 points down from the top, level with the title's letters.
        Icons::draw(painter, QRectF(0, 4, width(), titleStyle().line - 4),
                    QStringLiteral("checkmark"), Palette::color(Palette::ink), side);
    }

private:
    bool checked = false;
};

// One choice: the check, the title with its key hint, and the explanation below, never cut
// short. The whole row takes the click; it has no hover of its own, only the keys' wash.
class PresenceRow : public Pressable {
public:
    // The check slot stands at the left, and a column with the title line and the explanation
    // takes the rest. The side margins of 8 and the gap of 4 set here are counted again in
    // fitExplanation(), so the two have to change together.
    PresenceRow(const MarginPresence::Choice& choice, QWidget* parent) : Pressable(parent) {
        MarginAccessible::mark(this, MarginAccessible::Role::option);
        setAccessibleName(choice.title);
        setAccessibleDescription(choice.explanation);
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(4);
        row->setAlignment(Qt::AlignTop);
        check = new CheckSlot(this);
        check->setFixedHeight(int(titleStyle().line));
        row->addWidget(check, 0, Qt::AlignTop);
        auto* column = new QVBoxLayout;
        column->setSpacing(0);
        auto* line = new QHBoxLayout;
        line->setSpacing(8);
        auto* title = new StyledLabel(&titleStyle, Palette::ink, this);
        title->setText(choice.title);
        line->addWidget(title, 1);
        if (!choice.keyHint.isEmpty()) {
            auto* key = new StyledLabel(&keyStyle, Palette::muted, this);
            key->setText(choice.keyHint);
            line->addWidget(key);
        }
        column->addLayout(line);
        explanation = new StyledLabel(&TextStyle::small, Palette::muted, this);
        explanation->setMaximumLines(12);
        explanation->setText(choice.explanation);
        // The height is measured from the text, so this has to follow setText().
        fitExplanation();
        column->addWidget(explanation);
        row->addLayout(column, 1);
        // Runs once the labels exist, since findChildren() sees just the widgets made so far. A
        // label added after this would catch the mouse itself instead of leaving the click to the
        // row.
        for (QWidget* child : findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void setChecked(bool on) {
        // follow() calls this for every row at each display change, so a row whose state stays the
        // same returns before it repaints or reports anything to assistive tools.
        if (on == checked) return;
        checked = on;
        check->setChecked(on);
        MarginAccessible::setChecked(this, on);
    }
    bool isChecked() const { return checked; }
    // The popover's width is fixed, so the explanation takes the lines it needs at it.
    void fitExplanation() {
        // The popover's 300, less its padding of 16, the row's side margins of 16, the check
        // slot's 14 and the gap of 4, leaves 250 for the text.
        const double width = MarginPresence::popoverWidth - 2 * MarginPresence::padding - 16 -
                             MarginPresence::checkSlot - 4;
        explanation->setFixedHeight(explanation->heightForWidth(int(width)));
    }
    // The wash follows the keyboard's current row and is kept apart from checked, so a row can be
    // washed without being the applied choice.
    void setWashed(bool on) {
        washed = on;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!washed) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::wash));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }

private:
    CheckSlot* check;
    StyledLabel* explanation;
    bool checked = false;
    bool washed = false;
};

// A section label with its room: 8 points at the sides, 8 above, 4 below.
QWidget* sectionLabel(const QString& text, QWidget* parent) {
    auto* holder = new QWidget(parent);
    auto* box = new QVBoxLayout(holder);
    box->setContentsMargins(8, 8, 8, 4);
    box->addWidget(new Label12(text, Palette::muted, holder));
    return holder;
}

} // namespace

// The order matters: entries 0 and 1 hold a MarginSpeak, entries 2 to 4 a MarginShow, and the
// constructor begins the second group at index 2. The table is built on the first call and kept
// until the program ends, so references into it stay valid.
const std::vector<MarginPresence::Choice>& MarginPresence::choices() {
    static const std::vector<Choice> all{
        {QStringLiteral("When you ask"),
         {},
         QStringLiteral("Notes when you ask. Gist and sections go on open. Read with AI off sends "
                        "nothing"),
         MarginSpeak::ask},
        {QStringLiteral("Reads with you"),
         {},
         QStringLiteral("Key, Check, Not said. Sends each section as you reach it"),
         MarginSpeak::reads},
        {QStringLiteral("Margin"),
         {},
         QStringLiteral("Notes beside the words"),
         MarginShow::margin},
        {QStringLiteral("Marks"),
         {},
         QStringLiteral("A dot beside the words. Open it when ready"),
         MarginShow::marks},
        {QStringLiteral("Text only"), QStringLiteral("Shift+Ctrl+."),
         QStringLiteral("Your page, nothing else"), MarginShow::off},
    };
    return all;
}

// The type held in the variant decides which setting is compared. With show at marks and speak at
// ask, entries 0 and 3 are selected, one in each group.
bool MarginPresence::isSelected(const Choice& choice, MarginShow show, MarginSpeak speak) {
    if (const auto* s = std::get_if<MarginSpeak>(&choice.value)) return *s == speak;
    return std::get<MarginShow>(choice.value) == show;
}

MarginPresence::MarginPresence(MarginModel& margin, QWidget* parent)
    : MarginPopover(Look::card, parent), margin(margin) {
    setFixedWidth(int(popoverWidth));
    setAccessibleName(QStringLiteral("Claude in the margin"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(int(padding), int(padding), int(padding), int(padding));
    column->setSpacing(0);
    column->addWidget(sectionLabel(QStringLiteral("Claude speaks"), this));
    for (size_t i = 0; i < choices().size(); ++i) {
        // Index 2 is the first MarginShow entry. This branch is also the one place that sets
        // divider, which paintEvent() uses without a check, so the table must keep at least three
        // entries.
        if (i == 2) {
            divider = new QWidget(this);
            divider->setFixedHeight(9);
            column->addWidget(divider);
            column->addWidget(sectionLabel(QStringLiteral("Show"), this));
        }
        auto* row = new PresenceRow(choices()[i], this);
        connect(row, &Pressable::clicked, this, [this, i] { choose(int(i)); });
        rows_.push_back(row);
        column->addWidget(row);
    }
    // The row count is read here, so this call has to come after the loop that fills rows_. The
    // casts to PresenceRow hold because that loop adds nothing else.
    setKeyRows({int(rows_.size()),
                [this](int index, bool current) {
                    static_cast<PresenceRow*>(rows_[size_t(index)])->setWashed(current);
                    // Keyboard focus sits on the popover, not on the row, so Qt reports no focus
                    // change when the current row moves. The event is sent by hand to let a screen
                    // reader follow.
                    if (current && hasFocus()) {
                        QAccessibleEvent focus(rows_[size_t(index)], QAccessible::Focus);
                        QAccessible::updateAccessibility(&focus);
                    }
                },
                [this](int index) { choose(index); }, escapeLater(margin)});

    connect(&margin.display(), &MarginDisplay::showChanged, this, &MarginPresence::follow);
    connect(&margin.display(), &MarginDisplay::speakChanged, this, &MarginPresence::follow);
    // New type sizes change how the explanations wrap, so the rows are fitted first and the
    // popover's height is taken from the layout afterwards.
    connect(&Typography::shared(), &Typography::changed, this, [this] {
        for (Pressable* row : rows_)
            static_cast<PresenceRow*>(row)->fitExplanation();
        setFixedHeight(sizeHint().height());
    });
    follow();
    setFixedHeight(sizeHint().height());
}

// Reads both settings anew, whichever of the two signals came. The constructor calls it once as
// well, since the checks must be right before any change is signalled.
void MarginPresence::follow() {
    const MarginShow show = margin.display().show();
    const MarginSpeak speak = margin.display().speak();
    for (size_t i = 0; i < rows_.size(); ++i)
        static_cast<PresenceRow*>(rows_[i])->setChecked(isSelected(choices()[i], show, speak));
}

// The index must name a row: at() throws std::out_of_range for any other.
void MarginPresence::choose(int index) {
    const auto value = choices().at(size_t(index)).value;
    QPointer<MarginModel> model(&margin);
    // The timer's context is the model, not the popover, so the change still goes through if the
    // popover is deleted first. For the same reason the lambda holds a copy of the value and does
    // not capture this.
    QTimer::singleShot(0, &margin, [model, value] {
        if (!model) return;
        if (const auto* speak = std::get_if<MarginSpeak>(&value))
            model->setSpeak(*speak);
        else
            model->setShow(std::get<MarginShow>(value));
    });
}

QSize MarginPresence::sizeHint() const {
    return {int(popoverWidth), layout()->sizeHint().height()};
}

void MarginPresence::paintEvent(QPaintEvent* event) {
    MarginPopover::paintEvent(event);
    QPainter painter(this);
    // The divider is 9 high: 4 above the line, 1 for the line and 4 below, with the line inset by
    // 8 to match the rows' side margins. The base class has painted by now, so the line lies on
    // top.
    const QRect d = divider->geometry();
    painter.fillRect(QRectF(d.left() + 8, d.top() + 4, d.width() - 16, 1),
                     Palette::color(Palette::hairline));
}

} // namespace lumera
