/*
 * Turns the arguments of a publishing call into a document. Request::of() reads the arguments,
 * markdown() settles on one text, either given directly or read from a file under the working
 * folder, and document() imports that text as a research source. Whatever stops the page on the
 * way is thrown as a Refusal, whose sentence is written for the agent to act on. loose() stands
 * apart from this path and gives the key by which project names are compared.
 */
#include "Agents/PublishedPage.h"

#include "Agents/AgentLibrary.h"
#include "Agents/Wire/AgentWire.h"
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Import/MarkdownImporter.h"
#include "Platform/FolderPath.h"
#include "Platform/NoLinkFile.h"
#include "Reading/TextFolding.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace lumera::PublishedPage {

namespace {

// The slash keeps a sibling with the same beginning out: "/work/app" holds "/work/app/a.md" but
// not "/work/app2/a.md". The folder itself does not count as inside. Both paths have to be
// canonical already, since this only compares text.
bool inside(const QString& path, const QString& folder) {
    return path.startsWith(folder.endsWith(u'/') ? folder : folder + u'/');
}

QString decoded(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // hasError() tells about bytes already decoded, so it is asked after the conversion. One
    // invalid sequence refuses the whole file instead of publishing replacement characters.
    if (utf8.hasError()) throw Refusal(Refusal::Case::notText);
    return text;
}

} // namespace

Refusal::Refusal(Case which) : Error(sentence(which).toStdString()), which_(which) {}

QString Refusal::sentence(Case which) {
    switch (which) {
    case Case::nothing:
        return QStringLiteral("Give markdown, or path for a Markdown file in the working folder.");
    case Case::outsideFolder:
        return QStringLiteral(
            "That path is outside the working folder. Send the text as markdown instead.");
    case Case::wideFolder:
        return QStringLiteral("The working folder is the home folder or /, too wide to read files from. "
                              "Send the text as markdown instead.");
    case Case::notFound: return QStringLiteral("No file at that path.");
    // The size is spelled out here and has to change together with largestFile.
    case Case::tooLarge: return QStringLiteral("That file is over 2 MB.");
    case Case::notText: return QStringLiteral("That file is not text.");
    case Case::empty: return QStringLiteral("Nothing to read in that Markdown.");
    }
    return {};
}

// text() gives none for a blank string, so blank markdown counts as not given and markdown() goes
// on to the path.
Request Request::of(const JsonLine::Object& arguments) {
    Request request;
    request.title = AgentLibrary::text(arguments, "title");
    request.markdown = AgentLibrary::text(arguments, "markdown");
    request.path = AgentLibrary::text(arguments, "path");
    request.project = AgentLibrary::text(arguments, "project");
    auto folder = arguments.find("folder");
    // A missing folder is passed as null. Otherwise the pointer leads into `arguments` and is good
    // only for this call.
    request.folder = AgentLibrary::path(folder == arguments.end() ? nullptr : &*folder);
    return request;
}

QString markdown(const Request& request, const std::optional<QString>& cwd, const QString& home) {
    // Given text wins over a path, and it needs no working folder at all.
    if (request.markdown) return *request.markdown;
    if (!request.path) throw Refusal(Refusal::Case::nothing);
    if (!cwd || cwd->isEmpty()) throw Refusal(Refusal::Case::outsideFolder);
    const QString root = FolderPath::canonical(*cwd);
    // An agent started in "/" or the home folder would reach every file of the user.
    if (root == u"/" || root == FolderPath::canonical(home))
        throw Refusal(Refusal::Case::wideFolder);
    const QString expanded = FolderPath::expandingTilde(*request.path);
    // A relative path is taken from the root, and the joined path is made canonical before it is
    // compared. With the root "/work/app", "../notes.md" comes to "/work/notes.md" and is refused.
    const QString full =
        FolderPath::canonical(expanded.startsWith(u'/') ? expanded : root + u'/' + expanded);
    // Tested before the file is looked up, so a path outside gets the same answer whether or not
    // anything is there.
    if (!inside(full, root)) throw Refusal(Refusal::Case::outsideFolder);
    const QFileInfo info(full);
    if (!info.exists() || info.isDir()) throw Refusal(Refusal::Case::notFound);
    // A file of exactly largestFile bytes still passes. The read below gets the same cap, because
    // the file can grow after its size was taken.
    if (info.size() > largestFile) throw Refusal(Refusal::Case::tooLarge);
    // The path was checked with its links resolved; a link swapped in since must not lead
    // the read elsewhere.
    const FileDescriptor file = NoLinkFile::open(full);
    if (!file.isOpen()) throw Refusal(Refusal::Case::notText);
    // This path comes from the open descriptor, so the second inside() test speaks of the very
    // file whose bytes are read next.
    const auto real = NoLinkFile::realPath(file.get());
    if (!real || !inside(*real, root)) throw Refusal(Refusal::Case::outsideFolder);
    const auto bytes = NoLinkFile::readAll(file.get(), largestFile);
    if (!bytes) throw Refusal(Refusal::Case::notText);
    return decoded(*bytes);
}

Document document(const std::optional<QString>& title, const QString& markdown,
                  const std::optional<QString>& client, Date at) {
    Source source;
    source.kind = Source::Kind::research;
    source.app = AgentWire::displayName(client);
    try {
        // The importer takes a clock, and this one stands still at `at`, so the document carries
        // the caller's time.
        return Importer::make(MarkdownImporter::blocks(markdown), source, title,
                              [at] { return at; });
    } catch (const ImportError&) {
        throw Refusal(Refusal::Case::empty);
    }
}

QString loose(const QString& text) {
    const QString folded = TextFolding::folded(text);
    QString kept;
    // Goes by code points, not QChars, so a letter outside the basic plane is kept whole.
    // "Notes-App 2" becomes "notesapp2"; a name of punctuation alone becomes empty, which callers
    // have to expect.
    for (char32_t c : folded.toUcs4())
        if (TextFolding::isAlphanumeric(c)) kept += QString::fromUcs4(&c, 1);
    return kept;
}

} // namespace lumera::PublishedPage
