#include "Import/DocxImporter.h"
#include "Import/HTMLImporter.h"
#include "Import/ImportError.h"
#include "Import/Importer.h"
#include "Import/MarkdownImporter.h"
#include "Import/PDF/PDFImporter.h"
#include "Import/PlainTextImporter.h"
#include "Model/NameLength.h"
#include "Platform/FileName.h"
#include "Platform/LargeStackThread.h"
#include "Platform/OutsideFile.h"

#include <QDir>
#include <QFileInfo>
#include <QPromise>
#include <QUrl>

#include <future>

namespace lumera {

namespace {

// The file's text, its bytes let go once decoded. The cap holds while the bytes come, for a
// file that grows as it is read or whose size says nothing.
QString decodedText(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    std::variant<QByteArray, OutsideFile::Refusal> read =
        OutsideFile::read(path, Importer::textFileLimit);
    if (const auto* refusal = std::get_if<OutsideFile::Refusal>(&read)) {
        if (*refusal == OutsideFile::Refusal::tooLarge) throw ImportError::tooLarge();
        throw ImportError::unreadable(name);
    }
    std::optional<QString> text = Importer::decode(std::get<QByteArray>(read));
    read = QByteArray();
    // A NUL in the text means a binary file under a text name, not text to read.
    if (!text || text->contains(QChar(u'\0'))) throw ImportError::unreadable(name);
    return std::move(*text);
}

// Whether the first block that is not a separator is a heading: the title comes from it.
bool opensWithHeading(const std::vector<Block>& blocks) {
    const auto first = std::find_if(blocks.begin(), blocks.end(), [](const Block& block) {
        return !block.kind.is(Block::Kind::Case::separator);
    });
    return first != blocks.end() && first->isHeading();
}

Document textFile(const QString& path, const Source& source, const Clock& clock) {
    const QFileInfo info(path);
    std::vector<Block> blocks =
        MarkdownImporter::blocks(PlainTextImporter::prepare(decodedText(path)));
    if (!std::any_of(blocks.begin(), blocks.end(), [](const Block& b) { return b.isReadable(); }))
        throw ImportError::empty();
    // Without an opening heading the file's name is the title; the untrimmed inferred one
    // otherwise. Decided before the blocks move, so the document is never copied.
    const QString title = opensWithHeading(blocks) ? Importer::inferTitle(blocks)
                                                   : FileName::shown(info.completeBaseName());
    Document document = Importer::make(std::move(blocks), source, title, clock);
    document.title = NameLength::capped(title);
    return document;
}

// A PDF becomes blocks through the PDF reader; a file it cannot open, or none of whose pages
// it may read for their cost, is unreadable, one that asks for a password is protected, one of too many pages too large, and one whose
// reading runs past its time limit took too long.
Document pdfFile(const QString& path, const Source& source, bool recognizeText, const Clock& clock) {
    const QFileInfo info(path);
    auto read = PDFImporter::read(path, recognizeText);
    if (const auto* failure = std::get_if<PDFImporter::OpenFailure>(&read)) {
        switch (*failure) {
        case PDFImporter::OpenFailure::locked:
            throw ImportError::protected_();
        case PDFImporter::OpenFailure::tooLarge:
            throw ImportError::tooLarge();
        case PDFImporter::OpenFailure::tooLong:
            throw ImportError::tooLong();
        case PDFImporter::OpenFailure::unreadable:
            break;
        }
        throw ImportError::unreadable(info.fileName());
    }
    PDFImporter::FileContent& pdf = std::get<PDFImporter::FileContent>(read);
    return Importer::make(std::move(pdf.blocks), source,
                          pdf.title.value_or(FileName::shown(info.completeBaseName())), clock);
}

Document converted(const QString& path, bool recognizeText, const Clock& clock) {
    const QFileInfo info(path);
    const QString extension = info.suffix().toLower();
    Source source;
    source.kind = Source::Kind::file;
    source.url = FileName::url(path);
    static const QStringList text{"md", "markdown", "mdown", "txt", "text", ""};
    const bool isText = text.contains(extension);
    if (!isText && extension != u"pdf" && extension != u"docx")
        throw ImportError::unsupported(extension);
    // Every reader below opens the path itself, and would wait on a pipe or read a device
    // without end: only a regular file goes on.
    if (!OutsideFile::open(path).isOpen()) throw ImportError::unreadable(info.fileName());
    if (isText) return textFile(path, source, clock);
    if (extension == u"pdf") return pdfFile(path, source, recognizeText, clock);
    return DOCXImporter::document(path, clock);
}

} // namespace

namespace Importer {

Document document(const QString& path, bool recognizeText, const Clock& clock) {
    const Date at = clock();
    // A relative source would find the file only from this working folder.
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    // The file's digest is taken beside its reading: for a long file it costs a read of its own.
    std::future<std::optional<SourceRecord>> record =
        std::async(std::launch::async, [absolute, at] { return SourceRecord::file(absolute, at); });
    Document document = converted(absolute, recognizeText, clock);
    if (document.source.kind == Source::Kind::file) document.source.record = record.get();
    return document;
}

QFuture<Document> loadDocument(const QString& path, const Clock& clock) {
    auto promise = std::make_shared<QPromise<Document>>();
    QFuture<Document> future = promise->future();
    promise->start();
    LargeStackThread::start([promise, path, clock] {
        try {
            promise->addResult(document(path, true, clock));
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

Document document(const QString& text, const Source& source, const std::optional<QString>& title,
                  const Clock& clock) {
    return make(MarkdownImporter::blocks(PlainTextImporter::prepare(text)), source, title, clock);
}

Document document(const QString& html, const std::optional<QString>& plainText,
                  const Source& source, const std::optional<QString>& title, const Clock& clock) {
    std::vector<Block> blocks = HTMLImporter::blocks(html);
    if (plainText && !plainText->isEmpty()) {
        int plainWords = 0;
        bool inWord = false;
        for (const QChar c : *plainText) {
            const bool space = c.isSpace();
            if (!space && !inWord) ++plainWords;
            inWord = !space;
        }
        const bool allParagraphs = std::all_of(blocks.begin(), blocks.end(), [](const Block& b) {
            return b.kind.is(Block::Kind::Case::paragraph);
        });
        const bool anyReadable = std::any_of(blocks.begin(), blocks.end(),
                                             [](const Block& b) { return b.isReadable(); });
        if (plainWords * 0.6 > words(blocks) || (looksLikeMarkdown(*plainText) && allParagraphs) ||
            !anyReadable)
            blocks = MarkdownImporter::blocks(PlainTextImporter::prepare(*plainText));
    }
    return make(std::move(blocks), source, title, clock);
}

} // namespace Importer

} // namespace lumera
