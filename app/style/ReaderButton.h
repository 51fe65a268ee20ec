#pragma once

#include "style/Pressable.h"

#include <QPointer>
#include <functional>

class QPainter;
class QVariantAnimation;

namespace lumera {

struct TextStyle;

// The application's one text button: a filled primary or an outlined ghost, a full-width
// regular button or a small capsule. It never takes keyboard focus; it sinks a little while
// pressed and has no hover look.
class ReaderButton : public Pressable {
    Q_OBJECT
public:
    enum class Kind { primary, ghost };
    enum class Size { regular, small };

    // The numbers of each size, in points at the default interface size.
    struct Metrics {
        double height;
        double padding;
        double corner;
        double outline; // the ghost's border
    };
    static constexpr Metrics regularMetrics{44, 12, 12, 1.5};
    static constexpr Metrics smallMetrics{38, 18, 19, 1};
    static constexpr double pressedScale = 0.97;

    // A label its caller draws in place of the plain title, in the button's style and ink,
    // centred in the given box; the face around it stays the button's.
    struct Label {
        std::function<double(const TextStyle& style)> width;
        std::function<void(QPainter& painter, const QRectF& box, const TextStyle& style,
                           const QColor& ink)> draw;
    };

    ReaderButton(const QString& title, Kind kind, Size size, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    // The title is what accessibility reads; the label is what is drawn.
    void setLabel(const QString& title, Label label);
    QString title() const { return words; }
    Kind buttonKind() const { return kind_; }
    Size buttonSize() const { return size_; }
    // How far the face is scaled now: 1 at rest, sinking to 0.97 while pressed.
    double scale() const { return scale_; }

    static const Metrics& metrics(Size size);
    static TextStyle labelStyle(Size size);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void sinkTo(double scale);

    QString words;
    Label drawn; // empty: the title is drawn
    Kind kind_;
    Size size_;
    double scale_ = 1;
    QPointer<QVariantAnimation> sinking;
};

} // namespace lumera
