/*
 * Turns a token index into spoken text by going from the token to its block and sentence, then
 * choosing between the card label and the sentence with a prefix for its block's kind.
 */
#include "Reading/SpokenSentence.h"


namespace lumera {

QString SpokenSentence::card(const Block& block) {
    if (block.kind.is(Block::Kind::Case::image))
        return block.kind.alt.isEmpty() ? QStringLiteral("Image") : QStringLiteral("Image: ") + block.kind.alt;
    QString label = block.cardLabel();
    if (!label.isEmpty())
        label.replace(0, 1, label.left(1).toUpper());
    return label;
}

QString SpokenSentence::at(const ReadingPlan& plan, int index) {
    if (index < 0 || index >= int(plan.tokens.size()))
        return {};
    const ReadingPlan::Token& token = plan.tokens[std::size_t(index)];
    const bool knownBlock = token.block >= 0 && token.block < int(plan.document.blocks.size());
    // Stands in when the token's block number is out of range; it is a named local because `block`
    // may refer to it until the return.
    const Block empty;
    const Block& block = knownBlock ? plan.document.blocks[std::size_t(token.block)] : empty;
    const OptionalIndex holding = plan.sentenceOf(index);
    // A word that no sentence holds is read like a card.
    if (!token.isWord() || !holding) return card(block);
    const ReadingPlan::Sentence& sentence = plan.sentences[std::size_t(*holding)];
    const QString text = plan.text(sentence).simplified();
    const int first = sentence.tokens.lower;
    // The prefix depends on the sentence's first token, not on the token asked for, so any word of
    // a block's opening sentence gives the same text. A list item with ordinal 3 reads "3. Wash
    // hands".
    if (first < 0 || first >= int(plan.tokens.size()) || !plan.tokens[std::size_t(first)].startsBlock)
        return text;
    switch (block.kind.which) {
    case Block::Kind::Case::heading: return QStringLiteral("Heading: ") + text;
    case Block::Kind::Case::quote: return QStringLiteral("Quote: ") + text;
    case Block::Kind::Case::listItem:
        if (block.kind.ordinal)
            return QString::number(*block.kind.ordinal) + QStringLiteral(". ") + text;
        return text;
    default: return text;
    }
}

} // namespace lumera
