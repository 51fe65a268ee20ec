#include "style/Appearance.h"
#include "style/LeavingPicture.h"

#include <QPainter>
#include <QPointer>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// A view that paints one card on an otherwise clear page, as a page of a few lines does over
// the desk.
class CardPage : public QWidget {
public:
    CardPage(QRect card, QWidget* parent) : QWidget(parent), card_(card) {
        // Over the desk: nothing of its own behind the card.
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (card_.isEmpty()) return;
        QPainter painter(this);
        painter.fillRect(card_, QColor(30, 60, 90));
        // A faint edge still counts as painted.
        painter.fillRect(QRect(card_.right() + 1, card_.top(), 1, card_.height()), QColor(0, 0, 0, 3));
    }

private:
    QRect card_;
};

TEST(LeavingPicture, ThePaintedAreaHoldsEveryPixelNotWhollyClear) {
    QImage image(50, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    EXPECT_TRUE(LeavingPicture::paintedArea(image).isEmpty());
    image.setPixel(7, 30, qRgba(0, 0, 0, 1));
    image.setPixel(44, 3, qRgba(200, 10, 10, 255));
    EXPECT_EQ(LeavingPicture::paintedArea(image), QRect(QPoint(7, 3), QPoint(44, 30)));
    // An image without alpha is painted all over.
    EXPECT_EQ(LeavingPicture::paintedArea(QImage(20, 10, QImage::Format_RGB32)), QRect(0, 0, 20, 10));
}

// The picture keeps only what the leaving view painted, in the place it painted it, and a view
// that painted nothing leaves no picture.
TEST(LeavingPicture, APictureHoldsOnlyWhatTheViewPainted) {
    AppearanceState& appearance = AppearanceState::shared();
    const bool still = appearance.reduceMotion();
    appearance.setReduceMotion(false);
    QWidget parent;
    parent.resize(400, 300);
    // A card on a mostly clear page is copied out; a page painted over most of it keeps its
    // picture whole and draws the same part of it.
    struct Case {
        QRect card;
        QRect painted; // the card and its faint edge
    };
    for (const Case& c : {Case{QRect(40, 30, 120, 50), QRect(40, 30, 121, 50)},
                          Case{QRect(10, 12, 320, 250), QRect(10, 12, 321, 250)}}) {
        auto* page = new CardPage(c.card, &parent);
        page->setGeometry(20, 10, 360, 280);
        const QImage whole = page->grab().toImage();
        QPointer<LeavingPicture> picture = LeavingPicture::fadeOut(*page, Motion::quick);
        ASSERT_TRUE(picture) << c.card.width();
        EXPECT_EQ(picture->geometry(), c.painted.translated(20, 10));
        EXPECT_EQ(picture->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied),
                  whole.copy(c.painted).convertToFormat(QImage::Format_ARGB32_Premultiplied))
            << c.card.width();
        delete picture.data();
    }

    auto* clear = new CardPage(QRect(), &parent);
    clear->setGeometry(0, 0, 200, 100);
    EXPECT_FALSE(LeavingPicture::fadeOut(*clear, Motion::quick));
    appearance.setReduceMotion(still);
}

} // namespace
} // namespace lumera
