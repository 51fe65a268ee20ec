/*
 * Builds the band's widgets once and afterwards updates them from signals: a press calls the
 * session or its speed reading, and their changed signals come back through follow and refresh,
 * which set the labels and the play symbol. Fading runs on a separate path, where a change of
 * playing reaches dim, which waits on a timer before fading down and starts the return at once on
 * a pause. Both directions write the same "dim" opacity on the whole band, so dim stops the timer
 * and any running fade before it begins another. The widgets do not own the session; they hold it
 * in guarded pointers and check them before use.
 */
#include "aids/SpeedReadChrome.h"

#include "Reading/Pacing.h"
#include "aids/SpeedReadRibbon.h"
#include "panes/PaneParts.h"
#include "style/AccessibleControl.h"
#include "style/Appearance.h"
#include "style/DisplayAccessibility.h"
#include "style/Icons.h"
#include "style/Labels.h"
#include "style/Motion.h"
#include "style/Pressable.h"
#include "style/WidgetEffect.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>

namespace lumera {

namespace {

constexpr double transportHeight = 44;
// Equal to transportHeight, so the centred play button fills the row from top to bottom, at y =
// (44 - 44) / 2 = 0.
constexpr double playSide = 44;
constexpr double stepSide = 28;
constexpr double sentenceHeight = 30;

// Built on the first call and kept for the life of the program, so each fade can share one
// reference. The control points (0.42, 0) and (0.58, 1) ease in and out symmetrically.
const Animation& fadingOut() {
    static const Animation made = [] {
        Animation animation;
        animation.curve = MotionCurve{0.32, {0.42, 0}, {0.58, 1}};
        return animation;
    }();
    return made;
}

const Animation& comingBack() {
    static const Animation made = [] {
        Animation animation;
        animation.curve = MotionCurve{0.2, {0.42, 0}, {0.58, 1}};
        return animation;
    }();
    return made;
}

// Takes the style by value, so the caller's copy keeps its weight. The axis weight is cleared as
// well, which leaves `weight` as the one weight the result carries.
TextStyle withWeight(TextStyle style, Faces::Weight weight) {
    style.weight = weight;
    style.axisWeight.reset();
    return style;
}

// A control of the band: drawn by `paint`, heard by its name, pressed by click or by the
// screen reader's press.
class ChromeButton : public Pressable {
public:
    using Paint = std::function<void(QPainter&, const QRectF&)>;

    ChromeButton(QSize size, std::function<void()> action, QWidget* parent)
        : Pressable(parent), action(std::move(action)) {
        setFixedSize(size);
        setCursor(Qt::PointingHandCursor);
        // Inside the constructor the plain name `action` means the parameter, which has already
        // been moved from; `this->action` reaches the stored function.
        connect(this, &Pressable::clicked, this, [this] { this->action(); });
    }
    // Whatever state the drawing needs is captured in the closure, so showing a new state means
    // setting a new closure. The update() schedules the repaint that shows it.
    void setPaint(Paint paint) {
        painter = std::move(paint);
        update();
    }
    void setName(const QString& name) { setAccessibleName(name); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Set before the painter function runs, so a pressed button is dimmed as a whole, symbol
        // and background alike.
        if (pressing())
            p.setOpacity(0.8);
        // Calling an empty std::function throws, and the play button has no drawing until the
        // first refresh gives it one.
        if (painter)
            painter(p, QRectF(rect()));
    }

private:
    std::function<void()> action;
    Paint painter;
};

// Leaves its pen and brush set on the painter, so a symbol drawn on top has to set the ones it
// uses.
void circle(QPainter& painter, const QRectF& rect, Palette::Member fill) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(fill));
    painter.drawEllipse(rect);
}

