#pragma once

#include "Library/Projects/Project.h"
#include "Platform/Error.h"
#include "Model/FolderLines.h"

#include <QString>
#include <QStringList>
#include <mutex>
#include <optional>
#include <vector>

namespace lumera {

// The folders linked to a project as one answer's file tools see them: walked once, then
// listed by name, searched for words with a small ranking, and read by line numbers. The text
// comes back as it stands in the files; screening it is the caller's business.
class FolderShelf {
public:
    static constexpr qint64 listLimit = 60;  // names one listing asks for
    static constexpr qint64 searchLimit = 8; // passages one search asks for
    static constexpr qint64 readLines = 120; // the most lines one read gives
    // A search stops looking at further files once their sizes reach this (48 MiB); no file
    // larger than this is read at all, whatever it has grown to since the walk.
    static constexpr qint64 searchBytes = 50'331'648;
    static constexpr qint64 margin = 4; // lines shown on either side of a search's best

    struct Passage {
        FolderLines lines;
        QString name; // the file's display name
        QString text; // the lines joined with "\n", without numbers

        friend bool operator==(const Passage&, const Passage&) = default;
    };

    struct Listing {
        QStringList names;
        qint64 more = 0; // matching names beyond the limit

        friend bool operator==(const Listing&, const Listing&) = default;
    };

    // A read that cannot be answered; `message` is the sentence the model gets.
    class Failure : public Error {
    public:
        explicit Failure(const QString& message) : Error(message.toStdString()), message(message) {}
        QString message;
    };

    explicit FolderShelf(std::vector<FolderSource> folders) : folders(std::move(folders)) {}
    FolderShelf(const FolderShelf&) = delete;
    FolderShelf& operator=(const FolderShelf&) = delete;

    const std::vector<FolderSource> folders;

    bool isEmpty() const { return folders.empty(); }

    // Display names containing every word of the query, in walk order; all without words.
    Listing list(const std::optional<QString>& query, qint64 limit) const;
    // The best passage of each file that matches the query's words, best first.
    std::vector<Passage> search(const QString& query, qint64 limit) const;
    // Lines `from` to `to` (counted from 1) of the file with that display name or relative
    // path; at most readLines of them. Throws Failure.
    Passage read(const QString& name, std::optional<qint64> from, std::optional<qint64> to) const;

    // Lowercased words of more than one character, cut at everything but letters, numbers,
    // "_", "." and "-", each kept once in order of appearance.
    static QStringList words(const QString& text);

private:
    struct Walked {
        std::size_t folder = 0; // index into `folders`
        QString path;
        qint64 size = 0;
    };

    const std::vector<Walked>& files() const;
    QString name(const Walked& file) const;
    std::optional<QStringList> lines(const Walked& file) const;
    Passage passage(const Walked& file, const QStringList& lines, qint64 first, qint64 last) const;

    // Guards `walked`, which once made never changes.
    mutable std::mutex lock;
    mutable std::optional<std::vector<Walked>> walked;
};

} // namespace lumera
