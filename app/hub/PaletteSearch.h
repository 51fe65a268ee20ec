#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

class LibraryStore;

// The palette's library search, kept off the main thread: one search at a time on the
// store's queue, answers kept per search text, and of the texts typed while a search runs
// only the latest is searched next, so a fast typist never queues a search per key. A search
// asks for the best few ids only: the index ranks and cuts them without a look-up per match.
class PaletteSearch : public QObject {
    Q_OBJECT

public:
    static constexpr int answersKept = 64;

    // `store` gives the store at the time of a search (none: nothing to search); `report`
    // shows a failure to the reader.
    PaletteSearch(std::function<LibraryStore*()> store, std::function<void(const QString&)> report,
                  QObject* parent = nullptr);
    ~PaletteSearch() override;

    // The best `most` ids matching the text (fewer when fewer match), once known; none while
    // the search runs, which this call starts when needed.
    std::optional<std::vector<QUuid>> found(const QString& text, int most);
    // Forget every answer; a search running now is not kept either.
    void clear();
    bool searching() const { return running_.has_value(); }

signals:
    // A search answered; `found` now knows its text.
    void answered(const QString& text);

private:
    struct Asked {
        QString text;
        int most = 0;
    };
    // An answer serves a question for as many ids, or more when it holds every match.
    struct Answer {
        int most = 0;
        std::vector<QUuid> ids;
        bool serves(int wanted) const { return wanted <= most || int(ids.size()) < most; }
    };

    void start(const Asked& asked);
    void finish(const Asked& asked, std::vector<QUuid> ids, quint64 generation);
    void keep(const Asked& asked, std::vector<QUuid> ids);
    bool known(const Asked& asked) const;

    std::function<LibraryStore*()> store_;
    std::function<void(const QString&)> report_;
    QHash<QString, Answer> answers_;
    QStringList order_; // oldest first, for dropping
    std::optional<Asked> running_;
    std::optional<Asked> wanted_;
    quint64 generation_ = 0; // bumped by clear(), so a stale answer is not kept
};

} // namespace lumera
