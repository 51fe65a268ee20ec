#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace lumera {

// What the program is asked to open: files, and "lumera" URLs naming an action by host.
namespace OpenedURLs {

enum class Host { selection, resume, library, settings, welcome };

struct Split {
    QList<QUrl> files;
    QStringList lumera; // as written, so that the scheme and host are compared exactly
    bool isEmpty() const { return files.isEmpty() && lumera.isEmpty(); }
    friend bool operator==(const Split&, const Split&) = default;
};

// Arguments of a launch, in order: "lumera:" URLs, file URLs and paths (relative ones
// against `folder`); options and other schemes are left out.
Split fromArguments(const QStringList& arguments, const QString& folder);
// The action of a "lumera" URL; none for another scheme, no host or an unknown one.
// Path, query and fragment are never read.
std::optional<Host> host(const QString& url);
// Whether a URL from outside must be confirmed by the reader before it acts: reading
// another application's selection, or starting Setup again.
bool needsConsent(Host host);

} // namespace OpenedURLs

} // namespace lumera
