/*
 * Lays out one proposed edit as a column of labels, marked text and buttons, chosen by the state
 * that `calls.state` reports. build fills an empty column; rebuild clears the column and calls
 * build again, so a change in the margin or the document shows by redrawing the whole card. The
 * constructor that takes a margin supplies the calls and connects the signals that trigger
 * rebuild, while the one that takes bare Calls draws once and connects to nothing. Proposed text
 * runs from proposed through marked into pieces, which a widget local to this file wraps and
 * paints.
 */
#include "margin/MarginEditCard.h"

#include "Reading/WordDiff.h"
#include "figures/LaidText.h"
#include "margin/MarginAction.h"
#include "margin/MarginStyles.h"
#include "margin/NoteScroll.h"
#include "style/Labels.h"
#include "style/Typography.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace lumera {

namespace {

// Proposed words in the serif, the new ones in the accent colour, wrapped to the card's
// width and cut at a number of lines. Always plain text.
class MarkedText : public QWidget {
public:
    MarkedText(std::vector<MarginEditCard::Piece> pieces, std::optional<int> cap,
               Palette::Member plain, bool struck = false)
        : pieces(std::move(pieces)), cap(cap), plain(plain), struck(struck) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        // The narrower the text, the taller it gets, so the layout has to ask heightForWidth
        // instead of settling on the size hint's height.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        QString spoken;
        // `this->` matters: the parameter of the same name has already been moved from.
        for (const auto& piece : this->pieces) spoken += piece.text;
        // Carries the whole text, even where the cap cuts what is painted.
        setAccessibleName(spoken);
        // A new font changes the wrapping and so the height. `this` as context ends the connection
        // with the widget.
        connect(&Typography::shared(), &Typography::changed, this, [this] { updateGeometry(); });
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        // Rounded up so that a fractional total does not clip the last line: 3 lines of 22.5 make
        // 67.5, returned as 68.
        return int(std::ceil(laid(width).lineCount() * MarginStyles::serif16().line));
    }
    QSize sizeHint() const override { return {300, heightForWidth(300)}; }
    QSize minimumSizeHint() const override { return {40, heightForWidth(std::max(40, width()))}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const TextStyle style = MarginStyles::serif16();
        const QFontMetricsF metrics(style.font());
        // Half the spare height of a line goes above the text: a line of 24 over a font spacing of
        // 20 shifts it down by 2. A font taller than the line gives a negative lead, which is
        // drawn as 0.
        const double lead = (style.line - metrics.lineSpacing()) / 2;
        laid(width()).draw(painter, QPointF(0, std::max(0.0, lead)), Palette::color(plain));
    }

private:
    // Lays the text out anew on each call from the current style and palette. Measuring and
    // painting both come through here, so they agree on wrapping and cap.
    LaidText laid(int width) const {
        const TextStyle style = MarginStyles::serif16();
        AttributedText text;
        for (const auto& piece : pieces) {
            QTextCharFormat format;
            format.setForeground(Palette::color(piece.added ? MarginStyles::accent : plain));
            if (struck) format.setFontStrikeOut(true);
            // The range starts at the length reached so far, so the append has to come after it:
            // "The " and "red" start at 0 and 4.
            text.formats.append({int(text.text.size()), int(piece.text.size()), format});
            text.text += piece.text;
        }
        return LaidText(text, style.font(), width, style.line, cap);
    }

    std::vector<MarginEditCard::Piece> pieces;
    std::optional<int> cap;
    Palette::Member plain;
    bool struck;
};

// The label has no parent yet; adding it to the card's layout gives it one.
StyledLabel* sentence(StyledLabel::StyleMaker style, Palette::Member color, const QString& text) {
    auto* label = new StyledLabel(std::move(style), color);
    label->setText(text);
    MarginStyles::wrap(label);
    return label;
}

// The row joins the column before it is filled, so widgets added to it later become children of
// the card.
QHBoxLayout* row(QVBoxLayout* column) {
    auto* made = new QHBoxLayout;
    made->setContentsMargins(0, 0, 0, 0);
    made->setSpacing(MarginEditCard::actionGap);
    column->addLayout(made);
    return made;
}

bool hasWords(const Block& block) {
    using Case = Block::Kind::Case;
    return block.kind.is(Case::heading) || block.kind.is(Case::listItem) ||
           block.kind.is(Case::paragraph) || block.kind.is(Case::quote);
}

} // namespace

MarginEditCard::MarginEditCard(BlockProposal edit, QUuid thread, NoteFold fold, Calls calls,
                             QWidget* parent)
    : QWidget(parent), edit(std::move(edit)), thread(thread), fold(fold), calls(std::move(calls)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, below);
    column->setSpacing(gap);
    // Comes after the layout is installed, since build reaches the column through layout().
    build();
}

