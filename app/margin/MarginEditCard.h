#pragma once

#include "Library/Highlights/BlockProposal.h"
#include "Library/Highlights/Highlight.h"
#include "Model/TextRange.h"
#include "margin/MarginModel.h"
#include "margin/NoteLook.h"

#include <QWidget>
#include <functional>
#include <vector>

namespace lumera {

// The card of one block edit Claude proposed, inside the message that carries it: the
// proposed text with its new words marked and Accept, Reject and Compare while it waits; a
// short sentence once the text changed under it; "Changed" with Undo and the highlights the
// edit left without words once accepted. It keeps no state: it reads the proposal and the
// margin's edit state through `Calls`, and every button calls one of them.
class MarginEditCard : public QWidget {
    Q_OBJECT
public:
    using State = MarginModel::EditState;

    // The margin's edit operations, each for the thread's id.
    struct Calls {
        std::function<State(const BlockProposal&)> state;
        std::function<bool(const QUuid&)> comparing;
        std::function<std::vector<Highlight>(const QUuid&)> lost;
        std::function<void(const QUuid&)> accept;
        std::function<void(const QUuid&)> reject;
        std::function<void(const QUuid&)> undo;
        std::function<void(const QUuid&)> compare;
        std::function<void(const Highlight&, const QUuid&, bool keep)> resolve;

        // The margin model's own edit operations.
        static Calls of(MarginModel& margin);
    };

    // One stretch of a proposed block's text, marked when it is new.
    struct Piece {
        QString text;
        bool added = false;
        friend bool operator==(const Piece&, const Piece&) = default;
    };

    static constexpr int gap = 8, below = 8, actionGap = 20, lostGap = 2, lostAbove = 4;

    MarginEditCard(BlockProposal edit, QUuid thread, NoteFold fold, Calls calls,
                  QWidget* parent = nullptr);
    // A card that follows `margin`: it is drawn again when the compared thread, the lost
    // highlights or the document's text change.
    MarginEditCard(BlockProposal edit, QUuid thread, NoteFold fold, MarginModel& margin,
                  QWidget* parent = nullptr);

    // A block's text cut into plain and new pieces; a range that starts before the end of
    // the one before it, or reaches past the text, is left unmarked. Blocks without words of
    // their own show their card label whole, in the accent colour.
    static std::vector<Piece> marked(const Block& block, const std::vector<TextRange>& added);
    // The pieces of every proposed block, in order; a deletion proposes none.
    static std::vector<std::vector<Piece>> proposed(const BlockProposal& edit);
    // The line limit of the proposed text in a fold.
    static std::optional<int> lineCap(NoteFold fold);

    // The titles of the buttons shown, in order.
    QStringList buttonTitles() const;
    // Presses the button of that title; false when none shows.
    bool press(const QString& title);

private:
    void build();
    void rebuild();
    void addProposed();
    void addActions();
    void addAccepted();
    void addLost(const Highlight& highlight);

    BlockProposal edit;
    QUuid thread;
    NoteFold fold;
    Calls calls;
};

} // namespace lumera
