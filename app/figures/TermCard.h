#pragma once

#include "reader/KeyIdeas.h"

#include <QPointer>
#include <QRectF>
#include <QVariantAnimation>
#include <QWidget>
#include <optional>

namespace lumera {

// The card that rises beside a glossed term: where the term is defined and the defining
// sentence, the term set darker in it.
class TermCard : public QWidget {
    Q_OBJECT
public:
    // What the card shows; its identity is the term's first token.
    struct Shown {
        int token = 0;
        KeyIdeas::TermGloss gloss;
        QRectF word; // the term's first line segment, in window coordinates
        friend bool operator==(const Shown&, const Shown&) = default;
    };
    struct Placement {
        bool above = false;
        QPointF topLeft; // of the card itself
    };

    static constexpr double cardWidth = 320, padding = 12, gap = 8, edge = 12, roomAbove = 52;
    static constexpr double radius = 12, shadow = 20; // shadow: room kept around the card
    static constexpr int mostLines = 8;

    // Above the word when the room over it takes the card and 52 pt more; 12 pt from the
    // window's edges, the right one winning when the window is too narrow for both.
    static Placement place(const QRectF& word, double cardHeight, double window);

    TermCard(Shown shown, double window, bool reduceMotion, QWidget* parent = nullptr);
    const Shown& shown() const { return given; }
    double cardHeight() const { return measured; }
    // Moves the card for a new word rectangle or window width.
    void follow(const QRectF& word, double window);
    // Fades out and goes; at once with reduced motion.
    void leave();
    static QString label(const QString& section);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void measure();
    void reposition();

    Shown given;
    double window;
    bool still;
    double measured = 0;
    double amount = 1; // 1 lowered and clear, 0 in place
    double fade = 1;
    bool above = false;
    QVariantAnimation rise;
    QVariantAnimation out;
};

} // namespace lumera
