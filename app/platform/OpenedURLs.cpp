/*
 * Sorts launch arguments into files and "lumera" URLs, then maps such a URL's host to an action.
 * fromArguments() keeps a URL with an unknown host; it is host() that turns it down, and
 * needsConsent() then judges the action found.
 */
#include "platform/OpenedURLs.h"

#include "Platform/FileName.h"

#include <QDir>
#include <QFileInfo>
#include <array>
#include <utility>

namespace lumera::OpenedURLs {

namespace {

constexpr QStringView scheme = u"lumera:";

constexpr std::array<std::pair<const char16_t*, Host>, 5> hosts{{
    {u"selection", Host::selection},
    {u"resume", Host::resume},
    {u"library", Host::library},
    {u"settings", Host::settings},
    {u"welcome", Host::welcome},
}};

} // namespace

Split fromArguments(const QStringList& arguments, const QString& folder) {
    Split split;
    for (const QString& argument : arguments) {
        if (argument.startsWith(scheme)) {
            split.lumera << argument;
        } else if (argument.startsWith(u"file:")) {
            QUrl url(argument);
            if (url.isLocalFile())
                split.files << url;
        } else if (!argument.isEmpty() && !argument.startsWith(u'-') && !argument.contains(u"://")) {
            // With folder /home/u, "notes/a.pdf" becomes /home/u/notes/a.pdf, while an absolute
            // path ignores the folder. Whether the file exists is not checked here.
            split.files << FileName::url(QFileInfo(QDir(folder), argument).absoluteFilePath());
        }
    }
    return split;
}

std::optional<Host> host(const QString& url) {
    if (!url.startsWith(scheme))
        return std::nullopt;
    QStringView rest = QStringView(url).mid(scheme.size());
    if (!rest.startsWith(u"//"))
        return std::nullopt;
    rest = rest.mid(2);
    qsizetype end = 0;
    while (end < rest.size() && rest[end] != u'/' && rest[end] != u'?' && rest[end] != u'#')
        ++end;
    const QStringView name = rest.left(end);
    for (const auto& [text, action] : hosts)
        if (name == QStringView(text))
            return action;
    return std::nullopt;
}

// A host added to the enum acts without asking unless it is named here.
bool needsConsent(Host host) {
    return host == Host::selection || host == Host::welcome;
}

} // namespace lumera::OpenedURLs
