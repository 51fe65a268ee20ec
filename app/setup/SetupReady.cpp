/*
 * Lays out the closing screen: name, sentence, one summary row for each entry handed in, and two
 * buttons. Nothing here changes the setup's state; the choices leave as signals. A row that isn't
 * done carries a link that emits go with the row's step, and the buttons emit finish with true for
 * the sample or false for the projects. The rows are fixed at construction, while the sentence
 * stays empty until setSentence fills it.
 */
#include "setup/SetupReady.h"

#include "settings/SettingsLook.h"
#include "setup/SetupLook.h"
#include "style/FloatingStrip.h"
#include "style/Labels.h"
#include "style/Settle.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumera {

namespace {

constexpr int summaryWidth = 520;

// "Set up": a quiet underlined word that goes back to the row's step.
class SetUpLink : public StyledLabel {
public:
    // The look comes from StyledLabel; this class adds the underline and the click.
    explicit SetUpLink(QWidget* parent) : StyledLabel(&TextStyle::small, Palette::muted, parent) {
        setText(QStringLiteral("Set up"));
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("SetUpLink"));
    }
    // Called on a click. The class has no Q_OBJECT and so no signal of its own; while this is
    // empty, a click does nothing.
    std::function<void()> pressed;

protected:
    void paintEvent(QPaintEvent* event) override {
        StyledLabel::paintEvent(event);
        QPainter painter(this);
        painter.setPen(QPen(Palette::color(Palette::muted), 1));
        // Measured from the label's middle, in proportion to the type: at a height of 20 and a
        // size of 13 the line lies at 10 + 8.06 = 18.06. It is as long as the text, not as the
        // label.
        const double y = height() / 2.0 + style().font().pointSizeF() * 0.62;
        painter.drawLine(QPointF(0, y), QPointF(style().width(text()), y));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Letting go outside the label cancels the click.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && pressed) pressed();
    }
};

// One summary row: name, detail, and "Set" or "Set up"; a faint rule under it.
class SummaryRow : public QWidget {
public:
    // The screen is the parent only at first: adding the row to the summary's layout moves it into
    // that widget. The screen is still needed as the sender of go.
    SummaryRow(const SetupReady::Row& row, SetupReady* screen) : QWidget(screen) {
        setObjectName(QStringLiteral("SetupSummary") + row.name);
        // Joins name and detail, so that the row is told as one phrase.
        setAccessibleName(row.name + QStringLiteral(", ") + row.detail);
        auto* line = new QHBoxLayout(this);
        line->setContentsMargins(0, 13, 0, 13);
        line->setSpacing(0);
        auto* name = new StyledLabel(&SetupLook::rowName, Palette::ink, this);
        name->setText(row.name);
        // The same width in each row makes the details start on one vertical line.
        name->setFixedWidth(120);
        auto* detail = new StyledLabel(&SetupLook::rowDetail, Palette::text, this);
        detail->setObjectName(QStringLiteral("SetupSummaryDetail"));
        detail->setText(row.detail);
        detail->setMaximumLines(2);
        line->addWidget(name, 0, Qt::AlignVCenter);
        line->addWidget(detail, 1, Qt::AlignVCenter);
        line->addSpacing(12);
        // A row that is done shows a mark and offers no link back.
        if (row.done) {
            auto* set = new StyledLabel(&TextStyle::small, Palette::success, this);
            set->setText(QStringLiteral("\u2713 Set"));
            line->addWidget(set, 0, Qt::AlignVCenter);
        } else {
            auto* link = new SetUpLink(this);
            const SetupStep step = row.step;
            // Keeps copies of the pointer and the step, because the row reference ends with the
            // constructor's caller. The pointer holds, as the link lives inside the screen.
            link->pressed = [screen, step] { emit screen->go(step); };
            line->addWidget(link, 0, Qt::AlignVCenter);
        }
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The bottom pixel row, within the 13-pixel margin, so it never meets the text.
        painter.fillRect(QRectF(0, height() - 1, width(), 1), Palette::color(Palette::faint));
    }
};

} // namespace

// A tight screen cuts the three large gaps to 16 each: 120, 44 and 40 become 48 in all, which
// saves 156 pixels of height.
SetupReady::SetupReady(const std::vector<Row>& rows, bool tight, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SetupReady"));
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, tight ? 16 : 120, 0, 0);
    stack->setSpacing(0);

    auto* name = new StyledLabel(&SetupLook::name, Palette::ink, this);
    name->setText(QStringLiteral("Lumera"));
    name->setAlignment(Qt::AlignCenter);
    stack->addWidget(name, 0, Qt::AlignHCenter);
    sentence = new StyledLabel(&SetupLook::stepText, Palette::muted, this);
    sentence->setObjectName(QStringLiteral("SetupReadySentence"));
    sentence->setAlignment(Qt::AlignCenter);
    // As wide as the summary, so both centred blocks share their edges.
    sentence->setFixedWidth(summaryWidth);
    stack->addSpacing(10);
    stack->addWidget(sentence, 0, Qt::AlignHCenter);
    // The second argument rises down the screen: name and sentence share 0, the summary takes 1,
    // the buttons 2. A block put in between has to keep that order.
    Settle::apply(name, 0);
    Settle::apply(sentence, 0);

    auto* summary = new QWidget(this);
    summary->setFixedWidth(summaryWidth);
    auto* list = new QVBoxLayout(summary);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    // Rows appear in the order given; with none the summary is empty but the gaps around it stay.
    for (const Row& row : rows) list->addWidget(new SummaryRow(row, this));
    stack->addSpacing(tight ? 16 : 44);
    stack->addWidget(summary, 0, Qt::AlignHCenter);
    Settle::apply(summary, 1);

    auto* buttons = new QWidget(this);
    auto* pair = new QHBoxLayout(buttons);
    pair->setContentsMargins(0, 0, 0, 0);
    pair->setSpacing(12);
    auto* sample = new ReaderButton(QStringLiteral("Read a sample  \u21a9"), ReaderButton::Kind::primary,
                                    ReaderButton::Size::small, buttons);
    sample->setObjectName(QStringLiteral("SetupReadSample"));
    auto* projects = new ReaderButton(QStringLiteral("Open projects"), ReaderButton::Kind::ghost,
                                      ReaderButton::Size::small, buttons);
    projects->setObjectName(QStringLiteral("SetupOpenProjects"));
    for (ReaderButton* button : {sample, projects}) {
        // A click on either button leaves the keyboard focus where it was.
        button->setFocusPolicy(Qt::NoFocus);
        pair->addWidget(button);
    }
    connect(sample, &ReaderButton::clicked, this, [this] { emit finish(true); });
    connect(projects, &ReaderButton::clicked, this, [this] { emit finish(false); });
    stack->addSpacing(tight ? 16 : 40);
    stack->addWidget(buttons, 0, Qt::AlignHCenter);
    Settle::apply(buttons, 2);
    // Spare height collects below the buttons, so the top margin stays exact.
    stack->addStretch(1);
}

void SetupReady::setSentence(const QString& text) { sentence->setText(text); }

} // namespace lumera
