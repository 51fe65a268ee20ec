/*
 * Cuts a reading plan into frames, the word groups shown at one glance. The main frames() computes
 * measures and tags for the range, then walks it: a non-word token becomes a card, a heading run
 * becomes one frame, and other sentence runs go through SentenceGrouping. That class drafts groups
 * word by word, merges stray function words into neighbours and picks each frame's head. Frames
 * come out in token order, with every token of the range in exactly one. The text overload wraps a
 * string in a one-paragraph document, uses the same path and adds timing.
 */
#include "Reading/ReadingFrames.h"

#include "Model/Clock.h"
#include "Reading/Pacing.h"
#include "Reading/ReadingFrameTags.h"

#include <QUuid>
#include <algorithm>
#include <unicode/uchar.h>

namespace lumera {

namespace {

using namespace FrameFacts;
using Reason = ReadingFrame::Reason;

// A group of adjacent tokens in ascending order. An empty reason means no special rule claimed the
// group: attachLoose may still add words to its end, and frame() settles on word or bound.
struct Draft {
    std::vector<int> tokens;
    std::optional<Reason> reason;
};

// Groups one sentence run into frames: drafts, then loose function words attached, then
// frames with their heads.
class SentenceGrouping {
public:
    SentenceGrouping(const ReadingPlan& plan, const Measures& measures, const Tags& tags,
                     const Terms& terms)
        : plan(plan), measures(measures), tags(tags), terms(terms) {}

    void run(int start, int end, std::vector<ReadingFrame>& frames) {
        drafts.clear();
        open.clear();
        draft(start, end);
        attachLoose();
        for (const Draft& each : drafts)
            frames.push_back(frame(each));
    }

private:
    const ReadingPlan& plan;
    const Measures& measures;
    const Tags& tags;
    const Terms& terms;
    std::vector<Draft> drafts;
    std::vector<int> open; // the open group

    int characters(const std::vector<int>& tokens) const {
        if (tokens.empty()) return 0;
        // Counts one space between neighbours, so "of the" is 2 + 1 + 3 = 6.
        int sum = int(tokens.size()) - 1;
        for (int token : tokens)
            sum += measures.characters[measures.at(token)];
        return sum;
    }
    int characters(const std::vector<int>& first, const std::vector<int>& second) const {
        if (first.empty()) return characters(second);
        if (second.empty()) return characters(first);
        return characters(first) + 1 + characters(second);
    }
    std::vector<int> content(const std::vector<int>& tokens) const {
        std::vector<int> result;
        for (int token : tokens)
            if (!tags.isSmall(token)) result.push_back(token);
        return result;
    }
    int letters(int token) const { return measures.letters[measures.at(token)]; }
    bool endsWithPunctuation(int token) const {
        return measures.endsWithPunctuation[measures.at(token)] != 0;
    }

    void close(std::optional<Reason> reason = std::nullopt) {
        // Empty groups are never stored, which lets isLoose and frame call front() and back() on a
        // draft's tokens unchecked.
        if (open.empty()) return;
        drafts.push_back({std::move(open), reason});
        open.clear();
    }

    std::optional<Reason> alone(int token) const {
        const std::size_t at = measures.at(token);
        // The first match wins: a code word holding a digit is code, not number, and a long key
        // term is key.
        if (plan.marks(token).contains(Marks::code)) return Reason::code;
        if (measures.hasNumber[at]) return Reason::number;
        if (terms.words.contains(measures.normalized[at])) return Reason::key;
        if (measures.letters[at] >= ReadingFrames::longWord) return Reason::long_;
        return std::nullopt;
    }

    // A name or term span, with function words before it leading it when they fit.
    void span(int a, int k, Reason reason) {
        std::vector<int> tokens;
        for (int i = 0; i < k; ++i)
            tokens.push_back(a + i);
        // Words already open stay in front only if they are all function words and the whole fits.
        // Otherwise they become a draft of their own. The name or term itself is never split,
        // however long it is.
        if (!(content(open).empty() &&
              characters(open, tokens) <= ReadingFrames::maxTermCharacters))
            close();
        open.insert(open.end(), tokens.begin(), tokens.end());
        close(reason);
    }