// The filled play triangle, its weight a little right of centre so it looks centred.
void playSymbol(QPainter& painter, const QRectF& rect, const QColor& colour) {
    const double side = 15;
    // The corners lie at x -5.7 and +8.25 from this point, which puts the triangle's centroid 1.05
    // to its left. The shift of 1.5 brings that to 0.45 right of the button's centre.
    const QPointF centre = rect.center() + QPointF(1.5, 0);
    QPainterPath path;
    path.moveTo(centre + QPointF(-side * 0.38, -side / 2));
    path.lineTo(centre + QPointF(side * 0.55, 0));
    path.lineTo(centre + QPointF(-side * 0.38, side / 2));
    path.closeSubpath();
    // A stroke in the fill colour with round joins softens the corners and adds 1 on each side, so
    // the 15 high triangle covers about 17.
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(colour);
    painter.drawPath(path);
}

void pauseSymbol(QPainter& painter, const QRectF& rect, const QColor& colour) {
    const QPointF centre = rect.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    // The bars run from -6 to -1.5 and from 1.5 to 6 around the centre, leaving a gap of 3 and
    // keeping the pair symmetric.
    painter.drawRoundedRect(QRectF(centre.x() - 6, centre.y() - 7.5, 4.5, 15), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(centre.x() + 1.5, centre.y() - 7.5, 4.5, 15), 1.5, 1.5);
}

