/*
 * Turns a reading frame, or a plain list of words, into styled pieces in reading order. Both
 * constructors pair each word with its marks and leave the rest to one builder, which sets the
 * spaces and cuts the head word around its pivot.
 */
#include "aids/SpeedReadFrameText.h"

#include "Reading/Pacing.h"

#include <algorithm>

namespace lumera {

FrameText::FrameText(const ReadingFrame& frame, const ReadingPlan& plan) {
    const int count = int(plan.tokens.size());
    // Both ends are held inside the plan and the end never falls below the start, so a range
    // outside the plan gives no words instead of a bad index.
    const int first = std::clamp(frame.tokens.lower, 0, count);
    const int end = std::clamp(frame.tokens.upper, first, count);
    std::vector<std::pair<QString, Marks>> words;
    for (int token = first; token < end; ++token)
        words.emplace_back(plan.text(token).toString(), plan.marks(token));
    // The head comes as a token of the plan and goes on as a place in the frame: with tokens from
    // 10 and head 11, it is word 1.
    build(words, frame.head - first);
}

FrameText::FrameText(const std::vector<QString>& words, int head, const std::vector<Marks>& marks,
                     bool centered)
    : centered(centered) {
    std::vector<std::pair<QString, Marks>> paired;
    for (std::size_t i = 0; i < words.size(); ++i)
        paired.emplace_back(words[i], i < marks.size() ? marks[i] : Marks());
    build(paired, head);
}

void FrameText::build(const std::vector<std::pair<QString, Marks>>& words, int head) {
    for (int i = 0; i < int(words.size()); ++i) {
        const auto& [word, marks] = words[std::size_t(i)];
        // A space before a code word is set in the code font; any other space is plain.
        if (i > 0)
            pieces.push_back({QStringLiteral(" "), marks.intersection(Marks::code), false});
        if (!centered && i == head) {
            const Pacing::OrpSplit split = Pacing::splitAtOrp(word);
            pieces.push_back({split.before, marks, false});
            pieces.push_back({split.pivot, marks, true});
            pieces.push_back({split.after, marks, false});
        } else {
            pieces.push_back({word, marks, false});
        }
    }
    // An empty word, or an empty side of the split, leaves no piece; the space before an empty
    // word stays.
    std::erase_if(pieces, [](const Piece& piece) { return piece.text.isEmpty(); });
}

} // namespace lumera
