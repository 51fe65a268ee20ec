/*
 * Builds citations, words their outcome for the reader, and compares, hashes and codes them as
 * JSON. A citation points either at lines of a file or at a passage, and its check holds nothing,
 * a kind of text or a failure. Failures and checks are written as named cases picked by position,
 * so the name lists must keep the order of the enum and of the variant. Equality, hash and codec
 * of a failure pick out the same payload field by kind.
 */
#include "Model/SourceRef.h"

#include <array>
#include <utility>
#include <vector>

namespace lumera {

using namespace JsonCoding;

namespace {

using QuoteKind = SourceRef::QuoteKind;
using FailureKind = SourceRef::Failure::Kind;

constexpr std::array<std::pair<QuoteKind, std::string_view>, 3> quoteKindTexts{{
    {QuoteKind::code, "code"},
    {QuoteKind::comment, "comment"},
    {QuoteKind::doc, "doc"},
}};

// Case names in the order of the kinds.
const std::vector<std::string_view> failureNames{
    "outsideFolder", "notInCopy",  "noSuchLines",   "tooWide",
    "tooShort",      "notAtLines", "notInFile",     "documentNotRead",
    "noSuchBlock",   "notAtBlock", "notInDocument", "documentByLine",
};

// In the order of the variant's alternatives: 0 is the empty state, 1 a kind of text, 2 a failure.
// Encoding looks the name up by that index and decoding switches on it, so reordering one side
// alone would swap outcomes.
const std::vector<std::string_view> checkNames{"unchecked", "passed", "failed"};

} // namespace

std::string_view SourceRef::rawValue(QuoteKind kind) {
    return enumToString(quoteKindTexts, kind);
}

QString SourceRef::label(QuoteKind kind) {
    switch (kind) {
    case QuoteKind::code:
        return QStringLiteral("Code");
    case QuoteKind::comment:
        return QStringLiteral("Comment");
    case QuoteKind::doc:
        return QStringLiteral("Doc");
    }
    return {};
}

std::optional<QuoteKind> SourceRef::quoteKind(std::string_view rawValue) {
    return enumFromString(quoteKindTexts, rawValue);
}

QString SourceRef::Failure::message() const {
    switch (kind) {
    case FailureKind::outsideFolder:
        return QStringLiteral("Path is outside the folder");
    case FailureKind::notInCopy:
        return QStringLiteral("File was not among what the run could read");
    // The count fills %1 and the noun %2: 1 gives "File has 1 line", 0 gives "File has 0 lines".
    case FailureKind::noSuchLines:
        return QStringLiteral("File has %1 %2")
            .arg(fileLines)
            .arg(fileLines == 1 ? QStringLiteral("line") : QStringLiteral("lines"));
    case FailureKind::tooWide:
        return QStringLiteral("Cites too many lines");
    case FailureKind::tooShort:
        return QStringLiteral("Quote too short to check");
    case FailureKind::notAtLines:
        return QStringLiteral("Quote is at line %1, not these").arg(foundLine);
    case FailureKind::notInFile:
        return QStringLiteral("Quote is not in this file");
    case FailureKind::documentNotRead:
        return QStringLiteral("Document was not in this run");
    case FailureKind::noSuchBlock:
        return QStringLiteral("No such passage in this document");
    case FailureKind::notAtBlock:
        return QStringLiteral("Quote is in another passage of this document");
    case FailureKind::notInDocument:
        return QStringLiteral("Quote is not in this document");
    case FailureKind::documentByLine:
        return QStringLiteral("Cites a document by line, not by passage");
    }
    return {};
}

// Written as a list of exclusions, so a kind added later counts as showable unless it is named
// here.
bool SourceRef::Failure::mayShowLines() const {
    return kind != FailureKind::outsideFolder && kind != FailureKind::notInCopy &&
           kind != FailureKind::documentNotRead && kind != FailureKind::documentByLine;
}

// Two tooWide failures are equal even if their foundLine values are 3 and 9, while two notAtLines
// failures with those values differ. A new kind with a payload needs a case here, in hash() and in
// both directions of the codec; the default would call two of them equal whatever they carry.
bool operator==(const SourceRef::Failure& a, const SourceRef::Failure& b) {
    if (a.kind != b.kind) return false;
    switch (a.kind) {
    case FailureKind::noSuchLines:
        return a.fileLines == b.fileLines;
    case FailureKind::notAtLines:
        return a.foundLine == b.foundLine;
    case FailureKind::notAtBlock:
        return a.foundBlock == b.foundBlock;
    default:
        return true;
    }
}

// Mirrors the cases of operator==. Mixing in a field that equality ignores could give equal
// failures different hashes, and a hash table would then miss an entry it holds.
std::size_t SourceRef::Failure::hash() const noexcept {
    switch (kind) {
    case FailureKind::noSuchLines:
        return Hashing::of(kind, fileLines);
    case FailureKind::notAtLines:
        return Hashing::of(kind, foundLine);
    case FailureKind::notAtBlock:
        return Hashing::of(kind, foundBlock);
    default:
        return Hashing::of(kind);
    }
}

// The variant's index is mixed in beside the content, so that the outcome itself counts and not
// only what it carries.
std::size_t SourceRef::Check::hash() const noexcept {
    if (const auto* kind = passedKind()) return Hashing::of(value.index(), *kind);
    if (const auto* failed = failure()) return Hashing::of(value.index(), failed->hash());
    return Hashing::of(value.index());
}

SourceRef SourceRef::inFile(QString path, qint64 from, qint64 to, QString quote, Check check,
                            std::optional<CitedFile> file) {
    // Values go to the fields by position: the empty optional before the last one is the passage,
    // whose absence marks a file source.
    return {std::move(path), from,           to, std::move(quote), std::move(check),
            std::nullopt,    std::move(file)};
}

SourceRef SourceRef::inPassage(Passage passage, QString quote, Check check) {
    return {QString(), 0, 0, std::move(quote), std::move(check), std::move(passage), std::nullopt};
}

// The order of the tests matters: a passage source has an empty path and zero lines, so falling
// through to the end would yield ":0". A title that is present but empty is still returned; only
// an absent one gives way to the file name.
QString SourceRef::location() const {
    if (passage) return passage->title.value_or(passage->file);
    if (file && file->original) return *file->original;
    QString text = path + u':' + QString::number(from);
    if (to != from) text += u'-' + QString::number(to);
    return text;
}

SourceRef::QuoteKind JsonCodec<SourceRef::QuoteKind>::decode(const Json& value) {
    return decodeEnum(quoteKindTexts, value);
}

Json JsonCodec<SourceRef::Failure>::encode(const SourceRef::Failure& value) {
    Json payload = Json::object();
    // At most one of these applies. The key "found" serves two kinds, once for a line number and
    // once for a block's text, so only the case name tells which type to read back.
    if (value.kind == FailureKind::noSuchLines) put(payload, "fileLines", value.fileLines);
    if (value.kind == FailureKind::notAtLines) put(payload, "found", value.foundLine);
    if (value.kind == FailureKind::notAtBlock) put(payload, "found", value.foundBlock);
    return writeCase(failureNames[std::size_t(value.kind)], std::move(payload));
}

SourceRef::Failure JsonCodec<SourceRef::Failure>::decode(const Json& value) {
    const Case chosen = readCase(value, failureNames);
    // The position in the name list becomes the enum value, the reverse of the lookup in encode.
    // Fields outside the kind's own payload keep their defaults.
    SourceRef::Failure failure{FailureKind(chosen.index)};
    if (failure.kind == FailureKind::noSuchLines)
        failure.fileLines = required<qint64>(chosen.payload, "fileLines");
    if (failure.kind == FailureKind::notAtLines)
        failure.foundLine = required<qint64>(chosen.payload, "found");
    if (failure.kind == FailureKind::notAtBlock)
        failure.foundBlock = required<QString>(chosen.payload, "found");
    return failure;
}

Json JsonCodec<SourceRef::Check>::encode(const SourceRef::Check& value) {
    Json payload = Json::object();
    // A check holds one alternative, so at most one of these lines writes "_0"; an unchecked one
    // goes out with an empty payload.
    if (const auto* kind = value.passedKind()) put(payload, "_0", *kind);
    if (const auto* failure = value.failure()) put(payload, "_0", *failure);
    return writeCase(checkNames[value.value.index()], std::move(payload));
}

SourceRef::Check JsonCodec<SourceRef::Check>::decode(const Json& value) {
    const Case chosen = readCase(value, checkNames);
    switch (chosen.index) {
    case 1:
        return SourceRef::Check::passed(required<SourceRef::QuoteKind>(chosen.payload, "_0"));
    case 2:
        return SourceRef::Check::failed(required<SourceRef::Failure>(chosen.payload, "_0"));
    default:
        return SourceRef::Check::unchecked();
    }
}

Json JsonCodec<SourceRef::Passage>::encode(const SourceRef::Passage& value) {
    Json object = Json::object();
    put(object, "file", value.file);
    putOptional(object, "document", value.document);
    putOptional(object, "title", value.title);
    put(object, "block", value.block);
    return object;
}

SourceRef::Passage JsonCodec<SourceRef::Passage>::decode(const Json& value) {
    requireObject(value, "a passage");
    return {required<QString>(value, "file"), optional<QUuid>(value, "document"),
            optional<QString>(value, "title"), required<QString>(value, "block")};
}

Json JsonCodec<SourceRef>::encode(const SourceRef& value) {
    Json object = Json::object();
    // A passage source writes its empty path and zero lines too, because decoding requires these
    // keys.
    put(object, "path", value.path);
    put(object, "from", value.from);
    put(object, "to", value.to);
    put(object, "quote", value.quote);
    put(object, "check", value.check);
    putOptional(object, "passage", value.passage);
    putOptional(object, "file", value.file);
    return object;
}

SourceRef JsonCodec<SourceRef>::decode(const Json& value) {
    requireObject(value, "a source");
    // The order must follow the declaration of the fields. The two line numbers share a type, so
    // swapping them would still compile and would reverse the range.
    return {required<QString>(value, "path"),
            required<qint64>(value, "from"),
            required<qint64>(value, "to"),
            required<QString>(value, "quote"),
            required<SourceRef::Check>(value, "check"),
            optional<SourceRef::Passage>(value, "passage"),
            optional<CitedFile>(value, "file")};
}

} // namespace lumera
