#pragma once

#include "Model/Date.h"
#include "Model/Document.h"
#include "Model/FolderLines.h"
#include "Model/SourceRef.h"

#include <QString>
#include <QUuid>
#include <functional>
#include <optional>
#include <vector>

namespace lumera {

// A margin answer kept as a page of its own: "The answer", one claim per sentence citing
// the library's passages, then "Asked from" with the sentence asked on and its document.
namespace AnswerPage {

inline const QString answerFormat = QStringLiteral("Answer");

// What the page reads of the answer: its sentences, each with its citations.
struct Citation {
    QUuid document;
    QString title;
    qint64 block = 0;             // the cited block's position in that document
    QString quote;
    std::optional<QString> claim; // a claim of the cited page, when it points at one
    std::optional<FolderLines> file; // the lines of a linked folder's file, when it cites one
    friend bool operator==(const Citation&, const Citation&) = default;
};
struct Sentence {
    QString text;
    std::vector<Citation> citations;
    friend bool operator==(const Sentence&, const Sentence&) = default;
};

// The question trimmed, at most 80 characters: when longer, cut after the last word that ends
// within its first 79 characters, and "…".
QString title(const QString& question);

// `fileSource` gives the source to keep unchanged for a citation, `blockID` the cited block
// as the library holds it now; both are asked only while the page is made.
Document page(const std::vector<Sentence>& reply, const QString& typed, const QString& sentence,
              const QString& from, const QUuid& parentID, const QString& provider,
              const QString& model, Date at,
              const std::function<std::optional<SourceRef>(const Citation&)>& fileSource,
              const std::function<std::optional<QString>(const Citation&)>& blockID);

} // namespace AnswerPage

} // namespace lumera