// A bold minus, or plus, 9 points across.
void stepSymbol(QPainter& painter, const QRectF& rect, bool plus, const QColor& colour) {
    const QPointF c = rect.center();
    const double half = 4.5;
    painter.setPen(QPen(colour, 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(c.x() - half, c.y()), QPointF(c.x() + half, c.y()));
    if (plus)
        painter.drawLine(QPointF(c.x(), c.y() - half), QPointF(c.x(), c.y() + half));
}

// The speed between its two step buttons, heard as one adjustable element.
class SpeedValue : public QWidget, public AccessibleControl {
public:
    SpeedValue(ReaderSession& session, QWidget* parent)
        : QWidget(parent), AccessibleControl(this, QAccessible::SpinBox), session(&session) {
        setMinimumWidth(68);
        setFixedHeight(int(transportHeight));
        setAccessibleLeaf(true);
        // Just the direction of the request counts: a step of 3 is passed on as 1 and -3 as -1, so
        // one request moves the speed by one step.
        setAccessibleStepper([this](int step) {
            if (this->session) this->session->speedReading().stepSpeed(step > 0 ? 1 : -1);
        });
        // The number is read through a function, so the current speed is found at the time of
        // asking; it is 0 once the session is gone.
        setAccessibleNumber([this] { return this->session ? double(this->session->speedReading().wpm()) : 0.0; },
                            Pacing::wpmRange.lowerBound, Pacing::wpmRange.upperBound, Pacing::wpmStep);
    }
    QString spokenName() const override { return QStringLiteral("Speed"); }
    QString spokenValue() const override {
        return session ? QString::number(session->speedReading().wpm()) + QStringLiteral(" words per minute") : QString();
    }
    // Measures a fixed three-digit sample instead of the current speed, so the hint stays the same
    // while the speed changes and the step buttons do not shift. A measured width of 70.2 becomes
    // 71, and anything under 68 becomes 68.
    QSize sizeHint() const override {
        const TextStyle number = withWeight(TextStyle::body(), Faces::Weight::semibold);
        const double width = number.width(QStringLiteral("900")) + 4 + TextStyle::body().width(QStringLiteral("wpm"));
        return {int(std::max(68.0, std::ceil(width))), int(transportHeight)};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!session)
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const TextStyle number = withWeight(TextStyle::body(), Faces::Weight::semibold);
        const TextStyle unit = TextStyle::body();
        const QString value = QString::number(session->speedReading().wpm());
        const QString wpm = QStringLiteral("wpm");
        // Number, gap and unit are centred as one piece. In a width of 68, a number 24 wide and a
        // unit 28 wide make 56, so the number starts at 6 and the unit at 6 + 24 + 4 = 34.
        const double total = number.width(value) + 4 + unit.width(wpm);
        double x = (width() - total) / 2;
        // Just the top and height of this rectangle are used; the zero width is never drawn with.
        const QRectF line(0, (height() - number.line) / 2, 0, number.line);
        number.draw(painter, QRectF(x, line.top(), number.width(value) + 1, line.height()), value,
                    Palette::color(Palette::text), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
        x += number.width(value) + 4;
        unit.draw(painter, QRectF(x, line.top(), unit.width(wpm) + 1, line.height()), wpm,
                  Palette::color(Palette::muted), Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
    }

private:
    QPointer<ReaderSession> session;
};

// The way back to the page: the Esc key hint, pressed anywhere on it.
class BackToPage : public Pressable {
public:
    BackToPage(std::function<void()> action, QWidget* parent)
        : Pressable(parent), action(std::move(action)) {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        auto* hint = new KeyHint(QStringLiteral("Esc"), QStringLiteral("Back to page"), this);
        // Without this the hint, as the child under the pointer, would be the first to receive the
        // press instead of the button around it.
        hint->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(hint);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        setCursor(Qt::PointingHandCursor);
        connect(this, &Pressable::clicked, this, [this] { this->action(); });
        // The key hint inside is drawing: the button is heard by its own name alone.
        setAccessibleLeaf(true);
    }
    QString spokenName() const override { return QStringLiteral("Back to the page"); }

private:
    std::function<void()> action;
};

// The label draws the keys as arrow symbols while the spoken name spells them out in words. The
// two texts describe the same keys, so a change to one belongs in the other.
class Legend : public StyledLabel, public AccessibleControl {
public:
    explicit Legend(QWidget* parent)
        : StyledLabel(&TextStyle::small, Palette::muted, parent), AccessibleControl(this, QAccessible::StaticText) {
        setAccessibleLeaf(true);
        setText(QStringLiteral("Space play \u00B7 \u2190\u2192 sentence \u00B7 \u2191\u2193 speed"));
        setElide(Qt::ElideNone);
    }
    QString spokenName() const override {
        return QStringLiteral("Keys: Space play, Left and Right Arrows sentence, Up and Down Arrows speed");
    }
};

} // namespace

// Lays the rows out from top to bottom, then prepares the fade, and connects the session last. The
// closing refresh uses the labels, the stepper and the play button without null checks, so they
// must exist before it runs.
SpeedReadChrome::SpeedReadChrome(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session_(&session) {
    setObjectName(QStringLiteral("SpeedReadChrome"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(int(sidePadding), 0, int(sidePadding), int(bottomPadding));
    stack->setSpacing(0);

    ribbon_ = new SectionRibbon(session, this);
    stack->addWidget(ribbon_);
    stack->addSpacing(8);

    auto* status = new QHBoxLayout;
    status->setContentsMargins(0, 0, 0, 0);
    time_ = new StyledLabel(&TextStyle::small, Palette::muted, this);
    time_->setElide(Qt::ElideNone);
    section_ = new StyledLabel(&TextStyle::small, Palette::muted, this);
    section_->setElide(Qt::ElideNone);
    status->addWidget(time_);
    status->addStretch(1);
    status->addWidget(section_);
    stack->addLayout(status);
    stack->addSpacing(12);

    // The transport: back a sentence and the speed on a row, play and pause over its middle.
    auto* transport = new QWidget(this);
    transport->setFixedHeight(int(transportHeight));
    auto* row = new QHBoxLayout(transport);
    row->setContentsMargins(0, 0, 0, 0);
    const TextStyle sentenceStyle = withWeight(TextStyle::body(), Faces::Weight::medium);
    const QString sentenceWord = QStringLiteral("Sentence");
    // Left margin 12, symbol 12, gap 8, the word, right margin 12. The drawing below starts the
    // symbol at 12 and the word at 32 = 12 + 12 + 8, so these numbers must change together.
    const int sentenceWidth = int(std::ceil(12 + 12 + 8 + sentenceStyle.width(sentenceWord) + 12));
    auto* previous = new ChromeButton(QSize(sentenceWidth, int(sentenceHeight)),
                                      [this] { if (session_) session_->speedReading().previousSentence(); }, transport);
    previous->setName(QStringLiteral("Previous sentence"));
    previous->setToolTip(QStringLiteral("Previous sentence  \u2190"));
    // Colours are looked up inside the closure on each paint, so a repaint after a palette change
    // picks up the new ones.
    previous->setPaint([sentenceWord](QPainter& painter, const QRectF& rect) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::chip));
        painter.drawRoundedRect(rect, rect.height() / 2, rect.height() / 2);
        const QColor ink = Palette::color(Palette::text);
        Icons::draw(painter, QRectF(rect.left() + 12, rect.top(), 12, rect.height()),
                    QStringLiteral("arrow.counterclockwise"), ink, 12);
        const TextStyle style = withWeight(TextStyle::body(), Faces::Weight::medium);
        style.draw(painter, QRectF(rect.left() + 32, rect.top(), rect.width() - 32, rect.height()), sentenceWord, ink,
                   Qt::AlignLeft | Qt::AlignVCenter, Qt::ElideNone);
    });
    row->addWidget(previous, 0, Qt::AlignVCenter);
    // Pushes the speed to the right edge. The play button is not part of this row's layout, so it
    // takes no space here and is placed by hand further down.
    row->addStretch(1);

    auto* stepper = new QWidget(transport);
    // Kept so that refresh can repaint the speed and its buttons when the speed changes.
    stepper_ = stepper;
    auto* steps = new QHBoxLayout(stepper);
    steps->setContentsMargins(0, 0, 0, 0);
    steps->setSpacing(8);
    // Capturing by reference is sound because this helper is called just within the constructor.
    // The closures it hands to the button live longer, so they copy `step`.
    const auto stepButton = [&](int step, const QString& name, const QString& help) {
        auto* button = new ChromeButton(QSize(int(stepSide), int(stepSide)),
                                        [this, step] { if (session_) session_->speedReading().stepSpeed(step); }, stepper);
        button->setName(name);
        button->setToolTip(help);
        button->setPaint([step](QPainter& painter, const QRectF& rect) {
            circle(painter, rect, Palette::chip);
            stepSymbol(painter, rect, step > 0, Palette::color(Palette::text));
        });
        return button;
    };
    steps->addWidget(stepButton(-1, QStringLiteral("Slower"),
                                QStringLiteral("Slower  \u2193")));
    steps->addWidget(new SpeedValue(session, stepper));
    steps->addWidget(stepButton(1, QStringLiteral("Faster"),
                                QStringLiteral("Faster  \u2191")));
    row->addWidget(stepper, 0, Qt::AlignVCenter);

    auto* play = new ChromeButton(QSize(int(playSide), int(playSide)), [this] {
        if (!session_)
            return;
        // The card phase is tested first: while a card is shown, a press moves on from it whatever
        // the playing state is.
        if (session_->phase() == ReaderSession::Phase::card)
            session_->continueReading();
        else if (session_->speedReading().playing())
            session_->speedReading().pause();
        else
            session_->speedReading().play();
    }, transport);
    play->setObjectName(QStringLiteral("SpeedReadPlay"));
    // Stored as a plain QWidget because ChromeButton is known to this source file alone; refresh
    // casts it back.
    play_ = play;
    stack->addWidget(transport);
    stack->addSpacing(8);

    auto* keys = new QHBoxLayout;
    keys->setContentsMargins(0, 0, 0, 0);
    keys->setSpacing(12);
    keys->addStretch(1);
    keys->addWidget(new Legend(this));
    back_ = new BackToPage([this] { if (session_) session_->toggleStyle(); }, this);
    keys->addWidget(back_);
    keys->addStretch(1);
    stack->addLayout(keys);

    // The play button stays over the middle of the transport whatever its width.
    const auto centre = [transport, play] {
        // In a transport 400 wide the button goes to x = (400 - 44) / 2 = 178. It is raised
        // because it may overlap the row's widgets when the band is narrow.
        play->move((transport->width() - play->width()) / 2, (transport->height() - play->height()) / 2);
        play->raise();
    };
    // Watches the transport and places the button again when it is resized or shown. It returns
    // false so that the transport still handles the event itself.
    struct Follower : QObject {
        std::function<void()> place;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Resize || event->type() == QEvent::Show)
                place();
            return false;
        }
    };
    auto* follower = new Follower;
    // As a child of the transport, like the play button, the follower goes when they go, so the
    // raw pointers in `centre` do not outlive their widgets.
    follower->setParent(transport);
    follower->place = centre;
    transport->installEventFilter(follower);

    waiting_ = new QTimer(this);
    waiting_->setSingleShot(true);
    waiting_->setInterval(int(fadeDelay * 1000));
    // Opacity and contrast are read when the delay of 900 ms ends, not when play was pressed, so
    // the fade starts from what is on screen. From 1 down to 0.35, a progress of 0.2 gives 0.87.
    connect(waiting_, &QTimer::timeout, this, [this] {
        const double from = opacity();
        const double to = restingOpacity(true, DisplayAccessibility().increased());
        QPointer<SpeedReadChrome> self(this);
        fading_ = Motion::play(this, fadingOut(), [self, from, to](double progress) {
            if (self)
                WidgetEffect::of(self.data()).setOpacity("dim", from + (to - from) * progress);
        }, true);
    });
    connect(&AppearanceState::shared(), &AppearanceState::contrastChanged, this, [this] {
        // Applies the new resting value directly when the band is already dimmed and still. While
        // the timer is pending nothing is needed, since its handler reads the contrast itself, and
        // a paused band rests at 1 under either setting.
        if (playing_ && !waiting_->isActive() && !fading_)
            WidgetEffect::of(this).setOpacity(
                "dim", restingOpacity(true, DisplayAccessibility().increased()));
    });

    // The session may already be playing when the band is built; it then starts at its dimmed
    // opacity without delay or fade.
    playing_ = session.speedReading().playing();
    WidgetEffect::of(this).setOpacity(
        "dim", restingOpacity(playing_, DisplayAccessibility().increased()));
    connect(&session, &ReaderSession::changed, this, &SpeedReadChrome::follow);
    connect(&session.speedReading(), &SpeedReading::changed, this, [this](SpeedReading::Field field) {
        if (field == SpeedReading::Field::wpm)
            refresh();
        // Refresh changes the button's symbol and name at once; dim handles the opacity apart from
        // that. A session that is gone counts as not playing.
        if (field == SpeedReading::Field::playing) {
            refresh();
            dim(session_ && session_->speedReading().playing());
        }
    });
    refresh();
}

