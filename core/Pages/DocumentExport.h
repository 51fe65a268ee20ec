#pragma once

#include "Model/Block.h"
#include "Model/Document.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// A library document reduced to what citing it by passage needs.
struct CitableDocument {
    QUuid id;
    QString title;
    std::optional<QUrl> url;
    std::vector<Block> blocks;

    CitableDocument() = default;
    CitableDocument(QUuid id, QString title, std::optional<QUrl> url, std::vector<Block> blocks)
        : id(id), title(std::move(title)), url(std::move(url)), blocks(std::move(blocks)) {}
    explicit CitableDocument(const Document& document);

    friend bool operator==(const CitableDocument&, const CitableDocument&) = default;
};

// Documents as the plain-text files a writing run reads and cites.
namespace DocumentExport {

inline constexpr qsizetype lineLimit = 800; // characters per wrapped piece

// A file-name stem: folded ASCII letters and digits, other runs as one hyphen, at most 60.
QString slug(const QString& title);
// One distinct ".txt" name per document, in order; a repeated stem gets "-2", "-3", ...
QStringList names(const std::vector<CitableDocument>& documents);
// The text a block exports and a quoted passage is checked against.
QString text(const Block& block);
// Pieces of at most 800 characters, cut at the last white space of each window.
QStringList wrapped(const QString& line);

} // namespace DocumentExport

} // namespace lumera
