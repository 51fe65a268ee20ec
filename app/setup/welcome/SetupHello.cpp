/*
 * Plays the welcome screen's opening and then hosts the demonstration. Showing the widget builds a
 * new demo with its tabs and stage, and a HelloScript walks through the stages: point, name in a
 * frame, name sliding into place, tabs, and the Begin button. enter applies what a stage needs,
 * while paintEvent draws only the title; the rest are child widgets placed by layOut. Reduced
 * motion goes straight to the last stage, and hiding cancels the script and settles whatever was
 * moving.
 */
#include "setup/welcome/SetupHello.h"

#include "setup/welcome/HelloBlur.h"

#include "setup/welcome/HelloStage.h"
#include "setup/welcome/HelloTabs.h"
#include "setup/welcome/SpeedFrame.h"
#include "style/FloatingStrip.h"
#include "style/Marks.h"
#include "style/Motion.h"
#include "style/Palette.h"

#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace lumera {

namespace {

constexpr double titleHeight = 80;
constexpr double pointSize = 14;
// Counted from the show, the point comes at 300 ms, the frame at 1100, the name at 2100 (the
// frame's step adds 520 to its pause), the tabs at 2700 and Begin at 3150.
constexpr int firstPause = 300;
constexpr int pointPause = 800;
constexpr int framePause = 480;
constexpr int namePause = 600;
constexpr int tabsPause = 450;
constexpr double slideSeconds = 0.48;
constexpr double beginSeconds = 0.52;
// Begin and the tabs come in sharpening from this blur.
constexpr double beginBlur = 6;
const MotionCurve slideCurve{slideSeconds, {0.32, 0.72}, {0.0, 1.0}};
const MotionCurve beginCurve{beginSeconds, {0.2, 0.8}, {0.2, 1.0}};

QSize stageSize(bool compact) { return compact ? QSize(880, 262) : QSize(1040, 376); }

TextStyle nameStyle() {
    TextStyle style = TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 72, 80, 320);
    style.tracking = -0.028;
    return style;
}

} // namespace

const QString& SetupHello::productName() {
    static const QString name = QStringLiteral("Lumera");
    return name;
}

bool SetupHello::isCompact(QSize area) {
    // One short side is enough: a wide but low area is compact too.
    return area.width() < compactWidth || area.height() < compactHeight;
}

// The clock is dereferenced for the opening script, so it must not be null, and clock_ has to be
// declared before opening_, since members are initialised in order of declaration.
SetupHello::SetupHello(std::function<void()> begin, bool reduceMotion, std::shared_ptr<ReaderClock> clock,
                       QWidget* parent)
    : QWidget(parent), begin_(std::move(begin)), reduceMotion_(reduceMotion), clock_(std::move(clock)),
      opening_(*clock_) {
    setObjectName(QStringLiteral("SetupWelcome"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(productName());
    beginButton_ = new ReaderButton(QStringLiteral("Begin  \u21a9"), ReaderButton::Kind::primary,
                                    ReaderButton::Size::small, this);
    beginButton_->setObjectName(QStringLiteral("SetupBegin"));
    // A click must not take the keyboard focus, or keys would stop reaching keyPressEvent here
    // first.
    beginButton_->setFocusPolicy(Qt::NoFocus);
    // In place from the start, only transparent and blurred, so Return begins at any moment.
    showBegin(0);
    connect(beginButton_, &ReaderButton::clicked, this, [this] {
        if (begin_)
            begin_();
    });
}

SetupHello::~SetupHello() {
    // The script's step holds this object's pointer, so it is dropped before the members go.
    opening_.cancel();
    if (demo_)
        demo_->stop();
}

bool SetupHello::isTicking() const {
    auto running = [](const QVariantAnimation* a) { return a && a->state() == QAbstractAnimation::Running; };
    // Gathers every source of motion, the script's pending wait included, so a pause between two
    // stages still counts as ticking.
    return opening_.isRunning() || (demo_ && demo_->isTicking()) || running(slide_) || running(beginIn_) ||
           (tabs_ && tabs_->isAnimating()) || (stageView_ && stageView_->isFading());
}

void SetupHello::showBegin(double shown) {
    HelloBlur::apply(beginButton_, beginBlur * (1 - shown), shown);
}

void SetupHello::makeDemo() {
    // Both views hold a reference to the old demo, so they go before it is replaced.
    delete tabs_;
    delete stageView_;
    demo_ = std::make_unique<HelloDemo>(reduceMotion_, clock_);
    tabs_ = new HelloTabs(*demo_, compact_, reduceMotion_, this);
    stageView_ = new HelloStage(*demo_, compact_, this);
    tabs_->show();
    stageView_->show();
    layOut();
}

void SetupHello::enter(Stage stage) {
    stage_ = stage;
    // The point breathes only while it stands alone; gone with its stage, its breath stops.
    if (stage == Stage::point && !point_) {
        point_ = new ReadingPoint(pointSize, true, this);
        point_->move((titleRect().center() - QPointF(pointSize / 2, pointSize / 2)).toPoint());
        point_->show();
    } else if (stage != Stage::point) {
        delete point_.data();
    }
    // Relies on the order of the Stage values: from tabs onward the strip stays shown.
    if (tabs_)
        tabs_->setShown(stage >= Stage::tabs);
    if (stage == Stage::begin) {
        if (reduceMotion_ || !isVisible()) {
            showBegin(1);
        } else {
            auto* animation = new QVariantAnimation(this);
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->setDuration(int(beginSeconds * 1000));
            connect(animation, &QVariantAnimation::valueChanged, this,
                    [this](const QVariant& v) { showBegin(beginCurve.value(v.toDouble())); });
            beginIn_ = animation;
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        }
    }
    update();
}

void SetupHello::playOpening() {
    // This comes first because the steps below, and enter, work on the tabs and the demo.
    makeDemo();
    setFocus(Qt::OtherFocusReason);
    // Without motion the last stage is entered at once and no script runs.
    if (reduceMotion_) {
        nameShift_ = 0;
        enter(Stage::begin);
        demo_->show(HelloDemo::Pane::send);
        return;
    }
    // One step a pause; the product's name is one word, so it flashes as one frame.
    openingStep_ = 0;
    opening_.start(firstPause, [this]() -> std::optional<int> {
        // Each call does one stage and answers the wait before the next; answering nothing ends
        // the script.
        switch (openingStep_++) {
        case 0:
            enter(Stage::point);
            return pointPause;
        case 1:
            frame_ = productName();
            enter(Stage::frame);
            return framePause + 520;
        case 2: {
            // The slide starts from the offset at which the name stands just where the frame
            // showed it, then runs down to 0. It takes 480 ms, within the 600 ms pause, so it is
            // over before the tabs come in.
            nameShift_ = SpeedFrame::shift(productName(), nameStyle());
            enter(Stage::name);
            auto* animation = new QVariantAnimation(this);
            const double from = nameShift_;
            animation->setStartValue(0.0);
            animation->setEndValue(1.0);
            animation->setDuration(int(slideSeconds * 1000));
            connect(animation, &QVariantAnimation::valueChanged, this, [this, from](const QVariant& v) {
                nameShift_ = from * (1 - slideCurve.value(v.toDouble()));
                update(titleRect().toAlignedRect());
            });
            slide_ = animation;
            animation->start(QAbstractAnimation::DeleteWhenStopped);
            return namePause;
        }
        case 3:
            enter(Stage::tabs);
            demo_->show(HelloDemo::Pane::send);
            return tabsPause;
        default:
            enter(Stage::begin);
            return std::nullopt;
        }
    });
}

void SetupHello::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Each show plays the opening from its first step, with a new demonstration.
    playOpening();
}

void SetupHello::hideEvent(QHideEvent* event) {
    delete point_.data();
    // Gone from view: the opening ends where it stands, short of the demonstration.
    if (opening_.isRunning() && stage_ < Stage::tabs) {
        nameShift_ = 0;
        stage_ = Stage::name;
    }
    opening_.cancel();
    if (slide_)
        slide_->stop();
    // A stopped slide keeps its last offset; 0 puts the name in its settled place.
    nameShift_ = 0;
    if (beginIn_) {
        beginIn_->stop();
        showBegin(1);
    }
    if (demo_)
        demo_->stop();
    QWidget::hideEvent(event);
}

void SetupHello::keyPressEvent(QKeyEvent* event) {
    const Qt::KeyboardModifiers held = event->modifiers();
    // Held keys and Ctrl, Alt or Meta combinations are left alone, but Shift is not in the mask,
    // and the text is lowered, so a capital acts like its small letter. An ignored event goes on
    // to the parent widget.
    if (event->isAutoRepeat() || held & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier) || !demo_ ||
        event->text().isEmpty() || !demo_->press(event->text().toLower())) {
        event->ignore();
        return;
    }
    event->accept();
}

