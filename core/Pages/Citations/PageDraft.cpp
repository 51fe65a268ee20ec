/*
 * Turns a writer's draft into a document in one pass over its sections, numbering blocks and
 * claims as they are appended. blocks(), claims() and document() all go through assemble(), so one
 * draft gives the same ids from each of them. DraftBlock::sentences() runs earlier, when a block
 * is built from loose sentences, and sets the claim offsets that assemble() copies unchanged.
 * document() then lays a reading plan over the finished blocks and ties takeaways to sentences of
 * that plan.
 */
#include "Pages/Citations/PageDraft.h"

#include "Model/Marks.h"
#include "Model/Salience.h"
#include "Reading/ReadingPlan.h"

namespace lumera {

namespace {

// A claim's takeaway with the spot it came from, held until a plan exists and the spot can be
// exchanged for a sentence id. `block` counts from 0, so block "b4" is 3 here.
struct Takeaway {
    QString text;
    std::size_t block = 0;
    qint64 start = 0;
};

struct Assembled {
    std::vector<Block> blocks;
    std::vector<Claim> claims;
    std::vector<Takeaway> takeaways;
};

Assembled assemble(const std::vector<PageDraft::Section>& sections) {
    Assembled page;
    // Returns the id as a copy, so it stays valid when page.blocks grows.
    const auto addBlock = [&page](Block::Kind kind, std::vector<Run> runs) {
        Block block;
        block.id = QStringLiteral("b%1").arg(page.blocks.size() + 1);
        block.kind = std::move(kind);
        block.runs = std::move(runs);
        page.blocks.push_back(std::move(block));
        return page.blocks.back().id;
    };
    for (const PageDraft::Section& section : sections) {
        // The heading uses up a number too: a section with two blocks takes b1 to b3, and the next
        // heading is b4.
        addBlock(Block::Kind::heading(2), {Run{section.heading, Marks(), std::nullopt}});
        for (const PageDraft::DraftBlock& draft : section.blocks) {
            const QString id = addBlock(draft.kind, draft.runs);
            for (const PageDraft::DraftClaim& claim : draft.claims) {
                const auto* text = std::get_if<PageDraft::DraftClaim::Anchor::Text>(&claim.anchor.value);
                const Claim::Anchor anchor =
                    text ? Claim::Anchor::text(id, text->start, text->length)
                         : Claim::Anchor::row(
                               id, std::get<PageDraft::DraftClaim::Anchor::Row>(claim.anchor.value).row);
                page.claims.push_back(Claim{QStringLiteral("c%1").arg(page.claims.size() + 1),
                                            anchor, claim.isInference, claim.sources});
                // Only text anchors have the start offset that document() needs to find a
                // sentence; a takeaway on a row claim is not carried over. The block just added is
                // the last one, hence size() - 1.
                if (text && claim.takeaway)
                    page.takeaways.push_back({*claim.takeaway, page.blocks.size() - 1, text->start});
            }
        }
    }
    return page;
}

// Line feeds become spaces, "**" goes, and spaces and tabs are trimmed.
QString cleaned(QString text) {
    text.replace(u'\n', u' ');
    text.remove(QStringLiteral("**"));
    qsizetype start = 0, end = text.size();
    const auto blank = [&text](qsizetype i) { return text[i] == u' ' || text[i] == u'\t'; };
    while (start < end && blank(start))
        ++start;
    while (end > start && blank(end - 1))
        --end;
    return text.mid(start, end - start);
}

} // namespace

std::optional<PageDraft::DraftBlock>
PageDraft::DraftBlock::sentences(const Block::Kind& kind, const std::vector<Sentence>& sentences) {
    DraftBlock block{kind, {}, {}};
    qint64 offset = 0;
    for (const Sentence& sentence : sentences) {
        // Splitting at backticks leaves code at the odd indexes: "use `x` now" gives "use ", "x"
        // and " now", and only "x" gets the code mark.
        const QStringList pieces = cleaned(sentence.text).split(u'`');
        qint64 length = 0;
        for (const QString& piece : pieces)
            length += piece.size();
        // Skipped before the joining space is added, so an empty sentence leaves neither a double
        // space nor a claim.
        if (length == 0) continue;
        // The joining space belongs to no claim. "Hi." and "Yes." get the anchors (0, 3) and (4,
        // 4).
        if (offset > 0) {
            block.runs.push_back(Run{QStringLiteral(" "), Marks(), std::nullopt});
            offset += 1;
        }
        for (qsizetype i = 0; i < pieces.size(); ++i)
            if (!pieces[i].isEmpty())
                block.runs.push_back(Run{pieces[i], i % 2 == 1 ? Marks::code : Marks(), std::nullopt});
        block.claims.push_back(DraftClaim{DraftClaim::Anchor::text(offset, length),
                                          sentence.isInference, sentence.sources,
                                          sentence.takeaway});
        offset += length;
    }
    if (block.runs.empty()) return std::nullopt;
    return block;
}

std::vector<Block> PageDraft::blocks() const { return assemble(sections).blocks; }

std::vector<Claim> PageDraft::claims() const { return assemble(sections).claims; }

Document PageDraft::document(const QUuid& id, const QString& title, Date createdAt,
                             const std::optional<QString>& app, const QString& model,
                             const GeneratedPage& generated) const {
    Assembled page = assemble(sections);
    Document document;
    document.id = id;
    document.title = title;
    document.source.kind = Source::Kind::research;
    document.source.app = app;
    document.createdAt = createdAt;
    document.blocks = std::move(page.blocks);
    document.generated = generated;
    document.claims = std::move(page.claims);

    ReadingPlan::Options options;
    options.target = 600;
    options.min = 150;
    options.max = 900;
    // The plan is built from the document, so the blocks must be in place by now; the salience
    // follows because its evidence ids come from the plan.
    const ReadingPlan plan(document, options, true);
    std::vector<Salience::Takeaway> takeaways;
    for (const Takeaway& takeaway : page.takeaways) {
        const ReadingPlan::Sentence* evidence = nullptr;
        for (const ReadingPlan::Sentence& sentence : plan.sentences) {
            if (sentence.block != int(takeaway.block)) continue;
            // The block's first sentence stands in when no sentence range contains the claim's
            // start.
            if (!evidence) evidence = &sentence;
            if (sentence.range.location <= takeaway.start && takeaway.start < sentence.range.end()) {
                evidence = &sentence;
                break;
            }
        }
        if (evidence) takeaways.push_back({takeaway.text, evidence->id()});
    }
    Salience salience;
    salience.gist = gist;
    salience.takeaways = std::move(takeaways);
    salience.model = model;
    salience.contentHash = Salience::contentHashOf(plan);
    document.salience = std::move(salience);
    return document;
}

} // namespace lumera
