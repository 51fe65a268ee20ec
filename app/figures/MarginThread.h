#pragma once

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace lumera {

// The parts of a margin thread that the figure and cited-text views read: Claude's
// sentences with their citations, and the figures of a message. The stored thread with its
// messages, kinds and shapes belongs to the highlights and threads of the core; these
// values have its field names so the views can take the stored record over unchanged.
struct MarginThread {
    struct Citation {
        QUuid document;
        QString title;
        int block = 0;
        QString quote;
        std::optional<QString> sentence;
        std::optional<QString> claim;
        std::optional<QString> file;
        friend bool operator==(const Citation&, const Citation&) = default;
        // The same document, block, sentence, claim and cited file, whatever the title
        // and quote say.
        bool isSamePlace(const Citation& other) const {
            return document == other.document && block == other.block &&
                   sentence == other.sentence && claim == other.claim && file == other.file;
        }
    };
    struct Sentence {
        QString text;
        std::vector<Citation> citations;
        friend bool operator==(const Sentence&, const Sentence&) = default;
    };
    struct Figure {
        QString title;
        QString note;
        QString caption;
        QString source;
        std::vector<QString> sentences; // ids of the sentences it shows
        friend bool operator==(const Figure&, const Figure&) = default;
    };
};

} // namespace lumera
