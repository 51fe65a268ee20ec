#pragma once

#include "setup/welcome/HelloPane.h"

#include <QPointer>

class QVariantAnimation;

namespace lumera {

// An agent sends a page: the prompt typed under "In Claude Code", the status line, the page
// arriving as a card, and Space to send again.
class HelloSend : public HelloPane {
    Q_OBJECT
public:
    HelloSend(HelloDemo& demo, bool compact, QWidget* parent = nullptr);

    // How far the card has come in: 0 away (transparent, blurred, 12 points low), 1 in place.
    double cardShown() const { return cardShown_; }
    // How far the status line under the prompt has faded in: 0 unseen, 1 whole.
    double statusShown() const { return statusShown_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void sceneChanged() override;
    std::vector<AccessiblePart> spokenParts() const override;
    void pressPart(const QString& key) override;

private:
    QRectF replayRect() const;
    TextStyle promptStyle() const;
    QRectF promptRect() const;
    QRectF statusRect() const;
    // What is drawn again as the status line changes.
    QRect statusArea() const;
    QString statusText() const;
    QRectF cardRect() const;
    // The terminal column's width: what the card and the gap beside it leave.
    double columnWidth() const;
    // The status line fades in as the prompt is sent and out as it is sent again.
    void followSent();
    // The card comes in as the page arrives and goes as it is sent again.
    void followArrival();
    void showCard(double shown);

    QWidget* card;
    bool cardArriving = false;
    double cardShown_ = 0;
    QPointer<QVariantAnimation> cardMotion;
    bool statusSending = false;
    double statusShown_ = 0;
    QPointer<QVariantAnimation> statusMotion;
    int drawnTyped = 0;
    bool drawnArrived = false;
};

} // namespace lumera
