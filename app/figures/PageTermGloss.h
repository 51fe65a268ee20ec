#pragma once

#include "figures/TermCard.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

class ReaderSession;

// The layer over the hub window that shows at most one term card. It never takes the
// pointer. The page tells it what the pointer rests on; `shown` decides whether a card
// shows for it.
class PageTermGloss : public QWidget {
    Q_OBJECT
public:
    // What the page knows of the pointer and the margin.
    struct Pointer {
        bool marginBlocks = false;      // the selection menu, the ask box or a larger note
        std::optional<int> token;       // the word under the pointer
        // The term's trimmed rectangles in the viewport (first, last token and row).
        std::function<std::vector<QRectF>(int, int, std::optional<int>)> rects;
        QPointF pageOrigin; // of the text column in the window
    };

    static std::optional<TermCard::Shown> shown(const ReaderSession& session, const Pointer& pointer);

    PageTermGloss(ReaderSession& session, QWidget* parent = nullptr);
    // Shows the card for the pointer, keeps it while the pointer stays on the same term,
    // and swaps it for another term's card.
    void update(const Pointer& pointer);
    void showCard(const std::optional<TermCard::Shown>& next);
    TermCard* card() const { return current; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<ReaderSession> session;
    QPointer<TermCard> current;
};

} // namespace lumera
