#pragma once

#include "Model/Hashing.h"
#include "Model/JsonCoding.h"
#include "Model/SourceRef.h"

#include <QString>
#include <optional>
#include <variant>
#include <vector>

namespace lumera {

// One cited statement of a written page, anchored to a block of the same document, with
// the sources it rests on (or marked as the writer's own inference).
struct Claim {
    // Where the statement stands: a stretch of one block's text, or one body row of a table.
    struct Anchor {
        struct Text {
            QString block;
            qint64 start = 0;  // UTF-16 code units into the block's text
            qint64 length = 0; // in the same units

            friend bool operator==(const Text&, const Text&) = default;
        };
        struct Row {
            QString block;
            qint64 row = 0; // body rows from 0: the element after the header row is 0

            friend bool operator==(const Row&, const Row&) = default;
        };

        std::variant<Text, Row> value;

        static Anchor text(QString block, qint64 start, qint64 length) {
            return {Text{std::move(block), start, length}};
        }
        static Anchor row(QString block, qint64 row) { return {Row{std::move(block), row}}; }

        const QString& block() const;
        const Text* asText() const { return std::get_if<Text>(&value); }
        const Row* asRow() const { return std::get_if<Row>(&value); }

        friend bool operator==(const Anchor&, const Anchor&) = default;
    };

    // How a claim stands once its sources are looked at; derived, never stored.
    enum class Standing { sourced, inference, failed, unchecked };

    QString id; // unique among the claims of its document ("c1", "c2", …)
    Anchor anchor;
    bool isInference = false;
    std::vector<SourceRef> sources; // in the writer's order; may be empty

    // A failed source outweighs any number of unchecked or passed ones.
    Standing standing() const;
    // Why the claim is not sourced: "No citation" or the first failed source's sentence.
    std::optional<QString> failure() const;

    friend bool operator==(const Claim&, const Claim&) = default;
};

template <> struct JsonCodec<Claim::Anchor> {
    static Json encode(const Claim::Anchor& value);
    static Claim::Anchor decode(const Json& value);
};
template <> struct JsonCodec<Claim> {
    static Json encode(const Claim& value);
    static Claim decode(const Json& value);
};

} // namespace lumera

template <> struct std::hash<lumera::Claim::Anchor> {
    std::size_t operator()(const lumera::Claim::Anchor& value) const noexcept {
        if (const auto* text = value.asText())
            return lumera::Hashing::of(0, text->block, text->start, text->length);
        const auto& row = std::get<lumera::Claim::Anchor::Row>(value.value);
        return lumera::Hashing::of(1, row.block, row.row);
    }
};
template <> struct std::hash<lumera::Claim> {
    std::size_t operator()(const lumera::Claim& value) const noexcept {
        return lumera::Hashing::of(value.id, value.anchor, value.isInference, value.sources);
    }
};
