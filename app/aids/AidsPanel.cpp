/*
 * Builds the card of aid rows and keeps its controls in step with the session. A control's handler
 * writes to the session, and the session's changed signals lead to refresh, which reads the state
 * back into the controls. The constructor must install the vertical layout before its first addRow
 * and create every control before its first refresh, since both use them unchecked. rows_ holds
 * the rows in display order for painting and for rowTexts.
 */
#include "aids/AidsPanel.h"

#include "aids/AidsLook.h"
#include "aids/GuideSpeedStepper.h"
#include "aids/ReadAloudAid.h"
#include "aids/ReadingAids.h"
#include "reader/GuideState.h"
#include "reader/ReaderSession.h"
#include "style/DisabledLook.h"
#include "style/InkSwitch.h"
#include "style/Labels.h"
#include "style/Pressable.h"
#include "style/SettingsPills.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <cmath>

namespace lumera {

namespace {

constexpr int rowPadding = 12;
constexpr int badgeSide = 16;

// The key that does the same as the row's control, on a small panel-coloured plate.
class KeyBadge : public QWidget {
public:
    KeyBadge(const QString& key, QWidget* parent) : QWidget(parent), key(key) {
        setAccessibleName(QStringLiteral("Key ") + key);
        // The size can be taken here because the initialiser list has already set key, which
        // sizeHint measures.
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override {
        const double w = std::ceil(style().width(key)) + 6;
        // At least square: text 7.2 wide gives 8 + 6 = 14 and is raised to 16, while text 12.4
        // wide gives 13 + 6 = 19.
        return {std::max(badgeSide, int(w)), badgeSide};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath plate;
        plate.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(plate, Palette::color(AidsLook::panel));
        style().draw(painter, QRectF(rect()), key, Palette::color(AidsLook::secondaryInk), Qt::AlignCenter,
                     Qt::ElideNone);
    }

private:
    // Hides QWidget::style(), so style() within this class means the text style and not the
    // widget's QStyle.
    static TextStyle style() {
        TextStyle s = TextStyle::label();
        s.tracking = 0;
        s.capitals = false;
        return s;
    }
    QString key;
};

// "Start": a small strong-ink capsule with the inverse text.
class StartButton : public Pressable {
public:
    explicit StartButton(QWidget* parent) : Pressable(parent) {
        setAccessibleName(QStringLiteral("Start"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(sizeHint());
    }
    QSize sizeHint() const override {
        return {int(std::ceil(style().width(QStringLiteral("Start")))) + 24, 26};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        DisabledLook::apply(painter, *this);
        QPainterPath capsule;
        const QRectF box(rect());
        capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
        painter.fillPath(capsule, Palette::color(AidsLook::strongInk));
        style().draw(painter, box, QStringLiteral("Start"), Palette::color(AidsLook::inverse), Qt::AlignCenter,
                     Qt::ElideNone);
    }

private:
    static TextStyle style() { return AidsLook::mediumFont(TextStyle::small()); }
};

// Maps the guide's pace to a pill's key, with no pace as "off". The other pill keys have to equal
// GuideState::rawValue's texts, or refresh would select a value that no pill has.
QVariant paceValue(std::optional<GuideState::Pace> pace) {
    if (!pace)
        return QStringLiteral("off");
    return GuideState::rawValue(*pace);
}

} // namespace

AidsPanel::AidsPanel(ReaderSession& session, std::function<void()> close, QWidget* parent)
    : QWidget(parent), session_(&session), close_(std::move(close)) {
    setObjectName(QStringLiteral("HubAidsPanel"));
    setAccessibleName(QStringLiteral("Reading aids"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(panelWidth);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(padding, padding, padding, padding);
    stack->setSpacing(0);
    auto* heading = new Label12(QStringLiteral("Reading aids"), AidsLook::secondaryInk, this);
    heading->setAccessibleName(QStringLiteral("Reading aids"));
    stack->addWidget(heading);
    stack->addSpacing(8);

    pills_ = new SettingsPills({{QStringLiteral("off"), QStringLiteral("Off")},
                                {QStringLiteral("steps"), QStringLiteral("Self-paced")},
                                {QStringLiteral("timed"), QStringLiteral("Timed")}},
                               this);
    pills_->setAccessibleName(QStringLiteral("Guide"));
    connect(pills_, &SettingsPills::chosen, this, [this](const QVariant& value) {
        if (!session_)
            return;
        const QString raw = value.toString();
        // Stays empty for "off" and for any text not matched below, so setPace receives no pace.
        std::optional<GuideState::Pace> pace;
        if (raw == QLatin1String("steps"))
            pace = GuideState::Pace::steps;
        else if (raw == QLatin1String("timed"))
            pace = GuideState::Pace::timed;
        session_->guide().setPace(pace);
    });
    addRow(QStringLiteral("Guide"), QStringLiteral("One line at a time"), pills_, QStringLiteral("G"));
    // The returned row is kept because refresh shows it only while the guide is timed.
    speedRow_ = addRow(QStringLiteral("Speed"), QStringLiteral("Starts at your page pace"),
                       new GuideSpeedStepper(session, this), QStringLiteral("\u2191\u2193"));

    switch_ = new InkSwitch(QStringLiteral("Read aloud"), this);
    connect(switch_, &InkSwitch::toggled, this, [this](bool on) {
        if (session_)
            ReadingAids::setReadAloud(*session_, on);
        // Reads the state back at once, so the switch shows what the session holds even if the
        // request changed nothing and no signal came.
        refresh();
    });
    addRow(ReadAloudAid::title(), ReadAloudAid::subtitle(), switch_, ReadAloudAid::key());

    start_ = new StartButton(this);
    connect(start_, &Pressable::clicked, this, [this] {
        // A local copy, so that nothing after close_ reads this panel's members. As a QPointer it
        // also turns null if closing brings the session to an end.
        QPointer<ReaderSession> session = session_;
        // The panel goes first: switching the screen takes the page and this panel's button away.
        if (close_)
            close_();
        if (session)
            ReadingAids::toggle(*session, ReadingAids::Aid::speedRead);
    });
    addRow(QStringLiteral("Speed read"), QStringLiteral("One to three words at a time"), start_, QStringLiteral("R"));

    connect(&session.guide(), &GuideState::changed, this, [this](GuideState::Field field) {
        if (field == GuideState::Field::pace)
            refresh();
    });
    // A new phase changes no row by itself, but refresh then asks again whether Start may be used.
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        if (field == ReaderSession::Field::phase)
            refresh();
    });
    connect(&session.readAloud(), &ReadAloud::changed, this, [this](ReadAloud::Field field) {
        if (field == ReadAloud::Field::readingAloud)
            refresh();
    });
    refresh();
}

// Appends a row made of the two texts, the control and its key badge, and returns it so that the
// caller can hide it. The control moves from the panel to the row, so hiding the row hides it too.
QWidget* AidsPanel::addRow(const QString& title, const QString& subtitle, QWidget* control,
                              const QString& key) {
    auto* row = new QWidget(this);
    row->setAccessibleName(title);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, rowPadding, 0, rowPadding);
    line->setSpacing(12);
    auto* words = new QVBoxLayout;
    words->setSpacing(2);
    auto* titleLabel = new StyledLabel(&TextStyle::body, AidsLook::ink, row);
    titleLabel->setText(title);
    auto* subtitleLabel = new StyledLabel(&TextStyle::small, AidsLook::secondaryInk, row);
    subtitleLabel->setText(subtitle);
    words->addWidget(titleLabel);
    words->addWidget(subtitleLabel);
    // The stretch of 1 gives the texts the spare width, which pushes control and badge to the
    // right edge.
    line->addLayout(words, 1);
    line->addSpacing(8);
    control->setParent(row);
    line->addWidget(control, 0, Qt::AlignVCenter);
    line->addWidget(new KeyBadge(key, row), 0, Qt::AlignVCenter);
    // The cast relies on the QVBoxLayout that the constructor installs before it adds any row.
    static_cast<QVBoxLayout*>(layout())->addWidget(row);
    rows_.push_back(row);
    return row;
}

// isHidden reports only the row's own flag, so the answer holds even while the panel itself is not
// on screen; isVisible would then be false.
bool AidsPanel::speedRowShows() const { return !speedRow_->isHidden(); }

QStringList AidsPanel::rowTexts() const {
    QStringList texts;
    for (QWidget* row : rows_) {
        if (row->isHidden())
            continue;
        // Direct children only: the title and subtitle belong to the row itself, while labels
        // nested inside a control are left out.
        for (auto* label : row->findChildren<StyledLabel*>(Qt::FindDirectChildrenOnly))
            texts << label->text();
    }
    return texts;
}

void AidsPanel::refresh() {
    if (!session_)
        return;
    GuideState& guide = session_->guide();
    pills_->setSelection(paceValue(guide.pace()));
    speedRow_->setVisible(guide.pace() == GuideState::Pace::timed);
    switch_->setOn(session_->readAloud().readingAloud());
    start_->setEnabled(ReadingAids::canStartSpeedRead(*session_));
    // Showing or hiding the speed row changes the height that is needed; the width stays fixed at
    // panelWidth.
    adjustSize();
    update();
}

void AidsPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), corner, corner);
    painter.fillPath(card, Palette::color(AidsLook::paper));
    // A rule under every row shown but the last.
    std::vector<QWidget*> shown;
    for (QWidget* row : rows_)
        if (!row->isHidden())
            shown.push_back(row);
    // Written as i + 1 < size because size() - 1 would wrap round for an empty list. Four rows
    // shown get three rules; three rows get two.
    for (std::size_t i = 0; i + 1 < shown.size(); ++i) {
        const QRect r = shown[i]->geometry();
        // QRect::bottom() is top + height - 1, so the rule covers the row's last pixel line: a row
        // at 50 with height 60 gets it at 109. That lies within the row's bottom padding, clear of
        // the texts.
        painter.fillRect(QRectF(r.left(), r.bottom(), r.width(), 1), Palette::color(AidsLook::rule));
    }
}

} // namespace lumera
