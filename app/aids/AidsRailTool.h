#pragma once

#include "style/Pressable.h"

#include <QPointer>
#include <functional>

class QPainter;
class QVariantAnimation;
class QTimer;

namespace lumera {

// One round tool of the aids rail: its icon on a warm disc while its aid is on or the
// pointer rests on it, and, after a moment of resting, a small dark label with its name
// and key beside it (above it in the rail's row form). The label floats over the window,
// so a neighbouring tool never covers it.
class AidsRailTool : public Pressable {
    Q_OBJECT
public:
    static constexpr double side = 34;
    static constexpr double labelHeight = 22;
    static constexpr double labelInset = 8;
    // The name shows after the pointer has rested this long, and fades in or out this fast.
    static constexpr int nameDelayMs = 300;
    static constexpr int nameFadeMs = 120;

    using Icon = std::function<void(QPainter&, const QRectF&, const QColor&)>;

    AidsRailTool(const QString& name, const QString& key, bool above, Icon icon, QWidget* parent = nullptr);
    ~AidsRailTool() override;

    QString name() const { return name_; }
    QString key() const { return key_; }
    bool isOn() const { return on_; }
    void setOn(bool on);
    // How much of the name label shows, from 0 to 1.
    double named() const { return named_; }
    // Where the label lies, in the tool's coordinates.
    QRectF labelRect() const;
    double labelWidth() const;

    QSize sizeHint() const override { return {int(side), int(side)}; }

    // The icons: a symbol of the icon set, or the guide's three lines.
    static Icon symbol(const QString& name);
    static void paintGuideIcon(QPainter& painter, const QRectF& box, const QColor& ink);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    friend class RailToolName;
    void fadeName(double to);
    void placeName();

    QString name_;
    QString key_;
    bool above_;
    Icon icon_;
    bool on_ = false;
    double named_ = 0;
    QTimer* delay_;
    QPointer<QVariantAnimation> fade_;
    QPointer<QWidget> label_;
};

} // namespace lumera
