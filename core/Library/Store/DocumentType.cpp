/*
 * Works out a document's type from its source and translates types to and from their text names.
 * The constructor tries the source's kind, then its app, then the extension of its URL, and falls
 * back to a note.
 */
#include "Library/Store/DocumentType.h"

#include <QFileInfo>

namespace lumera {

namespace {

// Indexed by the enum's value, so the names must stand in the order of DocumentType::Value.
constexpr std::array<const char*, 7> rawValues{"article", "pdf",  "markdown", "document",
                                               "aiChat",  "note", "page"};

} // namespace

const QSet<QString>& DocumentType::aiApps() {
    static const QSet<QString> names{"Claude",   "Claude Code", "ChatGPT",  "Codex",   "Cursor",
                                     "Terminal", "iTerm",       "iTerm2",   "Ghostty", "Warp",
                                     "WezTerm",  "kitty",       "Alacritty"};
    return names;
}

// The first match decides: a web source whose URL ends in .pdf is still an article.
DocumentType::DocumentType(const Source& source) : value_(note) {
    if (source.kind == Source::Kind::research) {
        value_ = page;
    } else if (source.kind == Source::Kind::web) {
        value_ = article;
    } else if (source.app && aiApps().contains(*source.app)) {
        value_ = aiChat;
    } else if (source.url) {
        // Only the last suffix of the path counts, in any case: "a.b.PDF" gives "pdf". An unlisted
        // one leaves the note.
        QString extension = QFileInfo(source.url->path()).suffix().toLower();
        if (extension == QLatin1String("pdf"))
            value_ = pdf;
        else if (extension == QLatin1String("md") || extension == QLatin1String("markdown") ||
                 extension == QLatin1String("mdown"))
            value_ = markdown;
        else if (extension == QLatin1String("docx"))
            value_ = document;
    }
}

std::optional<DocumentType> DocumentType::fromRawValue(const QString& text) {
    for (Value value : allCases)
        if (text == QLatin1String(rawValues[value])) return DocumentType(value);
    return std::nullopt;
}

QString DocumentType::rawValue() const {
    return QString::fromLatin1(rawValues[value_]);
}

} // namespace lumera
