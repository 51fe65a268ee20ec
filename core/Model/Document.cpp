/*
 * Counts a document's words and plan tokens, gives it a title when it does not open with a
 * heading, and reads and writes its JSON form. The counts are made by walking the blocks on each
 * call, so they cannot go stale after an edit. JSON is written in two ways, as text by toJson and
 * as a tree by encode; both take the members around the blocks from the same two helpers, and
 * decode reads them back.
 */
#include "Model/Document.h"

#include "Model/Words.h"

namespace lumera {

namespace {

int blockWords(const Block& block) {
    return Words::count(block);
}

} // namespace

int Document::wordCount() const {
    return counts().words;
}

int Document::wordCountUpTo(int limit) const {
    int count = 0;
    for (const Block& block : blocks) {
        if (block.isReadable()) count += blockWords(block);
        // Stops only above the limit, so a result up to `limit` is the exact count. With a limit
        // of 100 and readable blocks of 60, 70 and 500 words it gives 130 and never counts the
        // third.
        if (count > limit) break;
    }
    return count;
}

Document Document::withFallbackTitle(const QString& title) const {
    for (const Block& block : blocks) {
        if (block.kind.is(Block::Kind::Case::separator)) continue;
        if (block.isHeading()) return *this;
        // The first block that is not a separator decides alone: a heading further down does not
        // keep the old title. A document with no such block is given the title too.
        break;
    }
    Document titled = *this;
    titled.title = title;
    return titled;
}

int Document::tokenCount() const {
    return counts().tokens;
}

Document::Counts Document::counts() const {
    Counts counts;
    for (const Block& block : blocks) {
        if (block.isReadable()) {
            // Counted once and used for both sums. A paragraph of 12 words, a separator and a
            // table give 12 words and 13 tokens.
            const int words = blockWords(block);
            counts.words += words;
            counts.tokens += words;
        } else if (!block.kind.is(Block::Kind::Case::separator)) {
            counts.tokens += 1; // code, table, image and embed blocks read as one card
        }
    }
    return counts;
}

Document Document::fromJson(std::string_view text) {
    return JsonCoding::decode<Document>(JsonCoding::parse(text));
}

namespace {

// The members written before the blocks, and those after them.
Json membersBeforeBlocks(const Document& value) {
    Json object = Json::object();
    JsonCoding::put(object, "id", value.id);
    JsonCoding::put(object, "title", value.title);
    JsonCoding::put(object, "source", value.source);
    JsonCoding::put(object, "createdAt", value.createdAt);
    return object;
}

// A member added here reaches both toJson and encode, but decode has to be given it separately.
void putMembersAfterBlocks(Json& object, const Document& value) {
    JsonCoding::putOptional(object, "sectionPlan", value.sectionPlan);
    JsonCoding::putOptional(object, "salience", value.salience);
    JsonCoding::putOptional(object, "generated", value.generated);
    JsonCoding::putOptional(object, "claims", value.claims);
    JsonCoding::putOptional(object, "secretsConfirmed", value.secretsConfirmed);
    JsonCoding::putOptional(object, "blocksMinted", value.blocksMinted);
    JsonCoding::putOptional(object, "editedAt", value.editedAt);
}

} // namespace

// The same text as the whole document's tree written at once, built a block at a time: a
// long book's tree of values takes more memory than its text.
std::string Document::toJson() const {
    std::string text = JsonCoding::compact(membersBeforeBlocks(*this));
    // The object is never empty, as its four members are always put, so the comma that comes next
    // has a member before it.
    text.pop_back(); // its closing brace
    text += R"(,"blocks":[)";
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i > 0) text += ',';
        text += JsonCoding::compact(JsonCoding::encode(blocks[i]));
    }
    text += ']';
    Json after = Json::object();
    putMembersAfterBlocks(after, *this);
    // With no member to follow, a comma after the blocks would make the JSON invalid.
    if (after.empty()) {
        text += '}';
    } else {
        const std::string rest = JsonCoding::compact(after);
        text += ',';
        // `rest` has to be a std::string for the 1 to mean a starting position; with a character
        // pointer it would be a length. Its own closing brace ends the document.
        text.append(rest, 1); // past its opening brace
    }
    return text;
}

Json JsonCodec<Document>::encode(const Document& value) {
    Json object = membersBeforeBlocks(value);
    JsonCoding::put(object, "blocks", value.blocks.vector());
    putMembersAfterBlocks(object, value);
    return object;
}

Document JsonCodec<Document>::decode(const Json& value) {
    JsonCoding::requireObject(value, "a document");
    Document document;
    document.id = JsonCoding::required<QUuid>(value, "id");
    document.title = JsonCoding::required<QString>(value, "title");
    document.source = JsonCoding::required<Source>(value, "source");
    document.createdAt = JsonCoding::required<Date>(value, "createdAt");
    document.blocks = JsonCoding::required<std::vector<Block>>(value, "blocks");
    // From here on a member may be absent, so a body stored without it still reads; those above
    // must be there.
    document.sectionPlan = JsonCoding::optional<SectionPlan>(value, "sectionPlan");
    document.salience = JsonCoding::optional<Salience>(value, "salience");
    document.generated = JsonCoding::optional<GeneratedPage>(value, "generated");
    document.claims = JsonCoding::optional<std::vector<Claim>>(value, "claims");
    document.secretsConfirmed = JsonCoding::optional<bool>(value, "secretsConfirmed");
    document.blocksMinted = JsonCoding::optional<int>(value, "blocksMinted");
    document.editedAt = JsonCoding::optional<Date>(value, "editedAt");
    return document;
}

} // namespace lumera
