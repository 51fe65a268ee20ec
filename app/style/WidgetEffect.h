#pragma once

#include "style/ComposedEffect.h"
#include "style/Motion.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>

class QGraphicsEffect;
class QVariantAnimation;
class QWidget;

namespace lumera {

// The one owner of a widget's graphics effect, a small child of the widget. A widget has one
// effect and setting another deletes the one in place, so nothing else in the application
// sets a widget's effect or keeps a pointer to one: whatever fades, dims, settles, blurs or
// shadows a widget asks this owner, which composes it all into that one effect. The effect is
// on while anything is not at rest; once all is at rest it comes off on the next turn (an
// effect left on a child inside a pane whose viewport fades through an effect of its own draws
// the child out of place, and it pictures the widget for every paint), and the widget draws
// plainly.
class WidgetEffect : public QObject {
    Q_OBJECT
public:
    // How a widget looks at the start of its entrance, before it is seen: blurred by `blur`
    // points, `rise` points low (negative: high) and scaled from `scaleFrom` about its top
    // centre. It comes into place, sharp and whole, as its presence goes from 0 to 1.
    struct Entrance {
        double blur = 0;
        double rise = 0;
        double scaleFrom = 1;
    };
    // Qt's own drop shadow of whatever the widget paints. It composes with nothing else: a
    // widget that has one is given nothing else to show.
    struct DropShadow {
        QColor color;
        double blur = 0;
        QPointF offset;
    };

    // The widget's owner, made on first use.
    static WidgetEffect& of(QWidget* widget);
    // The owner when the widget has one.
    static WidgetEffect* find(const QWidget* widget);
    // The opacity the widget is shown at, all layers, fades and entrances together.
    static double opacityOf(const QWidget* widget);
    // Whether an effect changes how the widget draws: it may fade, blur or move it.
    static bool alters(const QWidget& widget);

    // A lasting opacity under a name of the caller's; the layers multiply and one at 1 goes.
    void setOpacity(const QByteArray& layer, double opacity);
    double opacity(const QByteArray& layer) const;
    double opacity() const;

    // A fade of the widget's own: in from nothing, or out from where it stands and then
    // `gone`, which may delete the widget later but not at once. Under reduced motion either
    // happens at once; they say whether they run.
    bool fadeIn(const Animation& animation = Motion::quick);
    bool fadeOut(const Animation& animation, std::function<void()> gone = {});
    bool fading() const { return !fading_.isNull(); }

    // An entrance its caller moves: the look it starts from, and how present it is.
    void setEntrance(Entrance look);
    void setPresence(double presence);
    double presence() const { return presence_; }
    // An entrance played here, from nothing into place, starting when the widget is shown
    // (at once when it is shown already).
    void enter(Entrance look, const Animation& animation);

    // An alpha brush over the widget, in its coordinates: what shows of it.
    void setMask(std::optional<QBrush> mask);
    bool masked() const { return mask_.has_value(); }
    // Soft shadows under the widget's rectangle rounded by `corner`; they stay.
    void setShadows(std::vector<PanelShadow> shadows, double corner);
    void setDropShadow(std::optional<DropShadow> shadow);
    // A look drawn from one picture of the widget taken when it begins: blurred by `blur`
    // points, at `opacity`, `drop` points low. What moves beneath a look this brief is not
    // seen, and a frame costs a blur of the picture, not a drawing of the widget.
    void setSoftLook(double blur, double opacity, double drop = 0);
    std::pair<double, double> softLook() const { return {softBlur_, softOpacity_}; }

    // What the effect shows now, everything composed.
    EffectLook look() const;
    bool atRest() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class Kind { faded, dropShadow, composed };

    explicit WidgetEffect(QWidget* widget);
    static Kind kindOf(const EffectLook& look, bool dropShadow);
    void follow();
    void show(const EffectLook& look);
    void takeOffLater();
    void startEntrance();

    QWidget* widget_; // the parent, which outlives this
    QPointer<QGraphicsEffect> effect_;
    Kind kind_ = Kind::faded;
    bool leaving_ = false;

    std::map<QByteArray, double> layers_;
    double fade_ = 1;
    QPointer<QVariantAnimation> fading_;
    Entrance entrance_;
    double presence_ = 1;
    QPointer<QVariantAnimation> entering_;
    std::optional<Animation> toEnter_;
    std::optional<QBrush> mask_;
    std::vector<PanelShadow> shadows_;
    double corner_ = 0;
    std::optional<DropShadow> dropShadow_;
    double softBlur_ = 0;
    double softOpacity_ = 1;
    double softDrop_ = 0;
    bool pictured_ = false;
};

} // namespace lumera