    void functionWord(int a) {
        const std::vector<int> c = content(open);
        std::vector<int> joined = open;
        joined.push_back(a);
        // An object pronoun stays with the verb before it, as in "tell them". Any other function
        // word ends a group that has content and starts the next one, so "read the book" breaks
        // after "read".
        if (tags.isObject(a) && !c.empty() && tags.isVerb(c.back()) &&
            characters(joined) <= ReadingFrames::maxCharacters) {
            open.push_back(a);
            return;
        }
        if (!c.empty()) close();
        open.push_back(a);
    }

    void contentWord(int a) {
        const std::vector<int> c = content(open);
        // A group holds at most two content words, and two only when neither has more than 4
        // letters: "big red" may share a group, "big yellow" may not.
        if (c.size() >= 2)
            close();
        else if (c.size() == 1 && (letters(c.front()) > 4 || letters(a) > 4))
            close();
        std::vector<int> joined = open;
        joined.push_back(a);
        // `open` may have been emptied just above, so the length is measured on what is left. A
        // single word is kept whatever its length.
        if (!open.empty() && characters(joined) > ReadingFrames::maxCharacters) close();
        open.push_back(a);
    }

    void draft(int start, int end) {
        int a = start;
        while (a < end) {
            // Names are tried before terms, and terms before single-word reasons. A name that runs
            // past this sentence run is cut to its end, and if that leaves one token it is treated
            // as an ordinary word.
            if (const int k = std::min(tags.name(a), end - a); k >= 2) {
                span(a, k, Reason::name);
                a += k;
                continue;
            }
            if (const int k = terms.match(a, end, measures); k >= 2) {
                span(a, k, Reason::term);
                a += k;
                continue;
            }
            if (const auto reason = alone(a)) {
                std::vector<int> joined = open;
                joined.push_back(a);
                // Function words may lead a code, number, key or long word into its frame. Closing
                // straight afterwards keeps later words from joining it here.
                if (!(content(open).empty() && characters(joined) <= ReadingFrames::maxCharacters))
                    close();
                open.push_back(a);
                close(reason);
            } else {
                if (tags.isSmall(a))
                    functionWord(a);
                else
                    contentWord(a);
                // Ending the group here keeps a frame from reading on across a comma or full stop.
                // The branch above has closed its group already.
                if (endsWithPunctuation(a)) close();
            }
            ++a;
        }
        // Without this last close, the words still open at the end of the run would be lost.
        close();
    }

    bool isLoose(const Draft& each) const {
        for (int token : each.tokens)
            if (!tags.isSmall(token)) return false;
        // Punctuation on the last word pins the draft where it is, so "and so," does not lean into
        // what follows.
        return !endsWithPunctuation(each.tokens.back());
    }

    // Function words that lean forward into the next draft, or else back into the previous.
    void attachLoose() {
        std::size_t i = 0;
        while (i < drafts.size()) {
            Draft& each = drafts[i];
            if (!isLoose(each)) {
                ++i;
                continue;
            }
            // Leaning forward is tried first, so "of" goes with the word it introduces.
            if (i + 1 < drafts.size() && characters(each.tokens, drafts[i + 1].tokens) <=
                                             ReadingFrames::maxLooseCharacters) {
                Draft& next = drafts[i + 1];
                next.tokens.insert(next.tokens.begin(), each.tokens.begin(), each.tokens.end());
                // A draft that already has a reason, such as name or key, keeps it when function
                // words are put in front.
                if (!next.reason) next.reason = Reason::bound;
                // The erase comes last because `each` and `next` refer into the vector. The index
                // stays the same, so the merged draft is checked again and can lean further if it
                // too is all function words.
                drafts.erase(drafts.begin() + std::ptrdiff_t(i));
                continue;
            }
            // Only plain or bound drafts take words at their end; a name, term or other special
            // draft stays as it was cut.
            if (i > 0 && (!drafts[i - 1].reason || drafts[i - 1].reason == Reason::bound) &&
                characters(drafts[i - 1].tokens, each.tokens) <= ReadingFrames::maxCharacters) {
                Draft& previous = drafts[i - 1];
                previous.tokens.insert(previous.tokens.end(), each.tokens.begin(),
                                       each.tokens.end());
                previous.reason = Reason::bound;
                drafts.erase(drafts.begin() + std::ptrdiff_t(i));
                continue;
            }
            ++i;
        }
    }

