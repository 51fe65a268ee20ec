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
// only the latest is searched next, so a fast typist never queues a search per key.
class PaletteSearch : public QObject {
    Q_OBJECT

public:
    static constexpr int answersKept = 64;

    // `store` gives the store at the time of a search (none: nothing to search); `report`
    // shows a failure to the reader.
    PaletteSearch(std::function<LibraryStore*()> store, std::function<void(const QString&)> report,
                  QObject* parent = nullptr);
    ~PaletteSearch() override;

    // The ids matching the text, best first, once known; none while the search runs, which
    // this call starts when needed.
    std::optional<std::vector<QUuid>> found(const QString& text);
    // Forget every answer; a search running now is not kept either.
    void clear();
    bool searching() const { return running_.has_value(); }

signals:
    // A search answered; `found` now knows its text.
    void answered(const QString& text);

private:
    void start(const QString& text);
    void finish(const QString& text, const std::vector<QUuid>& ids, quint64 generation);
    void keep(const QString& text, std::vector<QUuid> ids);

    std::function<LibraryStore*()> store_;
    std::function<void(const QString&)> report_;
    QHash<QString, std::vector<QUuid>> answers_;
    QStringList order_; // oldest first, for dropping
    std::optional<QString> running_;
    std::optional<QString> wanted_;
    quint64 generation_ = 0; // bumped by clear(), so a stale answer is not kept
};

} // namespace lumera
