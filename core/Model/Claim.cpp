/*
 * Judges how a claim stands, finds the text it is anchored to, and converts claims to and from
 * JSON. standing() and failure() test in the same order, inference first, then a lack of sources,
 * then failed checks, so a change to one needs the same change in the other. Document::text()
 * looks the block up by id and lets the type held in the anchor choose between a stretch of text
 * and a table row.
 */
#include "Model/Claim.h"

#include "Model/Document.h"

#include <QStringList>

namespace lumera {

using namespace JsonCoding;

const QString& Claim::Anchor::block() const {
    // The spelled-out return type keeps this a reference into the anchor; without it the lambda
    // would return a copy and the result would dangle.
    return std::visit([](const auto& anchored) -> const QString& { return anchored.block; }, value);
}

Claim::Standing Claim::standing() const {
    if (isInference) return Standing::inference;
    if (sources.empty()) return Standing::failed;
    bool unchecked = false;
    for (const auto& source : sources) {
        if (source.check.failure()) return Standing::failed;
        // An unchecked source does not end the loop, because a failed one after it outranks it.
        unchecked = unchecked || source.check.isUnchecked();
    }
    return unchecked ? Standing::unchecked : Standing::sourced;
}

std::optional<QString> Claim::failure() const {
    if (isInference) return std::nullopt;
    if (sources.empty()) return QStringLiteral("No citation");
    for (const auto& source : sources)
        if (const auto* failed = source.check.failure()) return failed->message();
    return std::nullopt;
}

namespace {

QString anchoredText(const Block& block, const Claim::Anchor::Text& anchor) {
    // A range that does not fit gives the whole text: in 10 characters, start 4 with length 6
    // fits, but length 7 does not, as 7 > 10 - 4.
    const QString text = block.text();
    const qint64 length = text.size();
    // Compared so that no sum can overflow, however large the stored numbers.
    if (anchor.start < 0 || anchor.length < 0 || anchor.start > length ||
        anchor.length > length - anchor.start)
        return text;
    return text.mid(anchor.start, anchor.length);
}

QString anchoredText(const Block& block, const Claim::Anchor::Row& anchor) {
    if (!block.kind.is(Block::Kind::Case::table)) return {};
    const auto& rows = block.kind.rows; // the header row first
    // Row -1 is the header and 0 the first row below it: with 3 stored rows, -1 to 1 pass and 2
    // does not. A table without rows turns away -1 too, since -1 >= 0 - 1.
    if (anchor.row < -1 || anchor.row >= qint64(rows.size()) - 1) return {};
    QStringList cells;
    for (const QString& cell : rows[std::size_t(anchor.row + 1)])
        if (!cell.isEmpty()) cells.append(cell);
    return cells.join(QStringLiteral(" \u00B7 "));
}

} // namespace

QString Document::text(const Claim& of) const {
    const QString& id = of.anchor.block();
    for (const Block& block : blocks) {
        if (block.id != id) continue;
        return std::visit([&](const auto& anchor) { return anchoredText(block, anchor); },
                          of.anchor.value);
    }
    // No block has the anchor's id, so there is no text to give.
    return {};
}

Json JsonCodec<Claim::Anchor>::encode(const Claim::Anchor& value) {
    Json payload = Json::object();
    if (const auto* text = value.asText()) {
        put(payload, "block", text->block);
        put(payload, "start", text->start);
        put(payload, "length", text->length);
        return writeCase("text", std::move(payload));
    }
    const auto& row = std::get<Claim::Anchor::Row>(value.value);
    put(payload, "block", row.block);
    put(payload, "row", row.row);
    return writeCase("row", std::move(payload));
}

Claim::Anchor JsonCodec<Claim::Anchor>::decode(const Json& value) {
    const Case chosen = readCase(value, {"text", "row"});
    const Json& payload = chosen.payload;
    // The index follows the order of the names given to readCase, so the two must change together.
    if (chosen.index == 0) {
        return Claim::Anchor::text(required<QString>(payload, "block"),
                                   required<qint64>(payload, "start"),
                                   required<qint64>(payload, "length"));
    }
    return Claim::Anchor::row(required<QString>(payload, "block"),
                              required<qint64>(payload, "row"));
}

Json JsonCodec<Claim>::encode(const Claim& value) {
    Json object = Json::object();
    put(object, "id", value.id);
    put(object, "anchor", value.anchor);
    put(object, "isInference", value.isInference);
    put(object, "sources", value.sources);
    return object;
}

Claim JsonCodec<Claim>::decode(const Json& value) {
    requireObject(value, "a claim");
    return {required<QString>(value, "id"), required<Claim::Anchor>(value, "anchor"),
            required<bool>(value, "isInference"),
            required<std::vector<SourceRef>>(value, "sources")};
}

} // namespace lumera
