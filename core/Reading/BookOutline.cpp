/*
 * Turns the headings of a reading plan into parts, chapters and sections, and answers questions
 * about words and places in them. fromHeadings gathers the headings, decides which level holds
 * chapters, walks them into a list of starts, adjusts that list and only then cuts it into spans,
 * each reaching to the next start. Places are token indexes throughout, and word counts are
 * derived from the sorted cards, so tokenCount and cards must be set before a helper measures
 * anything through the outline. Lookups by token find the chapter first and then the section
 * inside it; sitting builds on both.
 */
#include "Reading/BookOutline.h"

#include "Reading/TextPattern.h"

#include <algorithm>
#include <climits>
#include <set>

namespace lumera {

namespace {

// An opening stretch of a chapter at least this long, before its first sub-heading, becomes
// a section of its own.
constexpr int openingSectionWords = 1'000;
// A part's introduction of at most this many words is folded into the part's first chapter.
constexpr int foldedIntroductionWords = 299;

struct Heading {
    int level = 0;
    QString title;
    // Headings are kept in token order, which the walk and the spans rely on.
    int token = 0; // the heading block's first token
};

// Where a chapter will begin.
struct Start {
    int token = 0;
    QString title;
    // Absent and 0 differ: an absent number leaves the chapter unnumbered and outside the minimum
    // of two, while 0 counts towards that minimum and is replaced in addChapters.
    std::optional<int> number; // 0: to be numbered by position
    std::optional<int> part;
    bool intro = false;
    // Level of the chapter's own heading; sectionsOf takes only deeper headings as section starts.
    int level = 0;
};

// Which heading levels hold parts and chapters.
struct Roles {
    // plain: the top level holds the chapters. parts: it holds parts, and the next level in use
    // the chapters. title: its single heading names the whole document and begins no chapter.
    enum class Mode { plain, parts, title } mode = Mode::plain;
    int top = 0;
    int chapterLevel = 0;
    bool numbered = false;
};

// Groups: the kind of part, its number, the rest of the heading. The word boundary after the
// number keeps "Part ideal" from being read as part "i".
const TextPattern& partPattern() {
    static const TextPattern pattern(
        QStringLiteral(
            "^(part|book|volume)\\s+([ivxlc]+|\\d+|one|two|three|four|five|six|seven|eight|nine|"
            "ten)\\b[.:]?\\s*(.*)$"),
        TextPattern::caseless);
    return pattern;
}

// Group 1 is the number in digits or Roman letters, group 2 the title after an optional period or
// colon.
const TextPattern& chapterPattern() {
    static const TextPattern pattern(QStringLiteral("^chapter\\s+(\\d+|[ivxlc]+)\\b[.:]?\\s*(.*)$"),
                                     TextPattern::caseless);
    return pattern;
}

// Accepts ASCII digits only. The limit is tested after each digit, so the wide value cannot
// overflow however long the text is.
std::optional<int> decimalValue(const QString& text) {
    if (text.isEmpty()) return std::nullopt;
    long long value = 0;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
        if (value > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(value);
}

// Roman numerals without d or m, read from the right: a value smaller than the largest
// seen to its right is subtracted.
std::optional<int> romanValue(const QString& text) {
    long long total = 0;
    int largest = 0;
    const QString lower = text.toLower();
    // "xiv" gives 5, then 5 - 1 = 4, then 4 + 10 = 14. The form is not checked, so "iix" gives 8.
    for (qsizetype i = lower.size() - 1; i >= 0; --i) {
        int value = 0;
        switch (lower[i].unicode()) {
        case u'i':
            value = 1;
            break;
        case u'v':
            value = 5;
            break;
        case u'x':
            value = 10;
            break;
        case u'l':
            value = 50;
            break;
        case u'c':
            value = 100;
            break;
        default:
            return std::nullopt;
        }
        if (value < largest) {
            total -= value;
        } else {
            total += value;
            largest = value;
        }
        if (total > INT_MAX) return std::nullopt;
    }
    // Covers empty text and runs such as "iiiiiv", where the subtractions bring 5 down to 0.
    if (total <= 0) return std::nullopt;
    return static_cast<int>(total);
}

// Follows token order, so the result is ascending, as the binary search in wordsBefore requires.
std::vector<int> cardsOf(const ReadingPlan& plan) {
    std::vector<int> cards;
    cards.reserve(plan.tokens.size() - std::size_t(plan.wordCount()));
    for (const auto& token : plan.tokens)
        if (!token.isWord()) cards.push_back(plan.indexOf(token));
    return cards;
}

std::vector<Heading> headingsOf(const ReadingPlan& plan) {
    std::vector<Heading> headings;
    std::set<int> seen;
    for (const auto& token : plan.tokens) {
        // One heading per block, taken at the block's first starting token, even if several tokens
        // claim to start it.
        if (!token.startsBlock || !seen.insert(token.block).second) continue;
        if (token.block < 0 || token.block >= static_cast<int>(plan.document.blocks.size()))
            continue;
        const Block& block = plan.document.blocks[static_cast<std::size_t>(token.block)];
        if (!block.isHeading()) continue;
        QString title = block.text().trimmed();
        if (title.isEmpty()) continue;
        headings.push_back({block.kind.level, std::move(title), plan.indexOf(token)});
    }
    return headings;
}

// Decides what each heading level means. Absent only when there are no headings.
std::optional<Roles> rolesOf(const std::vector<Heading>& headings) {
    std::set<int> levels;
    for (const auto& heading : headings)
        levels.insert(heading.level);
    if (levels.empty()) return std::nullopt;

    Roles roles;
    roles.top = *levels.begin();
    roles.chapterLevel = roles.top;
    // Parts and a document title need a second level beneath them. If "Part One" and "Part Two"
    // are the only headings, they are plain chapters.
    if (levels.size() >= 2) {
        // The next level in use, not top + 1: with levels 1 and 3 the chapters are at 3.
        const int second = *std::next(levels.begin());
        int atTop = 0;
        bool anyPart = false;
        for (const auto& heading : headings) {
            if (heading.level != roles.top) continue;
            ++atTop;
            anyPart = anyPart || partPattern().find(heading.title).has_value();
        }
        // One matching heading is enough, and this is tested first, so a lone "Part I" makes a
        // part and not a title.
        if (anyPart) {
            roles.mode = Roles::Mode::parts;
            roles.chapterLevel = second;
        } else if (atTop == 1) {
            roles.mode = Roles::Mode::title;
            roles.chapterLevel = second;
        }
    }
    // A single "Chapter N" heading at the chapter level switches the whole book to explicit
    // numbers; chapterHeading then treats the other headings there differently.
    roles.numbered = std::any_of(headings.begin(), headings.end(), [&](const Heading& heading) {
        return heading.level == roles.chapterLevel &&
               BookOutline::chapterNumber(heading.title).has_value();
    });
    return roles;
}

// "PART iv: The Storm" gives the label "Part IV" and the title "The Storm"; with nothing after the
// number, the label serves as both.
BookOutline::Part partOf(const TextPattern::Match& match, int index) {
    const QString& word = match.groups[1];
    const QString label =
        word.left(1).toUpper() + word.mid(1).toLower() + u' ' + match.groups[2].toUpper();
    const QString title = match.groups[3].trimmed();
    return {index, label, title.isEmpty() ? label : title};
}

// Walks the headings in order and notes where chapters begin; adds the parts found.
class StartWalk {
public:
    StartWalk(const Roles& roles, std::vector<BookOutline::Part>& parts)
        : roles(roles), parts(parts) {}

    std::vector<Start> walk(const std::vector<Heading>& headings) {
        for (const auto& heading : headings) {
            if (heading.level > roles.chapterLevel) continue; // may become a section
            if (heading.level == roles.top && roles.mode == Roles::Mode::title) continue;
            if (heading.level == roles.top && roles.mode == Roles::Mode::parts)
                topHeading(heading);
            else if (heading.level == roles.chapterLevel)
                chapterHeading(heading);
        }
        // Empties the member, so an instance serves for one walk.
        return std::move(starts);
    }

private:
    const Roles& roles;
    std::vector<BookOutline::Part>& parts;
    std::vector<Start> starts;
    std::optional<int> part;
    bool skipping = false; // chapter-level headings under a top heading that is no part

    // A part heading opens an introduction that carries no number. Another top heading, such as
    // "Appendix", becomes an unnumbered chapter outside the parts.
    void topHeading(const Heading& heading) {
        if (auto match = partPattern().find(heading.title)) {
            const int index = static_cast<int>(parts.size());
            parts.push_back(partOf(*match, index));
            starts.push_back({heading.token, QStringLiteral("Introduction"), std::nullopt, index,
                              true, roles.top});
            part = index;
            skipping = false;
        } else {
            starts.push_back(
                {heading.token, heading.title, std::nullopt, std::nullopt, false, roles.top});
            part.reset();
            // Lower headings then stay inside this chapter, where sectionsOf can use them because
            // the start has the top level. Headings with an explicit chapter number still begin
            // chapters.
            skipping = true;
        }
    }

    void chapterHeading(const Heading& heading) {
        const int level = roles.chapterLevel;
        // Without explicit numbers each heading here begins a chapter, and the 0 asks for its
        // position as number.
        if (!roles.numbered) {
            if (!skipping) starts.push_back({heading.token, heading.title, 0, part, false, level});
            return;
        }
        if (auto numbered = BookOutline::chapterNumber(heading.title)) {
            starts.push_back(
                {heading.token, numbered->second, numbered->first, part, false, level});
            return;
        }
        // Front matter before the first numbered chapter is a chapter of its own; after it,
        // such headings stay inside the chapter before them.
        const bool anyNumbered = std::any_of(starts.begin(), starts.end(), [](const Start& start) {
            return start.number.has_value();
        });
        if (!anyNumbered)
            starts.push_back({heading.token, heading.title, std::nullopt, part, false, level});
    }
};

// Drops a part's introduction that is too short to read alone; the part's first chapter
// then begins at the part heading.
void foldIntroductions(std::vector<Start>& starts, const BookOutline& outline) {
    // The last start has none after it to fold into, hence the bound. The index stays put after a
    // removal, because the next start has moved into its place.
    for (std::size_t i = 0; i + 1 < starts.size();) {
        Start& start = starts[i];
        Start& next = starts[i + 1];
        // Equal parts are required, so an introduction followed directly by another part's heading
        // is kept.
        if (start.intro && start.part == next.part &&
            outline.wordsFrom(start.token, next.token) <= foldedIntroductionWords) {
            next.token = start.token;
            starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
}

struct SectionStart {
    QString title;
    int token = 0;
};

// Removes sections shorter than the minimum: each joins the one after it, the last one
// the one before it.
void mergeShortSections(std::vector<SectionStart>& starts, int end, const BookOutline& outline) {
    // With sections of 200, 150 and 500 words, the first joins the second to make 350, which is
    // measured again and kept, leaving 350 and 500. A lone section stays whatever its length.
    std::size_t i = 0;
    while (starts.size() > 1 && i < starts.size()) {
        const bool last = i + 1 == starts.size();
        const int sectionEnd = last ? end : starts[i + 1].token;
        if (outline.wordsFrom(starts[i].token, sectionEnd) >= BookOutline::minSectionWords) {
            ++i;
            continue;
        }
        // The later section takes over the words and keeps its own title; the short one's title is
        // lost.
        if (!last) starts[i + 1].token = starts[i].token;
        // Erasing the last start is enough to merge it backwards, since the section before it then
        // runs to the end.
        starts.erase(starts.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

// Splits a chapter at the headings deeper than its own. The sections cover the span without gaps,
// and there is at least one.
std::vector<BookOutline::Section> sectionsOf(TokenRange span, const QString& title, int level,
                                             const std::vector<Heading>& headings,
                                             const BookOutline& outline) {
    std::vector<const Heading*> inner;
    for (const auto& heading : headings)
        if (heading.token >= span.lower && heading.token < span.upper && heading.level > level)
            inner.push_back(&heading);
    if (inner.empty()) return {{0, title, span, outline.wordsIn(span)}};

    // Ends as the smallest level number, so the outermost of the inner headings: with levels 3, 4
    // and 3, only the level 3 headings begin sections.
    int deepest = INT_MAX;
    for (const Heading* heading : inner)
        deepest = std::min(deepest, heading->level);
    std::vector<SectionStart> starts;
    for (const Heading* heading : inner)
        if (heading->level == deepest) starts.push_back({heading->title, heading->token});

    // A short opening is given to the first sub-heading's section by moving that start back; a
    // long one becomes a section under the chapter's title. Both ways the first section begins at
    // the span's start.
    if (outline.wordsFrom(span.lower, starts.front().token) < openingSectionWords)
        starts.front().token = span.lower;
    else
        starts.insert(starts.begin(), {title, span.lower});
    mergeShortSections(starts, span.upper, outline);

    std::vector<BookOutline::Section> sections;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const TokenRange tokens{starts[i].token,
                                i + 1 < starts.size() ? starts[i + 1].token : span.upper};
        sections.push_back({static_cast<int>(i), starts[i].title, tokens, outline.wordsIn(tokens)});
    }
    return sections;
}

// Each chapter ends where the next start begins, and the last at the end of the tokens. Starts
// must therefore be in token order.
void addChapters(BookOutline& outline, const std::vector<Start>& starts,
                 const std::vector<Heading>& headings, int tokenCount) {
    int numberedSoFar = 0;
    for (std::size_t i = 0; i < starts.size(); ++i) {
        const Start& start = starts[i];
        const TokenRange span{start.token,
                              i + 1 < starts.size() ? starts[i + 1].token : tokenCount};
        // Skipped before index and number are given, so an empty span leaves no hole in either.
        if (span.isEmpty()) continue;

        BookOutline::Chapter chapter;
        chapter.index = static_cast<int>(outline.chapters.size());
        if (start.number) {
            ++numberedSoFar;
            // Three starts with number 0 become chapters 1, 2 and 3; unnumbered ones between them
            // do not advance the count.
            chapter.number = *start.number != 0 ? *start.number : numberedSoFar;
        }
        chapter.title = start.title;
        chapter.part = start.part;
        chapter.tokens = span;
        chapter.wordCount = outline.wordsIn(span);
        chapter.sections = sectionsOf(span, start.title, start.level, headings, outline);
        outline.chapters.push_back(std::move(chapter));
    }
}

// Headings deeper than the chapters that come before the first chapter heading (a paper's
// first sections set in a smaller style than its later ones) begin a chapter of their own,
// named after the first of them: moved to token 0, the first chapter would otherwise take
// them as its sections under its own, later title.
void addLeadingChapter(std::vector<Start>& starts, const std::vector<Heading>& headings,
                       const Roles& roles) {
    // Reads the first start, so the list must not be empty.
    const auto first = std::find_if(headings.begin(), headings.end(), [&](const Heading& h) {
        return h.token < starts.front().token && h.level > roles.chapterLevel;
    });
    if (first == headings.end()) return;
    // In a book numbered by position the new chapter takes 1 and the others move up by one; with
    // explicit numbers it stays unnumbered.
    const std::optional<int> number = roles.numbered ? std::nullopt : std::optional<int>(0);
    starts.insert(starts.begin(),
                  {first->token, first->title, number, std::nullopt, false, roles.chapterLevel});
}

} // namespace

std::optional<BookOutline> BookOutline::of(const ReadingPlan& plan) {
    if (plan.wordCount() < minWords) return std::nullopt;
    return fromHeadings(plan);
}

// Builds the outline in a fixed order: counting data first, then starts, then spans.
std::optional<BookOutline> BookOutline::fromHeadings(const ReadingPlan& plan) {
    const std::vector<Heading> headings = headingsOf(plan);
    const auto roles = rolesOf(headings);
    if (!roles) return std::nullopt;

    BookOutline outline;
    outline.tokenCount = static_cast<int>(plan.tokens.size());
    outline.cards = cardsOf(plan);
    std::vector<Start> starts = StartWalk(*roles, outline.parts).walk(headings);
    const auto numbered = std::count_if(
        starts.begin(), starts.end(), [](const Start& start) { return start.number.has_value(); });
    // Counted before the leading chapter is added, so that one cannot help reach two. Passing also
    // means the list is not empty, which the next steps need.
    if (numbered < 2) return std::nullopt;

    // Must precede the move to token 0, after which no heading could lie before the first start.
    addLeadingChapter(starts, headings, *roles);
    // Text before the first heading belongs to the first chapter.
    starts.front().token = 0;
    // Folding before the spans are cut lets a first chapter include its part's introduction when
    // its sections are made.
    foldIntroductions(starts, outline);
    addChapters(outline, starts, headings, static_cast<int>(plan.tokens.size()));
    return outline;
}

std::optional<std::pair<int, QString>> BookOutline::chapterNumber(const QString& title) {
    const auto match = chapterPattern().find(title);
    if (!match) return std::nullopt;
    auto number = decimalValue(match->groups[1]);
    // Digits are tried first, Roman letters second; a number too large for an int fails both and
    // gives no chapter number.
    if (!number) number = romanValue(match->groups[1]);
    if (!number) return std::nullopt;
    QString rest = match->groups[2].trimmed();
    // The fallback writes the number in digits, so "Chapter IV" alone is titled "Chapter 4".
    if (rest.isEmpty()) rest = QStringLiteral("Chapter ") + QString::number(*number);
    return std::pair{*number, rest};
}

// Subtracts the cards that stand before the token. With cards at 3 and 7, token 5 has 5 - 1 = 4
// words before it; a card at the token itself is not counted.
int BookOutline::wordsBefore(int token) const {
    const int clamped = std::clamp(token, 0, tokenCount);
    return clamped - static_cast<int>(std::lower_bound(cards.begin(), cards.end(), clamped) -
                                      cards.begin());
}

int BookOutline::wordCount() const {
    return tokenCount - static_cast<int>(cards.size());
}

int BookOutline::wordsIn(TokenRange tokens) const {
    return wordsFrom(tokens.lower, tokens.upper);
}

int BookOutline::wordsFrom(int from, int to) const {
    const int lo = std::clamp(from, 0, tokenCount);
    // Raising the end to at least the start makes a reversed span count 0 and not a negative
    // number.
    return wordsBefore(std::min(std::max(to, lo), tokenCount)) - wordsBefore(lo);
}

// Binary search over the chapters' first tokens: with starts at 0, 500 and 900, token 499 is in
// the first and token 500 in the second.
const BookOutline::Chapter* BookOutline::chapter(int token) const {
    if (chapters.empty()) return nullptr;
    // The last chapter starting at or before the token; the first for a token before it.
    auto after = std::upper_bound(chapters.begin(), chapters.end(), token,
                                  [](int t, const Chapter& c) { return t < c.tokens.lower; });
    return after == chapters.begin() ? &chapters.front() : &*std::prev(after);
}

namespace {

// The chapter's last section starting at or before the token; its first when none does.
std::size_t sectionIndex(const BookOutline::Chapter& chapter, int token) {
    for (std::size_t i = chapter.sections.size(); i-- > 0;)
        if (chapter.sections[i].tokens.lower <= token) return i;
    return 0;
}

} // namespace

// The pointers refer to this outline's vectors and hold only while those are unchanged. Relies on
// every chapter having a section.
std::optional<BookOutline::Place> BookOutline::section(int token) const {
    const Chapter* found = chapter(token);
    if (!found) return std::nullopt;
    return Place{found, &found->sections[sectionIndex(*found, token)]};
}

// Returns copies, whose index still gives the position in the full list.
std::vector<BookOutline::Chapter> BookOutline::numbered() const {
    std::vector<Chapter> result;
    std::copy_if(chapters.begin(), chapters.end(), std::back_inserter(result),
                 [](const Chapter& chapter) { return chapter.number.has_value(); });
    return result;
}

int BookOutline::Sitting::wordCount() const {
    int sum = 0;
    for (const auto& item : items)
        sum += item.words;
    return sum;
}

// Adds whole sections until the target is reached. With a target of 1000 and a most of 1200,
// sections of 500 and 600 words are both taken; with 600 and 700 only the first is, as 1300 is too
// many.
std::optional<BookOutline::Sitting> BookOutline::sitting(int from, int target, int most) const {
    const Chapter* found = chapter(from);
    if (!found) return std::nullopt;
    Sitting sitting;
    sitting.chapter = found->index;

    const std::size_t first = sectionIndex(*found, from);
    std::size_t stopped = first;
    int sum = 0;
    for (std::size_t i = first; i < found->sections.size(); ++i) {
        stopped = i;
        const Section& section = found->sections[i];
        // Only the first section can begin at the reader's place; a place before it counts as its
        // start.
        const int start = i == first && from >= section.tokens.lower ? from : section.tokens.lower;
        const bool rest = start > section.tokens.lower;
        const int w = wordsFrom(start, section.tokens.upper);
        if (sum + w > most) {
            // A first section longer than a whole sitting is read in part. Never more words
            // than the section still holds, even when the target passes the most.
            if (sitting.items.empty())
                sitting.items.push_back({static_cast<int>(i), std::min(target, w), rest, w});
            break;
        }
        // Nothing is added for a section already read to its end, so the next one can still be the
        // first item.
        if (w > 0) sitting.items.push_back({static_cast<int>(i), w, rest, std::nullopt});
        sum += w;
        if (sum >= target) break;
    }

    // A cut section is continued itself, a whole one by its successor. Without items, the section
    // where the loop stopped is taken. After the chapter's last section there is none.
    int next = static_cast<int>(stopped);
    if (!sitting.items.empty()) {
        const auto& last = sitting.items.back();
        next = last.of ? last.section : last.section + 1;
    }
    if (next < static_cast<int>(found->sections.size())) sitting.nextSection = next;
    return sitting;
}

} // namespace lumera
