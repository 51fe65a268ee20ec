/*
 * Decides which project and folders a page goes to. A project named in the request settles it,
 * whether it exists or has to be made; otherwise repository() tries to find one from the working
 * folder, and the landing target is what remains. repository() trusts linked folders before names,
 * because a path match is firmer than a likeness of names. Names are compared through loose() on
 * both sides, and paths in canonical form on both sides. Nothing here changes the library: the
 * answer is only a Place for the caller to carry out.
 */
#include "Agents/PublishedPage.h"

#include "Platform/FolderPath.h"

#include <QRegularExpression>
#include <QStringList>

namespace lumera::PublishedPage {

namespace {

struct Link {
    QUuid project;
    QString folder; // canonical
};

// Flattens the projects into one entry per linked folder, in the projects' order, which later
// decides between equals. The folder is dereferenced unchecked, so this relies on linkedFolders()
// giving only sources that have one.
std::vector<Link> linksOf(const std::vector<Project>& projects) {
    std::vector<Link> links;
    for (const Project& project : projects)
        for (const ProjectSource& source : project.linkedFolders())
            links.push_back({project.id, FolderPath::canonical(source.folder()->path)});
    return links;
}

// The project of the deepest linked folder that holds the path; the first of equals.
std::optional<QUuid> holding(const QString& path, const std::vector<Link>& links) {
    const Link* best = nullptr;
    for (const Link& link : links) {
        const QString prefix = link.folder.endsWith(u'/') ? link.folder : link.folder + u'/';
        if (path != link.folder && !path.startsWith(prefix)) continue;
        // Each link that gets this far is the path itself or one of its ancestors, so the longer
        // text is the deeper folder. With "/work" and "/work/app" linked, "/work/app/src" goes to
        // the second.
        if (!best || link.folder.size() > best->folder.size()) best = &link;
    }
    if (!best) return std::nullopt;
    return best->project;
}

// `key` must have been through loose() already. When two project names fold to the same key, the
// first in the list wins.
std::optional<QUuid> byLooseName(const QString& key, const std::vector<Project>& projects) {
    for (const Project& project : projects)
        if (loose(project.name) == key) return project.id;
    return std::nullopt;
}

bool isHex(const QString& text) {
    if (text.isEmpty()) return false;
    bool digit = false;
    bool letter = false;
    for (QChar c : text) {
        const bool isDigit = c >= u'0' && c <= u'9';
        const bool isLetter = (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (!isDigit && !isLetter) return false;
        digit = digit || isDigit;
        letter = letter || isLetter;
    }
    // Both kinds are required, so that ordinary words and plain numbers do not pass: "decade" and
    // "2024" are refused, "3f9a" is accepted.
    return digit && letter;
}

// True for empty text as well, so the caller checks the length. Besides decimal digits it takes
// other number characters, such as Roman numeral signs.
bool allNumbers(const QString& text) {
    for (char32_t c : text.toUcs4())
        if (!QChar::isDigit(c) && QChar::category(c) != QChar::Number_Letter &&
            QChar::category(c) != QChar::Number_Other)
            return false;
    return true;
}

std::optional<Repository> accepted(const QString& name, const std::optional<QString>& folder,
                                   const QString& home) {
    if (name.isEmpty() || name.startsWith(u'.')) return std::nullopt;
    // The home folder and "/" are not repositories, even if their last component would do as a
    // name. `home` has to be canonical for this comparison to hold.
    if (folder && (*folder == home || *folder == u"/")) return std::nullopt;
    return Repository{name, folder};
}

// The first `count` components as an absolute path: 2 of work, app, src gives "/work/app", and 0
// gives "/".
QString joinedRoot(const QStringList& parts, qsizetype count) {
    return u'/' + parts.first(count).join(u'/');
}

} // namespace

// A short hex text counts only when it is the whole component, as in "3f9a"; as a piece among
// others it needs six characters, as in "fix-3f9a1c". A closing number needs at least two pieces
// before it, so "fix-login-2024" is generated and "release-2024" is not.
bool Repository::generated(const QString& component) {
    const QString lower = component.toLower();
    if (lower.startsWith(QLatin1String("t3-"))) return true;
    if (lower.size() >= 4 && isHex(lower)) return true;
    static const QRegularExpression separators(QStringLiteral("[-_.]"));
    const QStringList pieces = lower.split(separators, Qt::SkipEmptyParts);
    for (const QString& piece : pieces)
        if (piece.size() >= 6 && isHex(piece)) return true;
    return pieces.size() >= 3 && pieces.last().size() >= 4 && allNumbers(pieces.last());
}

std::optional<Repository> Repository::of(const QString& path, const QString& home) {
    const QStringList parts = path.split(u'/', Qt::SkipEmptyParts);
    const qsizetype w = parts.lastIndexOf(QStringLiteral("worktrees"));
    // A "worktrees" folder right under a hidden one holds checkouts, so the name is sought around
    // it. In "/work/app/.tool/worktrees/3f9a" the repository is "app" at "/work/app".
    if (w > 0 && parts[w - 1].startsWith(u'.')) {
        const qsizetype hidden = w - 1;
        const QString base = joinedRoot(parts, hidden);
        // Here the hidden folder lies in the home folder or at the root, so what stands before it
        // names no repository. The first component after "worktrees" that is not generated gives
        // the name: "3f9a/app" gives "app". No folder is returned, as the path does not tell where
        // the repository itself lies.
        if (hidden == 0 || base == home) {
            for (qsizetype i = w + 1; i < parts.size(); ++i) {
                if (generated(parts[i])) continue;
                if (parts[i].startsWith(u'.')) return std::nullopt;
                return Repository{parts[i], std::nullopt};
            }
            return std::nullopt;
        }
        return accepted(parts[hidden - 1], base, home);
    }
    // Climbs from the deepest component past generated ones, so "/work/app/3f9a" gives "app" at
    // "/work/app". The first ordinary component decides: if accepted() turns it down, the search
    // does not climb further.
    for (qsizetype i = parts.size() - 1; i >= 0; --i)
        if (!generated(parts[i])) return accepted(parts[i], joinedRoot(parts, i + 1), home);
    return std::nullopt;
}

std::optional<QUuid> repository(const std::optional<QString>& cwd,
                                const std::vector<Project>& projects, const QString& home) {
    if (!cwd || cwd->isEmpty()) return std::nullopt;
    const QString root = FolderPath::canonical(*cwd);
    const QString canonicalHome = FolderPath::canonical(home);
    if (root == u"/" || root == canonicalHome) return std::nullopt;
    const std::vector<Link> links = linksOf(projects);
    if (auto found = holding(root, links)) return found;
    const auto repo = Repository::of(root, canonicalHome);
    if (!repo) return std::nullopt;
    if (repo->folder)
        if (auto found = holding(*repo->folder, links)) return found;
    const QString key = loose(repo->name);
    if (!projects.empty() && !key.isEmpty())
        if (auto found = byLooseName(key, projects)) return found;
    // Reaches a project whose own name differs from its folder's. If "Notes" is linked to
    // "/old/app", a working folder "/work/app" still finds it through "app".
    for (const Link& link : links)
        if (loose(link.folder.section(u'/', -1)) == key) return link.project;
    return std::nullopt;
}

Place place(const Request& request, const std::optional<QString>& cwd,
            const std::vector<Project>& projects, const QString& home) {
    if (request.project) {
        const QString key = loose(*request.project);
        // A name without letters or digits has an empty key, which would match any other such
        // project, so it skips the search and is made as written.
        if (!key.isEmpty())
            if (auto found = byLooseName(key, projects))
                return {Target::project(*found), request.folder};
        return {Target::made(*request.project), request.folder};
    }
    const std::vector<QString> folders =
        request.folder.empty() ? std::vector<QString>{unplaced} : request.folder;
    if (auto found = repository(cwd, projects, home)) return {Target::project(*found), folders};
    return {Target::landing(), folders};
}

} // namespace lumera::PublishedPage