MarginEditCard::MarginEditCard(BlockProposal edit, QUuid thread, NoteFold fold, MarginModel& margin,
                             QWidget* parent)
    : MarginEditCard(std::move(edit), thread, fold, Calls::of(margin), parent) {
    // The card has already been built once by the delegated constructor; from here on these fields
    // redraw it.
    connect(&margin, &MarginModel::changed, this, [this](MarginModel::Field field) {
        if (field == MarginModel::Field::comparing || field == MarginModel::Field::lostHighlights)
            rebuild();
    });
    if (ReaderSession* session = margin.session())
        connect(session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
            // A new plan can turn an open edit stale, because editState tests the proposal against
            // the session's document.
            if (field == ReaderSession::Field::plan) rebuild();
        });
}

// Each call holds a guarded pointer, so a card that outlives the margin still gets answers: the
// state is rejected, which hides the card, nothing is compared or lost, and the buttons do
// nothing.
MarginEditCard::Calls MarginEditCard::Calls::of(MarginModel& margin) {
    QPointer<MarginModel> model(&margin);
    Calls calls;
    calls.state = [model](const BlockProposal& proposal) {
        return model ? model->editState(proposal) : State::rejected;
    };
    calls.comparing = [model](const QUuid& id) { return model && model->comparing() == id; };
    calls.lost = [model](const QUuid& id) {
        if (!model) return std::vector<Highlight>{};
        const auto found = model->lostHighlights().find(id);
        return found == model->lostHighlights().end() ? std::vector<Highlight>{} : found->second;
    };
    calls.accept = [model](const QUuid& id) { if (model) model->acceptEdit(id); };
    calls.reject = [model](const QUuid& id) { if (model) model->rejectEdit(id); };
    calls.undo = [model](const QUuid& id) { if (model) model->undoEdit(id); };
    calls.compare = [model](const QUuid& id) { if (model) model->toggleCompare(id); };
    calls.resolve = [model](const Highlight& highlight, const QUuid& id, bool keep) {
        if (model) model->resolveLostHighlight(highlight, id, keep);
    };
    return calls;
}

// takeAt hands over the layout item but not its widget, so widgets are retired separately. Button
// rows are layouts, not widgets: their children are taken out first, or the old buttons would stay
// on the card beside the new ones.
void MarginEditCard::rebuild() {
    QLayout* column = layout();
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) retire(widget);
        if (QLayout* inner = item->layout()) {
            while (QLayoutItem* child = inner->takeAt(0)) {
                if (QWidget* widget = child->widget()) retire(widget);
                delete child;
            }
        }
        // For a row the item is the QHBoxLayout itself, by now empty.
        delete item;
    }
    // build hides the card when the edit is rejected and does not show it in the other states, so
    // it is shown first and may be hidden again.
    show();
    build();
    updateGeometry();
}

// Walks the ranges with a cursor at the end of the last marked one. "The red fox" with the range
// at 4 of length 3 gives "The " plain, "red" new and " fox" plain.
std::vector<MarginEditCard::Piece> MarginEditCard::marked(const Block& block,
                                                        const std::vector<TextRange>& added) {
    if (!hasWords(block)) return {{block.cardLabel(), true}};
    const QString text = block.text();
    std::vector<Piece> pieces;
    qsizetype cursor = 0;
    for (const TextRange& range : added) {
        // After a range 4 to 7 the cursor is 7, so one starting at 6 is skipped and its words fall
        // into the next plain piece. Empty ranges are dropped as well.
        if (range.location < cursor || range.end() > text.size() || range.length <= 0) continue;
        if (range.location > cursor) pieces.push_back({text.mid(cursor, range.location - cursor), false});
        pieces.push_back({text.mid(range.location, range.length), true});
        cursor = range.end();
    }
    // The rest after the last mark; with no ranges this is the whole text, and an empty text
    // yields no piece.
    if (cursor < text.size()) pieces.push_back({text.mid(cursor), false});
    return pieces;
}

std::vector<std::vector<MarginEditCard::Piece>> MarginEditCard::proposed(const BlockProposal& edit) {
    if (edit.edit.action == BlockEdit::Action::delete_) return {};
    // An insertion has no earlier block to compare with, so the diff is given none.
    const std::optional<Block> before =
        edit.edit.action == BlockEdit::Action::replace ? edit.before : std::nullopt;
    const WordDiff diff(before, edit.edit.blocks);
    std::vector<std::vector<Piece>> blocks;
    for (size_t i = 0; i < edit.edit.blocks.size(); ++i)
        blocks.push_back(marked(edit.edit.blocks[i], i < diff.added.size() ? diff.added[i]
                                                                            : std::vector<TextRange>{}));
    return blocks;
}

// The limit holds for each proposed block by itself: a folded edit of three blocks can take 12
// lines.
std::optional<int> MarginEditCard::lineCap(NoteFold fold) {
    switch (fold) {
    case NoteFold::open: return std::nullopt;
    case NoteFold::folded: return 4;
    case NoteFold::dim: return 2;
    }
    return std::nullopt;
}