QString SpeedReadChrome::timeLeftText(double seconds) {
    // NaN and infinity become 0 before the cast, which would be undefined for them, and negative
    // times are raised to 0. So 89.5 gives 90 and "1:30", -3 gives "0:00", and 3725 gives "62:05".
    const double rounded = std::isfinite(seconds) ? std::round(seconds) : 0;
    const long long whole = std::max(0LL, static_cast<long long>(rounded));
    return QString::asprintf("%lld:%02lld", whole / 60, whole % 60);
}

QString SpeedReadChrome::sectionText(const ReaderSession& session) {
    const ReadingPlan& plan = session.plan();
    const ReadingPlan::Section* section = plan.section(session.position());
    // The section found for a position is accepted only if its tokens really contain that
    // position; otherwise the label is left blank. Indexes count from zero, so index 1 of 5
    // sections reads "Section 2 of 5".
    if (!section || !section->tokens.contains(session.position()))
        return {};
    return QStringLiteral("Section ") + QString::number(section->index + 1) + QStringLiteral(" of ") +
           QString::number(plan.sections.size());
}

double SpeedReadChrome::restingOpacity(bool playing, bool moreContrast) {
    if (!playing)
        return 1;
    return moreContrast ? playingOpacityWithContrast : playingOpacity;
}

