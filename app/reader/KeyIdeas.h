#pragma once

#include "Model/TextRange.h"
#include "Reading/ReadingPlan.h"
#include "reader/ReaderClock.h"
#include "reader/ReaderSettings.h"

#include <QObject>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// What the key ideas and term glosses read and move of the open document. The session
// answers it.
class KeyIdeasHost {
public:
    virtual ~KeyIdeasHost() = default;
    virtual const ReadingPlan& plan() const = 0;
    // The plan whose sections give the ideas: the one held back while a new section plan
    // waits, none while that one is still being built.
    virtual const ReadingPlan* ideaPlan() const = 0;
    virtual int position() const = 0;
    // Marks and glosses show only on the page.
    virtual bool onPage() const = 0;
    virtual std::optional<TokenRange> shownTokens() const = 0;
    // The tokens of the section laid out on the page; none before the layout.
    virtual std::optional<TokenRange> laidTokens() const = 0;
    // Brings the token onto the page and keeps the place.
    virtual void goTo(int token) = 0;
};

// The key ideas beside the page, the term glosses on it, and the sentence lit when the
// reader goes to one. Main thread only. Every observed field announces a change through
// `changed` with its name.
class KeyIdeas : public QObject {
    Q_OBJECT
public:
    enum class Field { lit };
    Q_ENUM(Field)
    enum class IdeaStand { here, read, ahead };
    struct IdeaBeside {
        QString text;
        std::optional<int> sentence;
        IdeaStand stand = IdeaStand::here;
        bool closing = false;
        friend bool operator==(const IdeaBeside&, const IdeaBeside&) = default;
    };
    // The text of a term card: where the term was defined.
    struct TermGloss {
        QString section;
        QString sentence;
        std::optional<TextRange> term; // inside `sentence`
        friend bool operator==(const TermGloss&, const TermGloss&) = default;
    };

    KeyIdeas(KeyIdeasHost& host, std::shared_ptr<ReaderClock> clock, ReaderSettings settings,
             QObject* parent = nullptr);

    // The sentence lit by a click or the pointer; none when nothing is lit.
    std::optional<int> lit() const { return lit_; }
    // The key ideas of the section at the position.
    std::vector<QString> inSection() const;
    std::vector<IdeaBeside> beside() const;
    std::vector<int> sentencesOnPage() const;
    void show(std::optional<int> sentence);
    void hover(std::optional<int> sentence, bool hovering);
    void hoverMark(int sentence, bool hovering);

    bool glossesShown() const;
    std::vector<ReadingPlan::TermUse> termGlosses() const;
    std::optional<ReadingPlan::TermUse> gloss(int token) const;
    std::optional<TermGloss> termGloss(const ReadingPlan::TermUse& use) const;
    // Lights the term's defining sentence; true when that moves the page.
    bool showDefinition(const ReadingPlan::TermUse& use);

signals:
    void changed(lumera::KeyIdeas::Field field);

private:
    void setLit(std::optional<int> sentence);
    const ReadingPlan::Section* ideaSection() const;
    bool sentenceOnScreen(int first) const;
    void lightSentence(int sentence);

    KeyIdeasHost& host_;
    std::shared_ptr<ReaderClock> clock_;
    ReaderSettings settings_;
    std::optional<int> lit_;
    bool hovered_ = false;
};

} // namespace lumera