// Appends without clearing, so the column must be empty. The dim fold drops the buttons of open
// and stale edits and the lost highlights, but keeps the accepted row with its Undo.
void MarginEditCard::build() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    switch (calls.state(edit)) {
    case State::open:
        addProposed();
        if (fold != NoteFold::dim) addActions();
        break;
    case State::stale:
        column->addWidget(sentence(&MarginStyles::serif15, MarginStyles::accent,
                                   QStringLiteral("The text changed since.")));
        if (fold != NoteFold::dim) {
            QHBoxLayout* dismiss = row(column);
            // Dismissing is a rejection: through Calls::of it ends in rejectEdit, which removes
            // the thread.
            dismiss->addWidget(new MarginAction(QStringLiteral("Dismiss"), [this] {
                calls.reject(thread);
            }));
            dismiss->addStretch(1);
        }
        break;
    case State::accepted:
        addAccepted();
        if (fold != NoteFold::dim)
            for (const Highlight& highlight : calls.lost(thread)) addLost(highlight);
        break;
    case State::rejected:
        hide();
        break;
    }
}

void MarginEditCard::addProposed() {
    auto* column = static_cast<QVBoxLayout*>(layout());
    // proposed returns nothing for a deletion, so without this sentence the card would show
    // buttons and no text.
    if (edit.edit.action == BlockEdit::Action::delete_) {
        column->addWidget(sentence(&MarginStyles::serif16, MarginStyles::accent,
                                   QStringLiteral("Removes this block.")));
        return;
    }
    for (auto& pieces : proposed(edit))
        column->addWidget(new MarkedText(std::move(pieces), lineCap(fold), MarginStyles::body));
}

void MarginEditCard::addActions() {
    QHBoxLayout* actions = row(static_cast<QVBoxLayout*>(layout()));
    actions->addWidget(new MarginCapsule(QStringLiteral("Accept"), [this] { calls.accept(thread); }));
    actions->addWidget(new MarginAction(QStringLiteral("Reject"), [this] { calls.reject(thread); }));
    // An insertion takes no words away, and comparedRanges returns nothing for it.
    if (edit.edit.action != BlockEdit::Action::insert) {
        // Read once per build; a toggle shows through the rebuild that the comparing field
        // triggers.
        const QString title = calls.comparing(thread) ? QStringLiteral("Comparing") : QStringLiteral("Compare");
        actions->addWidget(new MarginAction(title, [this] { calls.compare(thread); }));
    }
    actions->addStretch(1);
}

void MarginEditCard::addAccepted() {
    QHBoxLayout* accepted = row(static_cast<QVBoxLayout*>(layout()));
    auto* changed = new StyledLabel(&TextStyle::action, MarginStyles::muted);
    changed->setText(QStringLiteral("Changed"));
    accepted->addWidget(changed);
    accepted->addWidget(new MarginAction(QStringLiteral("Undo"), [this] { calls.undo(thread); }));
    accepted->addStretch(1);
}

void MarginEditCard::addLost(const Highlight& highlight) {
    auto* block = new QWidget;
    auto* stack = new QVBoxLayout(block);
    stack->setContentsMargins(0, lostAbove, 0, 0);
    stack->setSpacing(lostGap);
    stack->addWidget(new Label12(QStringLiteral("Highlight \u00B7 words changed"), MarginStyles::faint));
    // Comes from the highlight's own text, as its words in the document have changed.
    stack->addWidget(new MarkedText({{highlight.text, false}}, 2, MarginStyles::muted, true));
    auto* answers = new QHBoxLayout;
    answers->setSpacing(actionGap);
    // Captured by value, because `highlight` refers into a list that build holds just for the
    // length of its loop.
    answers->addWidget(new MarginAction(QStringLiteral("Remove"), [this, highlight] {
        calls.resolve(highlight, thread, false);
    }));
    answers->addWidget(new MarginAction(QStringLiteral("Keep in Highlights"), [this, highlight] {
        calls.resolve(highlight, thread, true);
    }));
    answers->addStretch(1);
    stack->addLayout(answers);
    layout()->addWidget(block);
}

// Collects the two button classes separately, then sorts them by place, top to bottom and left to
// right. Buttons at (90, 40), (0, 40) and (0, 12) come out in reverse. The order rests on
// positions the layout has set.
QStringList MarginEditCard::buttonTitles() const {
    QStringList titles;
    std::vector<const QWidget*> buttons;
    for (const auto* capsule : findChildren<MarginCapsule*>()) buttons.push_back(capsule);
    for (const auto* action : findChildren<MarginAction*>()) buttons.push_back(action);
    std::sort(buttons.begin(), buttons.end(), [this](const QWidget* a, const QWidget* b) {
        // Mapped to the card, because the buttons of a lost highlight sit in a widget with
        // coordinates of its own.
        const QPoint pa = a->mapTo(this, QPoint()), pb = b->mapTo(this, QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (const QWidget* button : buttons) titles << button->accessibleName();
    return titles;
}

bool MarginEditCard::press(const QString& title) {
    for (auto* button : findChildren<Pressable*>())
        if (button->accessibleName() == title) {
            // Returns straight after the click, which may rebuild the card and retire the buttons
            // being walked. Where two share a title, such as Remove on two lost highlights, the
            // first found is pressed.
            emit button->clicked();
            return true;
        }
    return false;
}

} // namespace lumera
