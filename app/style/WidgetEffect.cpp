/*
 * Folds a widget's fades, entrance, named opacities, mask and shadows into one look and keeps a
 * matching graphics effect on the widget. Each setter changes its own part of the state and calls
 * follow(), as does each animation step. follow() builds the look afresh and either hands it to
 * show(), which picks or reuses an effect, or, with everything at rest, switches the effect off
 * and has takeOffLater() remove it. Because the look is derived from the whole state each time,
 * the parts can change in any order.
 */
#include "style/WidgetEffect.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>

namespace lumera {

namespace {

// Stops an animation of the owner's for good, even from inside its own step: it takes no more
// steps, and a delayed one never starts.
void retire(QPointer<QVariantAnimation>& running, QObject* owner) {
    if (!running) return;
    // Disconnecting first means stop() can no longer reach the owner. The deletion is deferred
    // because the animation may still be on the call stack.
    QObject::disconnect(running, nullptr, owner, nullptr);
    running->stop();
    running->deleteLater();
    running = nullptr;
}

} // namespace

WidgetEffect::WidgetEffect(QWidget* widget) : QObject(widget), widget_(widget) {}

WidgetEffect& WidgetEffect::of(QWidget* widget) {
    Q_ASSERT(widget);
    if (WidgetEffect* found = find(widget)) return *found;
    return *new WidgetEffect(widget);
}

WidgetEffect* WidgetEffect::find(const QWidget* widget) {
    // Direct children only, or the owner of a nested widget could be taken for this widget's.
    return widget ? widget->findChild<WidgetEffect*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

double WidgetEffect::opacityOf(const QWidget* widget) {
    const WidgetEffect* owner = find(widget);
    return owner ? owner->opacity() : 1;
}

bool WidgetEffect::alters(const QWidget& widget) {
    const QGraphicsEffect* effect = widget.graphicsEffect();
    return effect && effect->isEnabled();
}

void WidgetEffect::setOpacity(const QByteArray& layer, double opacity) {
    // The map holds only values below 1, so a layer that is absent counts as 1; negative values
    // become 0.
    if (opacity >= 1)
        layers_.erase(layer);
    else
        layers_[layer] = std::max(0.0, opacity);
    follow();
}

double WidgetEffect::opacity(const QByteArray& layer) const {
    const auto found = layers_.find(layer);
    return found == layers_.end() ? 1 : found->second;
}

double WidgetEffect::opacity() const {
    // The factors multiply: a fade at 0.5 with a soft opacity of 0.8 and one layer at 0.5 shows
    // 0.2.
    double shown = fade_ * presence_ * softOpacity_;
    for (const auto& [name, value] : layers_)
        shown *= value;
    return shown;
}

bool WidgetEffect::fadeIn(const Animation& animation) {
    retire(fading_, this);
    // Set to nothing before the animation is made, so that a delayed fade doesn't show the widget
    // whole while it waits.
    fade_ = 0;
    follow();
    fading_ = Motion::play(
        this, animation,
        [this](double progress) {
            fade_ = progress;
            follow();
        },
        true);
    return !fading_.isNull();
}

bool WidgetEffect::fadeOut(const Animation& animation, std::function<void()> gone) {
    retire(fading_, this);
    // Starts from the present fade, so interrupting a fade in at 0.6 gives 0.3 halfway out, with
    // no jump. A later fade that retires this one before its end also drops `gone`.
    const double from = fade_;
    fading_ = Motion::play(
        this, animation,
        [this, from, gone = std::move(gone)](double progress) {
            fade_ = from * (1 - progress);
            follow();
            if (progress >= 1 && gone) gone();
        },
        true);
    return !fading_.isNull();
}

void WidgetEffect::setEntrance(Entrance look) {
    entrance_ = look;
    follow();
}

void WidgetEffect::setPresence(double presence) {
    retire(entering_, this);
    // Cancels an entrance still waiting for the show event too; a filter left installed then does
    // nothing, since eventFilter() checks toEnter_.
    toEnter_.reset();
    presence_ = std::clamp(presence, 0.0, 1.0);
    follow();
}

void WidgetEffect::enter(Entrance look, const Animation& animation) {
    retire(entering_, this);
    entrance_ = look;
    presence_ = 0;
    toEnter_ = animation;
    follow();
    if (widget_->isVisible())
        startEntrance();
    else
        widget_->installEventFilter(this);
}

bool WidgetEffect::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget_ && event->type() == QEvent::Show && toEnter_) startEntrance();
    return QObject::eventFilter(watched, event);
}

void WidgetEffect::startEntrance() {
    widget_->removeEventFilter(this);
    if (!toEnter_) return;
    const Animation animation = *toEnter_;
    // Cleared before playing, so that showing the widget again doesn't replay the entrance.
    toEnter_.reset();
    entering_ = Motion::play(
        this, animation,
        [this](double progress) {
            presence_ = progress;
            follow();
        },
        true);
}

void WidgetEffect::setMask(std::optional<QBrush> mask) {
    mask_ = std::move(mask);
    follow();
}

