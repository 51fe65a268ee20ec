#pragma once

#include "Library/Highlights/Highlight.h"
#include "Model/Claim.h"
#include "Model/Salience.h"
#include "Reading/CitationIndex.h"
#include "Reading/ReadingPlan.h"
#include "Reading/WordRange.h"
#include "reader/ReaderClock.h"
#include "reader/ReadingPhase.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// What the open document's highlights read of it, and the owner they are handed to. The
// session answers it.
class SessionHighlightsHost {
public:
    virtual ~SessionHighlightsHost() = default;
    virtual const ReadingPlan& plan() const = 0;
    virtual const Document& document() const = 0;
    virtual const std::optional<CitationIndex>& citations() const = 0;
    virtual int position() const = 0;
    virtual ReadingPhase phase() const = 0;
    virtual bool onSpeedScreen() const = 0;
    virtual bool onPage() const = 0;
    virtual std::optional<int> selectedTakeaway() const = 0;
    virtual std::vector<Salience::Takeaway> currentTakeaways() const = 0;
    // The claim the source pane shows; none while it shows none.
    virtual std::optional<Claim> claimInPane() const = 0;
    // Hands new highlights to the owner, which stores each or removes the stored ones it
    // overlaps; nothing happens without an owner.
    virtual void toggleHighlights(const std::vector<Highlight>& made) = 0;
    virtual void captureNothing(const QString& message) = 0;
};

// The highlights of the open document: those the owner gives, the word ranges they settle
// on in the plan, and the highlights made while reading (selected words, sentences, a
// takeaway or the claim in the source pane). Main thread only. Every observed field
// announces a change through `changed` with its name.
class SessionHighlights : public QObject {
    Q_OBJECT
public:
    enum class Field { all, ranges };
    Q_ENUM(Field)
    struct SentenceRun {
        int first = 0;
        int last = 0; // included
        friend bool operator==(const SentenceRun&, const SentenceRun&) = default;
    };
    // What the drawn page's selection answers: its words and their copy. The page view sets
    // it while it shows this document; the hooks answer none and false once the view is gone.
    struct PageWords {
        std::function<std::optional<WordRange>()> selection;
        std::function<bool()> copy;
    };

    SessionHighlights(SessionHighlightsHost& host, std::shared_ptr<ReaderClock> clock,
                      QObject* parent = nullptr);

    // The document's highlights, as the owner gives them.
    const std::vector<Highlight>& all() const { return all_; }
    void set(std::vector<Highlight> highlights);
    const std::vector<WordRange>& ranges() const { return ranges_; }
    // Settles the ranges on the plan again, after it changed.
    void refreshRanges();

    static std::vector<SentenceRun> sentenceRuns(std::vector<int> sentences);
    std::optional<Highlight> makeHighlight(const WordRange& words) const;
    std::optional<Highlight> makeHighlight(SentenceRun sentences) const;
    void highlight(const WordRange& words);
    void highlightSentences(const std::vector<int>& sentences);
    void highlightTakeaway(int index);
    void highlightClaim(const Claim& claim);
    // The selection on the page when there is one, else what the screen offers.
    bool highlightHere();
    bool isHighlighted(const QString& sentenceID) const;

    void setPageWords(PageWords words) { pageWords_ = std::move(words); }
    // Copies the page's selection; false when nothing on the page is selected.
    bool copySelection();

signals:
    void changed(lumera::SessionHighlights::Field field);

private:
    SessionHighlightsHost& host_;
    std::shared_ptr<ReaderClock> clock_;
    std::vector<Highlight> all_;
    std::vector<WordRange> ranges_;
    PageWords pageWords_;
};

} // namespace lumera
