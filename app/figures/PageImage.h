#pragma once

#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace lumera {

// An image block on the page: the picture fitted into its drawn size (an inset fill until
// it is decoded, or for good when it cannot be), then its alt text as a caption. The file
// is decoded off the main thread.
class PageImage : public QWidget {
    Q_OBJECT
public:
    PageImage(QString path, QSizeF size, QString alt, double captionHeight,
              QWidget* parent = nullptr);
    const QImage& image() const { return picture; }
    bool loaded() const { return done; }
    QSize sizeHint() const override;
    // "Image", or "Image: " and the alt text.
    static QString spokenLabel(const QString& alt);

signals:
    void decoded();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString path;
    QSizeF drawn;
    QString alt;
    double captionHeight;
    QImage picture;
    bool done = false;
};

// The picture fitted into `box` with its aspect kept, centred, smoothly scaled.
void drawFitted(QPainter& painter, const QImage& image, const QRectF& box);

} // namespace lumera
