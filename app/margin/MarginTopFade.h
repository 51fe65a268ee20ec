#pragma once

#include <QPointer>
#include <QWidget>

namespace lumera {

// The notes fading out over the top of the notes area, drawn directly: the strip of notes
// under it, painted through a clear-to-opaque gradient. The notes area itself leaves the
// strip unpainted (its mask), so the faded strip is all that shows there. Far cheaper than
// an opacity mask over the whole area, which renders it off screen on every paint.
class MarginTopFade : public QWidget {
    Q_OBJECT
public:
    // `notes` is the content of the notes area, inside `parent`; the fade shows the part
    // of it that lies under the fade.
    MarginTopFade(QWidget* notes, int height, QWidget* parent);

    // The stack's opacity, while the menu dims it.
    void setOpacity(double opacity);
    double opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QWidget> notes_;
    double opacity_ = 1;
};

} // namespace lumera
