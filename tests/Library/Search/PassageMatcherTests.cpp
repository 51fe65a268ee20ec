// The matcher against the rule written out plainly: every word of the passage stemmed, a set of
// the stems and the stems joined by spaces.
#include "Library/Search/PassageMatcher.h"
#include "Reading/PorterStemmer.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace lumera;
using PassageSearch::Query;

namespace {

std::vector<bool> plainlyFound(const Query& query, const QString& text) {
    auto stems = [](const QString& words) {
        QStringList made;
        for (const QString& word : PassageSearch::words(words))
            made.append(PorterStemmer::stem(word));
        return made;
    };
    const QStringList own = stems(text);
    const QSet<QString> present(own.begin(), own.end());
    const QString spaced = " " + own.join(' ') + (own.isEmpty() ? "  " : " ");
    std::vector<bool> flags;
    for (const QString& term : query.terms) {
        const QStringList wanted = stems(term);
        bool holds = false;
        if (wanted.size() == 1) {
            holds = present.contains(wanted.front());
            if (PassageSearch::isPrefix(wanted.front()))
                for (const QString& stem : present)
                    holds = holds || stem.startsWith(wanted.front());
        } else if (wanted.size() > 1) {
            holds = spaced.contains(" " + wanted.join(' '));
        }
        flags.push_back(holds);
    }
    for (const QString& phrase : query.phrases) {
        const QStringList wanted = stems(phrase);
        flags.push_back(!wanted.isEmpty() && spaced.contains(" " + wanted.join(' ') + " "));
    }
    return flags;
}

Query make(std::vector<QString> terms, std::vector<QString> phrases) {
    Query query;
    query.terms = std::move(terms);
    query.phrases = std::move(phrases);
    query.fts = "x";
    return query;
}

} // namespace

TEST(PassageMatcher, AgreesWithThePlainRule) {
    const QString texts[] = {
        "Networks of neural networks, networking at the Café.",
        "Relational databases relate; the relation is rational.",
        "AI and AIR: the aim is an airy idea.",
        "e-mail E-mailing emails",
        "Über die Flüsse und Straßen, ÉCOLE école",
        "",
        "   ",
        "ies ating bling izing sses eed",
        "42 answers 4242 and 4th",
        "\u00C6sir \u0152uvre \U0001D400bc",
        "Happy happiness happily; generalization generalize",
        // ASCII in capitals, long words before short ones, words that start with digits.
        "NETWORKING Networks NET net RELATIONAL Rationally AIRY Air",
        "GENERALIZATION Generalize happy-Happiness 4TH 42ND E-MAILS",
        // Runs that begin again inside themselves, and a run at the very start and end.
        "the the the café: neural neural networks, neural networking",
        "relational databases relate the relation",
        // Words of letters no stem of the query begins with, inside and beside its runs.
        "neural zebra networks, the zebra café; quick neural networks",
        "zebra neural quick networks, the quick café",
    };
    const Query queries[] = {
        make({"network"}, {}),
        make({"networks", "AI"}, {"neural network"}),
        make({"relational", "ration"}, {}),
        make({"e-mail", "café"}, {"the café"}),
        make({"über", "ecole", "strasse"}, {}),
        make({"42", "4th"}, {"42 answers"}),
        make({"happy", "general"}, {"generalization generalize"}),
        make({"ies", "ate", "ble", "ize"}, {}),
        make({"air"}, {"the aim is"}),
        // Terms of several words (the last begun) and phrases (whole) beside each other.
        make({"neural net", "the caf"}, {"the"}),
        make({"neural network"}, {"neural neural networks", "the the café"}),
        make({"databases relate"}, {"relational databases relate the relation", "relation"}),
        make({"relate the relation plus more"}, {"...", "networks neural"}),
        make({"neural net", "zebra"}, {"the café", "zebra networks"}),
    };
    for (const Query& query : queries) {
        PassageSearch::Matcher matcher(query);
        // Twice over, so that the second pass reads the words it has seen from its cache.
        for (int pass = 0; pass < 2; ++pass)
            for (const QString& text : texts)
                EXPECT_EQ(matcher.found(text), plainlyFound(query, text))
                    << text.toStdString() << " / " << query.terms.size();
    }
}

// Passages of many thousands of units, which are folded a stretch at a time and read only until
// every item is found: words, accents and runs of words that stand across a stretch's end,
// items found at the start, at the very end and nowhere.
TEST(PassageMatcher, AgreesWithThePlainRuleOnLongPassages) {
    const auto repeated = [](const QString& piece, int times) {
        QString text;
        for (int time = 0; time < times; ++time) text += piece;
        return text;
    };
    struct Case {
        std::vector<QString> texts;
        std::vector<Query> queries;
    };
    std::vector<Case> cases(2);
    // Each item once, after a filler that ends it a little before or after where a stretch
    // ends: the item's words, an accent's mark or the space between two words then stand
    // across the end.
    const qsizetype stretch = PassageSearch::Matcher::foldedStretch;
    for (qsizetype end : {stretch, 2 * stretch})
        for (qsizetype filler = end - 12; filler <= end + 2; ++filler) {
            const QString before = repeated("\u00E9 ", int(filler / 2)) + (filler % 2 ? "x" : "");
            cases[0].texts.push_back(before + " cafe\u0301s neural networks");
            cases[0].texts.push_back(before + "x\u00C9cole ecole");
        }
    cases[0].queries = {make({"cafés"}, {"neural networks"}), make({"xécole"}, {"ecole"})};
    const QString accented = repeated("Ére\u0301s cafe\u0301-Straße, ", 300);
    const QString words = repeated("networking neural ", 300);
    cases[1].texts = {
        // A long word of letters and accents, which a stretch has to end past.
        repeated("Über", 1500) + " neural networks",
        accented + "free software foundation",
        "free software " + accented + " foundation " + words,
        words + "\u00C9COLE networks",
        accented + words + "end",
        // ASCII alone, found early and late.
        words + "the aim is",
        "the aim is " + words,
    };
    cases[1].queries = {
        make({"network"}, {}),
        make({"neural network", "ecole"}, {"free software foundation"}),
        make({"über", "strasse"}, {"neural networks"}),
        make({"eres"}, {"cafe straße", "the aim is"}),
        make({"end", "networking neural networking"}, {"..."}),
    };
    for (const Case& each : cases)
        for (const Query& query : each.queries) {
            PassageSearch::Matcher matcher(query);
            for (const QString& text : each.texts)
                EXPECT_EQ(matcher.found(text), plainlyFound(query, text))
                    << text.right(40).toStdString() << " / " << query.terms.size();
        }
}