    ReadingFrame frame(const Draft& each) const {
        // The head is the content word with the most letters, and the earliest on a tie: "the big
        // dog" centres on "big". A frame of function words alone chooses among all its tokens.
        std::vector<int> candidates = content(each.tokens);
        if (candidates.empty()) candidates = each.tokens;
        int head = candidates.front();
        for (int token : candidates)
            if (letters(token) > letters(head)) head = token;
        const Reason reason =
            each.reason.value_or(each.tokens.size() >= 2 ? Reason::bound : Reason::word);
        return {{each.tokens.front(), each.tokens.back() + 1}, head, reason};
    }
};

// The end of the sentence run that starts at `i`.
int runEnd(const ReadingPlan& plan, int i, int end) {
    // Token `i` must be a word, as only the tokens after it are checked. A run ends after a
    // sentence's last token, before a card, or where the block changes.
    const int block = plan.tokens[std::size_t(i)].block;
    int j = i + 1;
    while (j < end) {
        const auto& token = plan.tokens[std::size_t(j)];
        if (!token.isWord() || plan.tokens[std::size_t(j - 1)].endsSentence || token.block != block)
            break;
        ++j;
    }
    return j;
}

} // namespace

std::vector<ReadingFrame> ReadingFrames::frames(const ReadingPlan& plan) {
    return frames(plan, std::nullopt, std::nullopt);
}

std::vector<ReadingFrame> ReadingFrames::frames(const ReadingPlan& plan, TokenRange range) {
    return frames(plan, std::nullopt, range);
}

std::vector<ReadingFrame> ReadingFrames::frames(const ReadingPlan& plan,
                                                const std::optional<std::vector<QString>>& keyIdeas,
                                                std::optional<TokenRange> range,
                                                const WordTagger::Factory& tagger) {
    const int count = int(plan.tokens.size());
    // Bounds outside the plan are clamped, so −3 to 1000 over 50 tokens becomes 0 to 50. The early
    // return below also keeps reversed ranges from Tags, which needs a size that is not negative.
    const int start = range ? std::clamp(range->lower, 0, count) : 0;
    const int end = range ? std::clamp(range->upper, 0, count) : count;
    std::vector<ReadingFrame> result;
    if (start >= end) return result;

    const Measures measures(plan, start, end);
    const Tags tags(plan, start, end, measures, tagger);
    std::optional<Terms> given;
    if (keyIdeas) given.emplace(*keyIdeas);
    // Key terms are made once per section rather than once per sentence run.
    const ReadingPlan::Section* termsSection = nullptr;
    std::optional<Terms> sectionTerms;
    const Terms noTerms({});

    int i = start;
    while (i < end) {
        const auto& token = plan.tokens[std::size_t(i)];
        if (!token.isWord()) {
            result.push_back({{i, i + 1}, i, Reason::card});
            ++i;
            continue;
        }
        const int j = runEnd(plan, i, end);
        if (plan.document.blocks[std::size_t(token.block)].isHeading()) {
            // The whole heading run is one frame, with its first word as head, however many words
            // it has.
            result.push_back({{i, j}, i, Reason::heading});
        } else {
            const Terms* terms = &noTerms;
            // Key ideas passed in replace those of every section. An empty list still counts as
            // given, which leaves number pairs as the only terms.
            if (given) {
                terms = &*given;
            } else if (const auto* section = plan.section(i)) {
                if (section != termsSection) {
                    termsSection = section;
                    sectionTerms.emplace(section->keyIdeas);
                }
                terms = &*sectionTerms;
            }
            SentenceGrouping(plan, measures, tags, *terms).run(i, j, result);
        }
        i = j;
    }
    return result;
}

// Gives the frame number for each token, counted from the first frame: frames of 2 and 1 tokens
// yield 0, 0, 1. Positions equal token indexes only when the frames start at token 0.
std::vector<int> ReadingFrames::index(const std::vector<ReadingFrame>& frames) {
    std::vector<int> result;
    for (std::size_t f = 0; f < frames.size(); ++f)
        result.insert(result.end(), std::size_t(std::max(0, frames[f].tokens.count())), int(f));
    return result;
}

std::vector<ReadingFrames::TextFrame> ReadingFrames::frames(const QString& text, int wpm,
                                                            double sentenceEnd,
                                                            const WordTagger::Factory& tagger) {
    Block block;
    block.id = QStringLiteral("b1");
    block.kind = Block::Kind::paragraph();
    block.runs.push_back(Run{text});
    Document document;
    document.id = QUuid::createUuid();
    document.source.kind = Source::Kind::paste;
    document.createdAt = systemNow();
    document.blocks = {std::move(block)};
    const ReadingPlan plan(std::move(document), ReadingPlan::Options{}, true);
    if (plan.tokens.empty()) return {};

    std::vector<TextFrame> result;
    for (const ReadingFrame& frame : frames(plan, std::nullopt, std::nullopt, tagger)) {
        TextFrame made;
        // The head becomes a position within this frame's words: tokens 4 to 6 with head 5 give 1.
        made.head = frame.head - frame.tokens.lower;
        double seconds = 0;
        for (int t = frame.tokens.lower; t < frame.tokens.upper; ++t) {
            const auto& token = plan.tokens[std::size_t(t)];
            const QStringView text = plan.text(token);
            made.words.push_back(text.toString());
            const Marks marks = plan.marks(t);
            made.marks.push_back(marks);
            // Each word adds its pause factor times the base time, 0.2 s at 300 words per minute.
            // `wpm` is the divisor, so it has to be positive.
            seconds += Pacing::pauseFactor(token, marks, text) * 60.0 / double(wpm);
        }
        if (plan.tokens[std::size_t(frame.tokens.upper - 1)].endsSentence)
            seconds = std::max(seconds, sentenceEnd);
        made.seconds = seconds;
        result.push_back(std::move(made));
    }
    return result;
}

// Keeps lower-case letters, numbers, hyphens and the marks attached to them, so "(Well-Known),"
// becomes "well-known" and "Don't" becomes "dont". Tokens and key ideas both pass through here,
// which is why they can be matched by plain equality. Text of punctuation alone, without a hyphen,
// gives an empty string.
QString ReadingFrames::normalized(QStringView text) {
    const QString lower = text.toString().toLower();
    QString result;
    result.reserve(lower.size());
    bool kept = false; // a mark stays with the letter it follows
    for (qsizetype at = 0; at < lower.size();) {
        char32_t c = lower[at].unicode();
        qsizetype width = 1;
        // Surrogate pairs are joined before the category is looked up and copied as two units; a
        // lone surrogate is in none of the kept categories and drops out.
        if (lower[at].isHighSurrogate() && at + 1 < lower.size() &&
            lower[at + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(lower[at], lower[at + 1]);
            width = 2;
        }
        const auto mask = U_GET_GC_MASK(UChar32(c));
        if ((mask & (U_GC_L_MASK | U_GC_N_MASK)) != 0 || c == u'-' ||
            ((mask & U_GC_M_MASK) != 0 && kept)) {
            result.append(QStringView(lower).mid(at, width));
            kept = c != u'-';
        } else {
            kept = false;
        }
        at += width;
    }
    return result;
}

} // namespace lumera
