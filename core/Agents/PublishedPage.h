#pragma once

#include "Agents/Wire/JsonLine.h"
#include "Library/Projects/Project.h"
#include "Model/Document.h"
#include "Platform/Error.h"

#include <QDir>
#include <QString>
#include <QUuid>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

// What "publish_page" needs beside the store: the request, the Markdown (given, or read from
// a file in the agent's working folder), the page as a document, and where it goes.
namespace PublishedPage {

// The folder a page lands in when no project and no folder were named.
inline const QString unplaced = QStringLiteral("Untitled");
// The largest Markdown file read from the working folder.
inline constexpr qint64 largestFile = 2'097'152;

struct Request {
    std::optional<QString> title;
    std::optional<QString> markdown;
    std::optional<QString> path;
    std::optional<QString> project;
    std::vector<QString> folder;

    static Request of(const JsonLine::Object& arguments);

    friend bool operator==(const Request&, const Request&) = default;
};

struct Target {
    struct Existing {
        QUuid id;
        friend bool operator==(const Existing&, const Existing&) = default;
    };
    struct New {
        QString name;
        friend bool operator==(const New&, const New&) = default;
    };
    struct Landing {
        friend bool operator==(const Landing&, const Landing&) = default;
    };
    std::variant<Existing, New, Landing> value;

    static Target project(const QUuid& id) { return {Existing{id}}; }
    static Target made(const QString& name) { return {New{name}}; }
    static Target landing() { return {Landing{}}; }

    friend bool operator==(const Target&, const Target&) = default;
};

struct Place {
    Target target;
    std::vector<QString> folders;
    friend bool operator==(const Place&, const Place&) = default;
};

class Refusal : public Error {
public:
    enum class Case { nothing, outsideFolder, wideFolder, notFound, tooLarge, notText, empty };

    explicit Refusal(Case which);
    Case which() const { return which_; }
    QString message() const { return QString::fromUtf8(what()); }
    static QString sentence(Case which);

    friend bool operator==(const Refusal& a, const Refusal& b) { return a.which_ == b.which_; }

private:
    Case which_;
};

// The page's Markdown: the argument itself, else the file at `path` inside the working
// folder. The working folder may not be "/" or the home folder, whose files are not the
// agent's to send; the file is opened without following links and read only up to the cap.
// Blocking. Throws Refusal.
QString markdown(const Request& request, const std::optional<QString>& cwd,
                 const QString& home = QDir::homePath());

// The page as a new research document credited to the agent. Throws Refusal (empty).
Document document(const std::optional<QString>& title, const QString& markdown,
                  const std::optional<QString>& client, Date at);

Place place(const Request& request, const std::optional<QString>& cwd,
            const std::vector<Project>& projects, const QString& home);

// The project that the working folder's repository belongs to.
std::optional<QUuid> repository(const std::optional<QString>& cwd,
                                const std::vector<Project>& projects, const QString& home);

// Case and diacritics folded, then letters, marks and digits only: how agents' names for
// projects are matched.
QString loose(const QString& text);

// The repository a canonical folder path belongs to, as far as the path tells.
struct Repository {
    QString name;
    std::optional<QString> folder;

    static std::optional<Repository> of(const QString& path, const QString& home);
    // Whether a path component looks machine-made (hashes, run ids, dated branches).
    static bool generated(const QString& component);

    friend bool operator==(const Repository&, const Repository&) = default;
};

} // namespace PublishedPage

} // namespace lumera
