/*
 * Judges every source of a page draft against a copied folder and writes the result back into the
 * source. A source with a passage is looked up by block among the exported documents. A source
 * with a path is made relative to the copy, judged by its lines and, if it passes and has a
 * record, given the stamp and cited lines that a later freshness comparison needs. Split files,
 * verdicts and comment maps are kept in the object, so one object keeps answering from its first
 * reading of a file.
 */
#include "Pages/Citations/CitationCheck.h"

#include "Model/Graphemes.h"
#include "Pages/Citations/CitationFreshness.h"
#include "Pages/Citations/CitedFolderFile.h"
#include "Platform/FolderPath.h"
#include "Reading/SourceLines.h"

#include <QFileInfo>
#include <algorithm>

namespace lumera {

using Failure = SourceRef::Failure;
using Check = SourceRef::Check;

namespace {

Check failed(Failure::Kind kind) { return Check::failed(Failure{kind}); }

// An accented letter counts whether it is one code point below U+0250 or a base letter followed by
// a combining mark from U+0300 to U+036F.
bool isLatin(QStringView character) {
    for (const char32_t point : character.toUcs4())
        if (!(point < 0x250 || (point >= 0x300 && point <= 0x36F) ||
              (point >= 0x1E00 && point <= 0x1EFF)))
            return false;
    return true;
}

bool isAscii(QStringView character) {
    const QList<uint> points = character.toUcs4();
    return points.size() == 1 && points[0] < 128;
}

} // namespace

// Names and documents are paired by index, so DocumentExport::names must keep the order of its
// input. Without a documents folder documents_ stays empty, and every passage source then fails as
// documentNotRead.
CitationCheck::CitationCheck(QString copy, std::map<QString, FileRecord> records,
                             const std::vector<CitableDocument>& documents,
                             std::optional<QString> documentsFolder)
    : root_(std::move(copy)), canonicalRoot_(FolderPath::canonical(root_)),
      records_(std::move(records)), documentsFolder_(std::move(documentsFolder)) {
    if (!documentsFolder_) return;
    const QStringList names = DocumentExport::names(documents);
    for (qsizetype i = 0; i < names.size(); ++i)
        documents_.emplace(*documentsFolder_ + u'/' + names[i], documents[std::size_t(i)]);
}

void CitationCheck::check(PageDraft& draft) {
    for (PageDraft::Section& section : draft.sections)
        for (PageDraft::DraftBlock& block : section.blocks)
            for (PageDraft::DraftClaim& claim : block.claims)
                for (SourceRef& source : claim.sources)
                    source = check(source);
}

SourceRef CitationCheck::check(const SourceRef& source) {
    if (source.passage) return checkPassage(source);
    SourceRef result = source;
    const std::optional<QString> path = relative(source.path);
    if (!path) {
        result.check = failed(Failure::Kind::outsideFolder);
        return result;
    }
    result.path = *path;
    // The added slash keeps siblings apart: with a documents folder "exported", "exported/a.md" is
    // refused here while "exported2/a.md" goes on to be judged by line.
    if (documentsFolder_ && path->startsWith(*documentsFolder_ + u'/')) {
        result.check = failed(Failure::Kind::documentByLine);
        return result;
    }
    SourceRef key = result;
    // Check and file are cleared so that a result left from an earlier check cannot split equal
    // citations into separate entries of known_.
    key.check = Check::unchecked();
    key.file.reset();
    auto known = known_.find(key);
    if (known == known_.end()) known = known_.emplace(key, verdict(key)).first;
    result.check = known->second;
    result.file = cited(result, result.check);
    return result;
}

// The file may be named by its path in the copy or by its bare file name. Once the document is
// found, the passage is rewritten with its key, id and title even if the quote then fails; before
// that, the passage stays as given.
SourceRef CitationCheck::checkPassage(const SourceRef& source) {
    SourceRef result = source;
    result.path.clear();
    std::optional<QString> key;
    if (const auto path = relative(source.passage->file); path && documents_.count(*path)) {
        key = *path;
    } else {
        for (const auto& [name, document] : documents_)
            if (name.section(u'/', -1) == source.passage->file) key = name;
    }
    if (!key || !QFileInfo::exists(canonicalRoot_ + u'/' + *key)) {
        result.check = failed(Failure::Kind::documentNotRead);
        return result;
    }
    const CitableDocument& document = documents_.at(*key);
    result.passage = SourceRef::Passage{*key, document.id, document.title, source.passage->block};
    result.check = verdict(source.passage->block, source.quote, document.blocks);
    return result;
}

std::optional<QString> CitationCheck::relative(const QString& given) const {
    const QString path = given.trimmed();
    if (path.isEmpty() || path.startsWith(u'~') || path.startsWith(u'$')) return std::nullopt;
    return CitedFolderFile::relativeTo(canonicalRoot_,
                                       path.startsWith(u'/') ? path : canonicalRoot_ + u'/' + path);
}

// The order matters: the line numbers are proved to lie in the file before the span over them is
// built, and a quote too short to prove anything is refused before any search.
Check CitationCheck::verdict(const SourceRef& source) {
    const std::optional<QStringList>& read = lines(source.path);
    if (!read) return failed(Failure::Kind::notInCopy);
    const QStringList& all = *read;
    const qint64 count = all.size();
    if (source.from < 1 || source.to < source.from || source.to > count)
        return Check::failed(Failure::noSuchLines(count));
    if (source.to - source.from > maxLines - 1) return failed(Failure::Kind::tooWide);
    const QuoteText quote(QStringList{source.quote});
    if (!provesAnything(quote)) return failed(Failure::Kind::tooShort);
    const QuoteText cited(std::span<const QString>(all.constData() + (source.from - 1),
                                                   std::size_t(source.to - source.from + 1)));
    // The match counts lines from the start of the cited stretch, so kind() also gets the
    // zero-based file line where that stretch begins.
    if (const auto match = cited.firstRange(quote))
        return Check::passed(kind(cited.ranges(*match), qsizetype(source.from - 1), source.path, all));
    const QuoteText whole(all);
    if (const auto match = whole.firstRange(quote))
        return Check::failed(Failure::notAtLines(qint64(*whole.line(*match)) + 1));
    return failed(Failure::Kind::notInFile);
}

// The quote has to lie within a single block. Other blocks are searched only after the named one
// fails, to report the first that holds it.
Check CitationCheck::verdict(const QString& block, const QString& quote,
                             const std::vector<Block>& blocks) {
    const auto cited = std::find_if(blocks.begin(), blocks.end(),
                                    [&block](const Block& b) { return b.id == block; });
    if (cited == blocks.end()) return failed(Failure::Kind::noSuchBlock);
    const QuoteText quoted(QStringList{quote});
    if (!provesAnything(quoted)) return failed(Failure::Kind::tooShort);
    const auto holds = [&quoted](const Block& b) {
        return QuoteText(DocumentExport::text(b).split(u'\n')).firstRange(quoted).has_value();
    };
    if (holds(*cited)) return Check::passed(SourceRef::QuoteKind::doc);
    for (const Block& other : blocks)
        if (holds(other)) return Check::failed(Failure::notAtBlock(other.id));
    return failed(Failure::Kind::notInDocument);
}

// Indexing by source.from needs no bounds check here, because a passed verdict for the same path
// and lines has already made it. The number of places where the block stands is stored so that a
// later comparison can notice when one of several copies has gone.
std::optional<CitedFile> CitationCheck::cited(const SourceRef& source, const Check& check) {
    if (!check.passedKind()) return std::nullopt;
    const auto record = records_.find(source.path);
    if (record == records_.end()) return std::nullopt;
    const std::optional<QStringList>& all = lines(source.path);
    if (!all) return std::nullopt;
    const std::span<const QString> citedLines(all->constData() + (source.from - 1),
                                              std::size_t(source.to - source.from + 1));
    const CitationFreshness::CitedBlock block(citedLines);
    return CitedFile{record->second.record,
                     std::vector<QString>(citedLines.begin(), citedLines.end()),
                     qint64(block.starts(*all).size()), record->second.original};
}

// Failed reads are kept too, as an empty optional, so a file is tried once. The reference points
// into files_ and may dangle after another path is inserted: don't hold it across a call for a
// different file.
const std::optional<QStringList>& CitationCheck::lines(const QString& relative) {
    auto found = files_.find(relative);
    if (found != files_.end()) return *found;
    // Opened without links and read no further than the cap, like every cited file.
    std::optional<QStringList> read;
    const FileDescriptor open = CitedFolderFile{canonicalRoot_, relative}.open();
    if (open.isOpen())
        if (const std::optional<QByteArray> bytes = CitedFolderFile::read(open.get()))
            read = SourceLines::split(*bytes);
    return *files_.insert(relative, std::move(read));
}

SourceRef::QuoteKind CitationCheck::kind(const std::map<int, TextRange>& ranges,
                                         qsizetype firstLine, const QString& path,
                                         const QStringList& lines) {
    if (isDoc(path)) return SourceRef::QuoteKind::doc;
    auto map = comments_.find(path);
    if (map == comments_.end()) map = comments_.insert(path, CommentMap(path, lines));
    // One overlap is enough: a quote that covers both code and part of a comment counts as
    // comment.
    for (const auto& [line, range] : ranges)
        if (map->overlaps(firstLine + line, range)) return SourceRef::QuoteKind::comment;
    return SourceRef::QuoteKind::code;
}

// Under 4 placed characters never suffice and 8 always do. In between, the quote needs a space or
// a character outside Latin script: "int x" places 4 of its 5 characters and passes, while a lone
// Latin word of 7 letters fails.
bool CitationCheck::provesAnything(const QuoteText& quote) {
    const qint64 placed = std::count_if(quote.places.begin(), quote.places.end(),
                                        [](const auto& place) { return place.has_value(); });
    if (placed < minQuote) return false;
    if (placed >= 8) return true;
    if (placed < qint64(quote.characters.size())) return true; // a space: two words or more
    return std::any_of(quote.characters.begin(), quote.characters.end(), [](const QString& c) {
        return !isAscii(c) && !isLatin(c);
    });
}

// Either the extension or a parent folder decides, both in any letter case: "Docs/build.py" is a
// document. The file name itself is not taken as a folder, so a file called "docs" is not.
bool CitationCheck::isDoc(const QString& path) {
    static const QStringList extensions{"md", "markdown", "mdx", "txt", "rst", "adoc", "org"};
    const QString name = path.section(u'/', -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot >= 0 && extensions.contains(name.mid(dot + 1).toLower())) return true;
    QStringList folders = path.split(u'/');
    folders.removeLast();
    return std::any_of(folders.begin(), folders.end(), [](const QString& folder) {
        const QString lower = folder.toLower();
        return lower == u"docs" || lower == u"doc";
    });
}

} // namespace lumera