void SetupHello::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool now = isCompact(size());
    if (now != compact_) {
        // The new size class is stored and passed on before layOut, which takes the title's top,
        // the gaps and the tabs' height from it.
        compact_ = now;
        if (tabs_)
            tabs_->setCompact(now);
        if (stageView_)
            stageView_->setCompact(now);
    }
    layOut();
}

QRectF SetupHello::titleRect() const {
    return {0, compact_ ? 12.0 : 36.0, double(width()), titleHeight};
}

void SetupHello::layOut() {
    if (point_) point_->move((titleRect().center() - QPointF(pointSize / 2, pointSize / 2)).toPoint());
    // Stacks from the title down. Wide, the title ends at 36 + 80 = 116 and the tabs start at 138;
    // compact, they are 92 and 96. Without tabs the button follows the title directly.
    double y = titleRect().bottom();
    if (tabs_) {
        y += compact_ ? 4 : 22;
        const QSize hint = tabs_->sizeHint();
        tabs_->setGeometry(0, int(y), width(), hint.height());
        y += hint.height();
        y += compact_ ? 12 : 24;
        const QSize size = stageSize(compact_);
        // Testing tabs_ alone covers the stage too, since makeDemo makes the two together.
        stageView_->setGeometry((width() - size.width()) / 2, int(y), size.width(), size.height());
        y += size.height();
    }
    y += compact_ ? 6 : 12;
    const QSize button = beginButton_->sizeHint();
    beginButton_->setGeometry((width() - button.width()) / 2, int(y), button.width(), button.height());
}

void SetupHello::paintEvent(QPaintEvent* event) {
    const QRectF title = titleRect();
    // Only the title is drawn here: what moves below it is drawn again without it.
    if (!event->rect().intersects(title.adjusted(0, -16, 0, 16).toAlignedRect()))
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = title.center();
    switch (stage_) {
    case Stage::empty: break;
    case Stage::point: break; // the breathing point draws itself
    case Stage::frame: SpeedFrame::draw(painter, centre, frame_, nameStyle()); break;
    default:
        // The settled name keeps the frame's focal letter in orange-red.
        SpeedFrame::draw(painter, centre + QPointF(-SpeedFrame::shift(productName(), nameStyle()) + nameShift_, 0),
                         productName(), nameStyle());
        break;
    }
}

} // namespace lumera
