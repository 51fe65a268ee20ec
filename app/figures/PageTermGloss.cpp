/*
 * Turns what the pointer rests on into at most one current term card laid over the window.
 * update() asks shown() for the card that fits, and showCard() then keeps, replaces or drops the
 * current one.
 */
#include "figures/PageTermGloss.h"

#include "reader/ReaderSession.h"
#include "style/Appearance.h"

namespace lumera {

std::optional<TermCard::Shown> PageTermGloss::shown(const ReaderSession& session, const Pointer& pointer) {
    if (pointer.marginBlocks || session.sourcePane().showsSource() || !pointer.token)
        return std::nullopt;
    const auto use = session.keyIdeas().gloss(*pointer.token);
    if (!use) return std::nullopt;
    const auto gloss = session.keyIdeas().termGloss(*use);
    if (!gloss || !pointer.rects) return std::nullopt;
    const auto rects = pointer.rects(use->words.first, use->words.last, use->words.row);
    if (rects.empty()) return std::nullopt;
    // The term's first word stands for the whole term: for a term of words 12 to 14 the token is
    // 12, which lets showCard recognise it and keep its card. Of several rectangles only the first
    // places the card.
    return TermCard::Shown{use->words.first, *gloss, rects.front().translated(pointer.pageOrigin)};
}

PageTermGloss::PageTermGloss(ReaderSession& session, QWidget* parent)
    : QWidget(parent), session(&session) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
}

void PageTermGloss::update(const Pointer& pointer) {
    showCard(session ? shown(*session, pointer) : std::nullopt);
}

void PageTermGloss::showCard(const std::optional<TermCard::Shown>& next) {
    if (current && next && current->shown().token == next->token)
        return current->follow(next->word, width());
    if (current) current->leave();
    current = nullptr;
    if (!next) return;
    current = new TermCard(*next, width(), AppearanceState::shared().reduceMotion(), this);
    current->show();
}

void PageTermGloss::resizeEvent(QResizeEvent* event) {
    // The card is placed with this layer's width, so a resize places it again for the same word
    // rectangle.
    if (current) current->follow(current->shown().word, width());
    QWidget::resizeEvent(event);
}

} // namespace lumera
