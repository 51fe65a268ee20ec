/*
 * Builds a document from an answer's sentences and their citations. `page` drafts each sentence,
 * resolving its citations through `sourceOf` and gathering the cited documents on the way, then
 * lays out two sections and turns the draft into a document with a record of how it was made.
 * Nothing is kept between calls.
 */
#include "Quiz/AnswerPage.h"

#include "Model/Graphemes.h"
#include "Model/Marks.h"
#include "Pages/Citations/PageDraft.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace lumera::AnswerPage {

namespace {

constexpr qsizetype titleLength = 80;

// A source from `fileSource` wins, and `blockID` is then not asked. When no block is found the
// citation still yields a source, with an empty block id and a failed check, so its quote is kept.
SourceRef sourceOf(const Citation& citation,
                   const std::function<std::optional<SourceRef>(const Citation&)>& fileSource,
                   const std::function<std::optional<QString>(const Citation&)>& blockID) {
    if (std::optional<SourceRef> given = fileSource(citation)) return std::move(*given);
    const std::optional<QString> block = blockID(citation);
    return SourceRef::inPassage(
        SourceRef::Passage{citation.title, citation.document, citation.title, block.value_or(QString())},
        citation.quote,
        block ? SourceRef::Check::passed(SourceRef::QuoteKind::doc)
              : SourceRef::Check::failed(SourceRef::Failure{SourceRef::Failure::Kind::noSuchBlock}));
}

Run plain(QString text) { return Run{std::move(text), Marks(), std::nullopt}; }

} // namespace

QString title(const QString& question) {
    const QString trimmed = question.trimmed();
    const std::vector<qsizetype> bounds = Graphemes::bounds(trimmed);
    // The bounds include both ends, so 81 characters give 82 of them; the count is then 81, and
    // the room ends at bounds[79], after 79 characters, leaving one for the "…". The signed cast
    // keeps an empty list from wrapping round.
    if (qsizetype(bounds.size()) - 1 <= titleLength) return trimmed;
    // Cut after the last word that ends within the room, so no word is left half written;
    // a first word longer than the room is cut where the room ends.
    const qsizetype room = bounds[std::size_t(titleLength - 1)];
    qsizetype cut = 0;
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, trimmed);
    // Only a boundary that ends a word moves the cut, so spaces after the last word that fits are
    // left off.
    for (qsizetype at = words.toNextBoundary(); at >= 0 && at <= room; at = words.toNextBoundary())
        if (words.boundaryReasons() & QTextBoundaryFinder::EndOfItem) cut = at;
    return trimmed.left(cut > 0 ? cut : room) + u'…';
}

Document page(const std::vector<Sentence>& reply, const QString& typed, const QString& sentence,
              const QString& from, const QUuid& parentID, const QString& provider,
              const QString& model, Date at,
              const std::function<std::optional<SourceRef>(const Citation&)>& fileSource,
              const std::function<std::optional<QString>(const Citation&)>& blockID) {
    std::vector<PageDraft::DraftBlock::Sentence> drafted;
    // The parent comes first even when nothing cites it. Others follow in the order first cited,
    // once each by id, under the title of that first citation.
    std::vector<GeneratedPage::DocumentRead> read{{parentID, from}};
    for (const Sentence& said : reply) {
        PageDraft::DraftBlock::Sentence draft{said.text, false, {}, std::nullopt};
        for (const Citation& citation : said.citations) {
            draft.sources.push_back(sourceOf(citation, fileSource, blockID));
            const bool listed = std::any_of(read.begin(), read.end(), [&](const auto& document) {
                return document.id == citation.document;
            });
            if (!listed) read.push_back({citation.document, citation.title});
        }
        drafted.push_back(std::move(draft));
    }

    PageDraft draft;
    PageDraft::Section answer{QStringLiteral("The answer"), QStringLiteral("answer"), {}};
    // When no block comes back, the answer section is still added, without blocks.
    if (auto block = PageDraft::DraftBlock::sentences(Block::Kind::paragraph(), drafted))
        answer.blocks.push_back(std::move(*block));
    PageDraft::Section asked{QStringLiteral("Asked from"), QStringLiteral("from"),
                             {{Block::Kind::quote(), {plain(sentence.trimmed())}, {}},
                              {Block::Kind::paragraph(), {plain(from)}, {}}}};
    draft.sections = {std::move(answer), std::move(asked)};

    GeneratedPage generated;
    // Kept as typed and at full length, while the title is trimmed and may be cut.
    generated.question = typed;
    generated.documents = std::move(read);
    generated.provider = provider;
    generated.model = model;
    generated.format = answerFormat;
    generated.startedAt = at;
    return draft.document(QUuid::createUuid(), title(typed), at, provider, model, generated);
}

} // namespace lumera::AnswerPage
