#include "Pages/Folders/FolderDocuments.h"

#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Model/Newlines.h"
#include "Pages/DocumentExport.h"
#include "Pages/Folders/FolderStatus.h"
#include "Platform/LargeStackThread.h"
#include "Platform/LastEntryCache.h"
#include "Platform/NoLinkFile.h"
#include "Reading/QuoteText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <future>
#include <unistd.h>

namespace lumera::FolderDocuments {

namespace {

struct Entry {
    QString key; // SHA-256 of the file's bytes, lower-case hexadecimal
    std::optional<QString> text;
};

// One entry for the whole process.
LastEntryCache<std::optional<QString>>& cache() {
    static LastEntryCache<std::optional<QString>> entry;
    return entry;
}

// Streams the open file from its start into `sink`, hashing what passes; none on a read error.
template <class Sink> std::optional<QString> hashed(int fd, Sink&& sink) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return QString::fromLatin1(hash.result().toHex());
        const QByteArrayView bytes(buffer, qsizetype(got));
        hash.addData(bytes);
        if (!sink(bytes)) return std::nullopt;
    }
}

bool isBlank(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

// The importer's text of the file at `path`; throws what the importer throws.
QString read(const QString& path) {
    const QString text = plainText(Importer::document(path, false, systemClock()));
    if (isBlank(text)) throw ImportError::empty();
    return text;
}

// Parsers recurse with the depth of the markup, so conversion gets a stack of its own.
std::optional<QString> onLargeStack(const QString& path) {
    auto result = std::make_shared<std::promise<std::optional<QString>>>();
    std::future<std::optional<QString>> done = result->get_future();
    LargeStackThread::start([result, path] {
        std::optional<QString> text;
        try {
            text = read(path);
        } catch (...) {
        }
        result->set_value(std::move(text));
    });
    return done.get();
}

// Converts the open file through a private copy, so that what is converted is exactly the
// bytes hashed, whatever happens at the file's name meanwhile. The key is that of the copy.
std::optional<Entry> convert(int fd, const QString& path) {
    const QString extension = FolderStatus::pathExtension(path).toString().toLower();
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/lumera-document-XXXXXX") +
                        (extension.isEmpty() ? QString() : u'.' + extension));
    if (!copy.open()) return std::nullopt;
    const std::optional<QString> key = hashed(fd, [&copy](QByteArrayView bytes) {
        return copy.write(bytes.data(), bytes.size()) == bytes.size();
    });
    if (!key || !copy.flush()) return std::nullopt;
    return Entry{*key, onLargeStack(copy.fileName())};
}

// Cuts at every character of the newline set, each a separator of its own, so that a
// carriage return and line feed leave an empty piece between them.
QStringList pieces(const QString& text) {
    QStringList result{QString()};
    for (const QChar c : text) {
        if (isNewline(c))
            result.append(QString());
        else
            result.last() += c;
    }
    return result;
}

} // namespace

bool isConverted(QStringView path) {
    const QString extension = FolderStatus::pathExtension(path).toString().toLower();
    return std::find(converted.begin(), converted.end(), extension) != converted.end();
}

std::optional<QString> currentText(const QString& folder, const QString& path) {
    const FileDescriptor file = NoLinkFile::openInside(folder, path);
    if (!file.isOpen()) return std::nullopt;
    const std::optional<QString> key = hashed(file.get(), [](QByteArrayView) { return true; });
    if (!key) return std::nullopt;
    if (auto kept = cache().find(*key)) return *kept;
    std::optional<Entry> made = convert(file.get(), path);
    if (!made) return std::nullopt;
    cache().keep(made->key, made->text);
    return made->text;
}

bool holds(const QString& quote, const QString& folder, const QString& path) {
    const std::optional<QString> text = currentText(folder, path);
    if (!text) return false;
    const QuoteText within(text->split(u'\n'));
    const QuoteText quoted(QStringList{quote});
    return within.firstRange(quoted).has_value();
}

QString plainText(const Document& document) {
    QStringList lines;
    for (const Block& block : document.blocks) {
        const QString text = DocumentExport::text(block);
        if (text.isEmpty()) continue;
        for (const QString& piece : pieces(text))
            lines.append(DocumentExport::wrapped(piece));
        lines.append(QString());
    }
    return lines.join(u'\n');
}

} // namespace lumera::FolderDocuments