void WidgetEffect::setShadows(std::vector<PanelShadow> shadows, double corner) {
    shadows_ = std::move(shadows);
    corner_ = corner;
    follow();
}

void WidgetEffect::setDropShadow(std::optional<DropShadow> shadow) {
    dropShadow_ = std::move(shadow);
    follow();
}

void WidgetEffect::setSoftLook(double blur, double opacity, double drop) {
    softBlur_ = std::max(0.0, blur);
    softOpacity_ = std::clamp(opacity, 0.0, 1.0);
    softDrop_ = drop;
    // Stays set until follow() finds everything at rest.
    pictured_ = true;
    follow();
}

EffectLook WidgetEffect::look() const {
    // The share of the entrance still to go. With blur 8, rise 20, scaleFrom 0.9 and presence 0.25
    // it is 0.75, giving blur 6, dy 15 and scale 0.925.
    const double hidden = 1 - presence_;
    EffectLook made;
    made.opacity = opacity();
    made.blur = entrance_.blur * hidden + softBlur_;
    made.dy = entrance_.rise * hidden + softDrop_;
    made.scale = 1 - (1 - entrance_.scaleFrom) * hidden;
    made.mask = mask_;
    made.shadows = shadows_;
    made.corner = corner_;
    made.pictured = pictured_;
    if (presence_ < 1) {
        // The entrance's full blur and rise, which stay the same however far it has come.
        made.farBlur = entrance_.blur + softBlur_;
        made.farDy = entrance_.rise + softDrop_;
    }
    return made;
}

bool WidgetEffect::atRest() const {
    // The drop shadow is no part of EffectLook, so it is asked about separately.
    return look().atRest() && !dropShadow_;
}

WidgetEffect::Kind WidgetEffect::kindOf(const EffectLook& look, bool dropShadow) {
    if (dropShadow && look.atRest()) return Kind::dropShadow;
    Q_ASSERT_X(!dropShadow, "WidgetEffect", "a drop shadow composes with nothing else");
    // Opacity and mask are all the plain opacity effect can show; anything more needs the composed
    // one.
    if (!look.pictured && look.sharp() && look.dy == 0 && look.scale == 1 && look.shadows.empty())
        return Kind::faded;
    return Kind::composed;
}

void WidgetEffect::follow() {
    EffectLook shown = look();
    if (!atRest()) {
        show(shown);
        return;
    }
    // At rest: the widget draws plainly at once, and its effect goes on the next turn. The
    // next look pictures the widget afresh.
    pictured_ = false;
    if (!effect_) return;
    if (kind_ == Kind::composed) {
        // `shown` was built before pictured_ was cleared, so its copy of the flag is cleared as
        // well.
        shown.pictured = false;
        static_cast<ComposedEffect*>(effect_.data())->setLook(shown);
    }
    effect_->setEnabled(false);
    takeOffLater();
}

void WidgetEffect::show(const EffectLook& look) {
    const Kind kind = kindOf(look, dropShadow_.has_value());
    QGraphicsEffect* made = nullptr;
    // effect_ is a QPointer and turns null if the effect is deleted elsewhere, which also leads to
    // a new one here.
    if (!effect_ || kind != kind_) {
        switch (kind) {
        case Kind::faded: made = new QGraphicsOpacityEffect(this); break;
        case Kind::dropShadow: made = new QGraphicsDropShadowEffect(this); break;
        case Kind::composed: made = new ComposedEffect(widget_, this); break;
        }
        if (widget_->graphicsEffect() && widget_->graphicsEffect() != effect_)
            qWarning("WidgetEffect: replacing an effect set by other code");
        effect_ = made;
        kind_ = kind;
    }
    switch (kind_) {
    case Kind::faded: {
        auto* faded = static_cast<QGraphicsOpacityEffect*>(effect_.data());
        faded->setOpacity(look.opacity);
        // An empty brush clears the mask a reused effect may still hold from an earlier look.
        const QBrush mask = look.mask.value_or(QBrush());
        if (faded->opacityMask() != mask) faded->setOpacityMask(mask);
        break;
    }
    case Kind::dropShadow: {
        auto* shadow = static_cast<QGraphicsDropShadowEffect*>(effect_.data());
        shadow->setColor(dropShadow_->color);
        shadow->setBlurRadius(dropShadow_->blur);
        shadow->setOffset(dropShadow_->offset);
        break;
    }
    case Kind::composed: static_cast<ComposedEffect*>(effect_.data())->setLook(look); break;
    }
    effect_->setEnabled(true);
    // Installed last, already set up and enabled, so its first drawing has the right look. This
    // deletes the previous effect, which effect_ no longer points to.
    if (made) widget_->setGraphicsEffect(made);
}

void WidgetEffect::takeOffLater() {
    // One pending removal is enough, however often follow() finds rest in the same turn.
    if (leaving_) return;
    leaving_ = true;
    QTimer::singleShot(0, this, [this] {
        leaving_ = false;
        // Checked again because a new look may have begun since, reusing the effect, or another
        // effect may have taken its place.
        if (effect_ && atRest() && widget_->graphicsEffect() == effect_)
            widget_->setGraphicsEffect(nullptr);
    });
}

} // namespace lumera
