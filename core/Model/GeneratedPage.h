#pragma once

#include "Model/Date.h"
#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// How a page written by Claude was made: what was asked, what it was written from, who
// wrote it, in what form and when. A document that carries one is a written page.
struct GeneratedPage {
    // One library document that was read to write the page.
    struct DocumentRead {
        QUuid id;
        QString title; // its title at the time

        friend bool operator==(const DocumentRead&, const DocumentRead&) = default;
    };

    QString question;                                   // as the reader typed it, untrimmed
    std::optional<QString> folder;                      // as shown to the reader
    std::optional<QString> path;                        // stored and compared only
    std::optional<std::vector<DocumentRead>> documents; // in order, each once
    QString provider;
    QString model;  // the model's identifier
    QString format; // the kind of page, "Answer" for a saved margin answer
    Date startedAt; // when the writing began

    // What the page was made from: "notes and 3 documents", "1 document", the folder
    // alone, or the empty text.
    QString readLine() const;

    friend bool operator==(const GeneratedPage&, const GeneratedPage&) = default;
};

template <> struct JsonCodec<GeneratedPage::DocumentRead> {
    static Json encode(const GeneratedPage::DocumentRead& value);
    static GeneratedPage::DocumentRead decode(const Json& value);
};
template <> struct JsonCodec<GeneratedPage> {
    static Json encode(const GeneratedPage& value);
    static GeneratedPage decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::GeneratedPage::DocumentRead> {
    std::size_t operator()(const lumera::GeneratedPage::DocumentRead& value) const noexcept {
        return lumera::Hashing::of(value.id, value.title);
    }
};
template <> struct std::hash<lumera::GeneratedPage> {
    std::size_t operator()(const lumera::GeneratedPage& value) const noexcept {
        return lumera::Hashing::of(value.question, value.folder, value.path, value.documents,
                                   value.provider, value.model, value.format, value.startedAt);
    }
};
