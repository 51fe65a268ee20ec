#pragma once

#include "Model/CitedFile.h"
#include "Model/Hashing.h"
#include "Model/JsonCoding.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <string_view>
#include <variant>

namespace lumera {

// Where one cited statement comes from: a run of lines of a file in a linked folder, or a
// passage (block) of a library document, with the words quoted from it and the outcome of
// checking that quote.
struct SourceRef {
    // The kind of text a quote was found in.
    enum class QuoteKind {
        code,    // a source file, outside its comments
        comment, // a source file, inside a comment
        doc,     // a documentation or prose file, or a passage of a library document
    };

    static std::string_view rawValue(QuoteKind kind); // "code", "comment", "doc"
    static QString label(QuoteKind kind);             // "Code", "Comment", "Doc"
    static std::optional<QuoteKind> quoteKind(std::string_view rawValue);

    // Why a citation failed. Only the payload of its own kind takes part in comparing.
    struct Failure {
        enum class Kind {
            outsideFolder,
            notInCopy,
            noSuchLines, // payload: fileLines
            tooWide,
            tooShort,
            notAtLines, // payload: foundLine
            notInFile,
            documentNotRead,
            noSuchBlock,
            notAtBlock, // payload: foundBlock
            notInDocument,
            documentByLine,
        };

        Kind kind = Kind::outsideFolder;
        qint64 fileLines = 0; // noSuchLines: the file's number of lines
        qint64 foundLine = 0; // notAtLines: the line, from 1, where the quote does stand
        QString foundBlock;   // notAtBlock: the block where the quote does stand

        static Failure noSuchLines(qint64 fileLines) { return {Kind::noSuchLines, fileLines}; }
        static Failure notAtLines(qint64 found) { return {Kind::notAtLines, 0, found}; }
        static Failure notAtBlock(QString found) { return {Kind::notAtBlock, 0, 0, found}; }

        // The sentence the reader sees.
        QString message() const;
        // False for the failures where the cited lines cannot be shown at all.
        bool mayShowLines() const;

        friend bool operator==(const Failure& a, const Failure& b);
        // Like equality, only the payload of its own kind counts.
        std::size_t hash() const noexcept;
    };

    // The outcome of checking the quote: unchecked, passed in a kind of text, or failed.
    struct Check {
        std::variant<std::monostate, QuoteKind, Failure> value;

        static Check unchecked() { return {}; }
        static Check passed(QuoteKind kind) { return {kind}; }
        static Check failed(Failure failure) { return {std::move(failure)}; }

        bool isUnchecked() const { return value.index() == 0; }
        const QuoteKind* passedKind() const { return std::get_if<QuoteKind>(&value); }
        const Failure* failure() const { return std::get_if<Failure>(&value); }

        friend bool operator==(const Check&, const Check&) = default;
        std::size_t hash() const noexcept;
    };

    // A passage of a library document.
    struct Passage {
        QString file; // the name under which the writer cited the document
        std::optional<QUuid> document;
        std::optional<QString> title; // the document's title when it was cited
        QString block;

        friend bool operator==(const Passage&, const Passage&) = default;
    };

    QString path;    // file source: the cited file; passage source: empty
    qint64 from = 0; // first cited line, from 1; 0 for a passage
    qint64 to = 0;   // last cited line, inclusive; 0 for a passage
    QString quote;
    Check check;
    std::optional<Passage> passage; // present exactly for a passage source
    std::optional<CitedFile> file;  // snapshot of a file source whose check passed

    static SourceRef inFile(QString path, qint64 from, qint64 to, QString quote, Check check,
                            std::optional<CitedFile> file = std::nullopt);
    static SourceRef inPassage(Passage passage, QString quote, Check check);

    // Where the source points, for the reader and for prompts: the passage's title or
    // file name, the file a snapshot stood in for, or "path:12" / "path:12-18".
    QString location() const;

    friend bool operator==(const SourceRef&, const SourceRef&) = default;
};

template <> struct JsonCodec<SourceRef::QuoteKind> {
    static Json encode(SourceRef::QuoteKind value) {
        return std::string(SourceRef::rawValue(value));
    }
    static SourceRef::QuoteKind decode(const Json& value);
};
template <> struct JsonCodec<SourceRef::Failure> {
    static Json encode(const SourceRef::Failure& value);
    static SourceRef::Failure decode(const Json& value);
};
template <> struct JsonCodec<SourceRef::Check> {
    static Json encode(const SourceRef::Check& value);
    static SourceRef::Check decode(const Json& value);
};
template <> struct JsonCodec<SourceRef::Passage> {
    static Json encode(const SourceRef::Passage& value);
    static SourceRef::Passage decode(const Json& value);
};
template <> struct JsonCodec<SourceRef> {
    static Json encode(const SourceRef& value);
    static SourceRef decode(const Json& value);
};

} // namespace lumera

// Equal values hash equally: a source can key a hash table (a cache of verdicts, a set of
// cited sources).
template <> struct std::hash<lumera::SourceRef::Failure> {
    std::size_t operator()(const lumera::SourceRef::Failure& value) const noexcept {
        return value.hash();
    }
};
template <> struct std::hash<lumera::SourceRef::Check> {
    std::size_t operator()(const lumera::SourceRef::Check& value) const noexcept {
        return value.hash();
    }
};
template <> struct std::hash<lumera::SourceRef::Passage> {
    std::size_t operator()(const lumera::SourceRef::Passage& value) const noexcept {
        return lumera::Hashing::of(value.file, value.document, value.title, value.block);
    }
};
template <> struct std::hash<lumera::SourceRef> {
    std::size_t operator()(const lumera::SourceRef& value) const noexcept {
        return lumera::Hashing::of(value.path, value.from, value.to, value.quote, value.check,
                                   value.passage, value.file);
    }
};