// Reads the effect itself, so during a fade it gives the value reached so far, which is where the
// next fade begins.
double SpeedReadChrome::opacity() const { return WidgetEffect::opacityOf(this); }

QString SpeedReadChrome::timeText() const { return time_->text(); }

// Speed and playing do not pass through here; they arrive from the speed reading's own signal,
// connected in the constructor.
void SpeedReadChrome::follow(ReaderSession::Field field) {
    using Field = ReaderSession::Field;
    switch (field) {
    case Field::position:
    case Field::plan:
    case Field::phase:
        refresh();
        break;
    default: break;
    }
}

void SpeedReadChrome::refresh() {
    if (!session_)
        return;
    time_->setText(timeLeftText(session_->readingTime().secondsLeftInSection()) +
                   QStringLiteral(" left"));
    section_->setText(sectionText(*session_));
    const bool playing = session_->speedReading().playing();
    // The phase belongs in the comparison because a card turns the name into "Continue" even when
    // playing has not changed. On the first call button_ is empty and differs from any pair, so
    // the button gets its first drawing.
    const auto button = std::make_pair(playing, session_->phase());
    if (button != button_) {
        button_ = button;
        auto* play = static_cast<ChromeButton*>(play_);
        play->setName(session_->phase() == ReaderSession::Phase::card ? QStringLiteral("Continue")
                      : playing                                        ? QStringLiteral("Pause")
                                                                       : QStringLiteral("Play"));
        play->setToolTip(playing ? QStringLiteral("Pause  Space") : QStringLiteral("Play  Space"));
        // `playing` is copied into the closure, so the symbol stays the one for this state until
        // the next change replaces the closure.
        play->setPaint([playing](QPainter& painter, const QRectF& rect) {
            circle(painter, rect, Palette::text);
            const QColor ink = Palette::color(Palette::onSolid);
            if (playing)
                pauseSymbol(painter, rect, ink);
            else
                playSymbol(painter, rect, ink);
        });
    }
    // The speed widget keeps no copy of the number but reads it while painting, so scheduling a
    // repaint is enough.
    if (session_->speedReading().wpm() != wpm_) {
        wpm_ = session_->speedReading().wpm();
        stepper_->update();
        for (QWidget* child : stepper_->findChildren<QWidget*>())
            child->update();
    }
}

// Pressing play leaves the controls readable for a moment before they fade; pausing brings
// them back at once. Under reduced motion the change comes without the fade.
void SpeedReadChrome::dim(bool playing) {
    // A repeated signal for the same state stops here; otherwise it would restart the delay or the
    // fade.
    if (playing == playing_)
        return;
    playing_ = playing;
    // Both must stop before a new direction begins: a timer left running would dim a band that is
    // paused, and two fades would write "dim" against each other.
    waiting_->stop();
    if (fading_)
        fading_->stop();
    if (playing) {
        waiting_->start();
        return;
    }
    // Begins at the current opacity, so a pause in the middle of the fade causes no jump: from
    // 0.6, half the progress gives 0.6 + 0.4 * 0.5 = 0.8.
    const double from = opacity();
    QPointer<SpeedReadChrome> self(this);
    fading_ = Motion::play(this, comingBack(), [self, from](double progress) {
        if (self)
            WidgetEffect::of(self.data()).setOpacity("dim", from + (1 - from) * progress);
    }, true);
}

} // namespace lumera
