#pragma once

#include "Library/Search/ReadBefore.h"
#include "Reading/ReadingPlan.h"
#include "Reading/WordRange.h"
#include "margin/MarginTask.h"

#include <QObject>
#include <QPointer>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace lumera {

class MarginModel;

// What the reader read before that says much the same as the section's key sentences: one
// lookup per section while the margin lives, the strongest match on screen shown beside its
// sentence. One per margin model, on the main thread; the search runs on the store's queue.
class MarginReadBefore : public QObject {
    Q_OBJECT
public:
    // A section as looked up: its tokens and its key-idea sentences, so a new plan asks anew.
    struct Key {
        IndexRange tokens;
        std::vector<int> sentences;
        friend bool operator==(const Key&, const Key&) = default;
        friend bool operator<(const Key& a, const Key& b) {
            return std::tie(a.tokens.lower, a.tokens.upper, a.sentences) <
                   std::tie(b.tokens.lower, b.tokens.upper, b.sentences);
        }
    };

    explicit MarginReadBefore(MarginModel& model);

    // None for a section without key-idea sentences.
    static std::optional<Key> key(const ReadingPlan::Section& section);
    const std::map<Key, std::vector<ReadBefore>>& found() const { return found_; }
    bool isLooking(const Key& key) const { return looking_.count(key) > 0; }

    // Starts the lookup of the section the reader is in, once.
    void refresh();
    // Stops every lookup and forgets what was found.
    void reset();
    // The strongest match whose sentence is on screen, with the sentence's words.
    std::optional<std::pair<ReadBefore, WordRange>> shown() const;

signals:
    void changed();

private:
    const ReadingPlan::Section* readingSection() const;
    static QCoro::Task<> lookUp(QPointer<MarginReadBefore> self, Key key,
                                std::vector<ReadBefore::Sentence> sentences, Document open, MarginTask task);

    QPointer<MarginModel> model_;
    std::map<Key, std::vector<ReadBefore>> found_;
    std::map<Key, MarginTask> looking_;
};

} // namespace lumera