namespace {

// Passages of English with a few words beyond ASCII, whose runs are folded apart from the ASCII
// around them: items inside a run, joined to one by letters or marks, and standing across its
// edges; runs a little more and a little less than the gap apart that folds them together, and
// runs close together for longer than a stretch.
std::vector<QString> fewWordsBeyondAscii() {
    const auto repeated = [](const QString& piece, qsizetype units) {
        QString text;
        while (text.size() < units) text += piece;
        return text.left(units);
    };
    const qsizetype gap = PassageSearch::Matcher::foldedGap;
    const qsizetype stretch = PassageSearch::Matcher::foldedStretch;
    std::vector<QString> texts = {
        "neural networks at the caf\u00E9 of the \u00C9COLE, networking",
        "the cafe\u0301s neural networks",
        "networks\u00E9 neural\u2014networks the\u00A0caf\u00E9 ecole",
        "\u00C9cole neural networks then a cafe\u0301",
        "\uFB01nd the \uFF4E\uFF45\uFF55\uFF52\uFF41\uFF4C networks, fi\u0301nd",
        "Stra\u00DFe strasse STRASSE neural-network\u00E9s end",
        repeated("the plain words ", 3000) + " caf\u00E9 neural networks",
        "neural " + repeated("quiet words ", 600) + " caf\u00E9 networks the \u00E9cole",
    };
    for (qsizetype apart : {gap - 2, gap - 1, gap, gap + 1, gap + 2}) {
        const QString between = repeated("x ", apart - 1);
        texts.push_back("neural \u00E9" + between + " caf\u00E9 networks ecole");
        texts.push_back("the caf\u00E9" + between + "\u00E9 neural networks");
    }
    texts.push_back(repeated("\u00E9 and neural ", 2 * stretch) + " networks the cafe\u0301");
    texts.push_back(repeated("words \u00E9 ", stretch + 7) + "ecole neural networks");
    return texts;
}

// The runs of `text` that hold characters beyond ASCII, each with the letters and digits joined
// to it, kept apart from one another.
QString runsBeyondAscii(const QString& text) {
    QStringList runs;
    QString run;
    bool wide = false;
    const auto end = [&] {
        if (wide) runs.append(run);
        run.clear();
        wide = false;
    };
    for (QChar unit : text) {
        const bool isAsciiWordUnit = unit.unicode() < 0x80 && unit.isLetterOrNumber();
        if (unit.unicode() < 0x80 && !isAsciiWordUnit) {
            end();
            continue;
        }
        run += unit;
        wide = wide || unit.unicode() >= 0x80;
    }
    end();
    return runs.join(" . ");
}

} // namespace

TEST(PassageMatcher, AgreesWithThePlainRuleWhereFewWordsAreBeyondAscii) {
    const std::vector<QString> texts = fewWordsBeyondAscii();
    const Query queries[] = {
        make({"network"}, {}),
        make({"café", "ecole"}, {"neural networks"}),
        make({"neural net", "the caf"}, {"the café"}),
        make({"find", "strasse"}, {"neural network"}),
        make({"networks", "end"}, {"cafés neural networks", "neural"}),
    };
    for (const Query& query : queries) {
        PassageSearch::Matcher matcher(query);
        for (const QString& text : texts)
            EXPECT_EQ(matcher.found(text), plainlyFound(query, text))
                << text.left(60).toStdString() << " / " << query.terms.size();
    }
}

// Read beyond ASCII alone, the matcher holds a term of one word wherever a run beyond ASCII holds
// it, and nothing, phrases neither, that the text does not hold: beside what the index tells of
// the words between, that is what the text holds.
TEST(PassageMatcher, ReadBeyondAsciiHoldsWhatItsRunsHold) {
    std::vector<QString> texts = fewWordsBeyondAscii();
    texts.push_back("neural caf\u00E9 networks");
    texts.push_back("plain ascii neural networks alone");
    const Query queries[] = {
        make({"network", "cafe", "ecole"}, {}),
        make({"strasse", "neural", "find"}, {"neural networks"}),
        make({"networks", "end"}, {"caf\u00E9 neural", "neural"}),
    };
    for (const Query& query : queries) {
        PassageSearch::Matcher matcher(query);
        for (const QString& text : texts) {
            const std::vector<bool> beyond = matcher.foundBeyondAscii(text);
            const std::vector<bool> whole = plainlyFound(query, text);
            const std::vector<bool> runs = plainlyFound(query, runsBeyondAscii(text));
            ASSERT_EQ(beyond.size(), whole.size());
            for (std::size_t index = 0; index < beyond.size(); ++index) {
                EXPECT_TRUE(!beyond[index] || whole[index])
                    << text.left(60).toStdString() << " / " << index;
                if (index < query.terms.size()) {
                    EXPECT_TRUE(!runs[index] || beyond[index])
                        << text.left(60).toStdString() << " / " << index;
                }
            }
        }
    }
}
