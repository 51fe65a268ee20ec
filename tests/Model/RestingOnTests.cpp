#include "Model/RestingOn.h"

#include <gtest/gtest.h>

using namespace lumera;

namespace {

SourceRef passageOf(std::optional<QUuid> document) {
    return SourceRef::inPassage(SourceRef::Passage{"notes.md", document, std::nullopt, "b1"},
                                "quoted", SourceRef::Check::unchecked());
}

// A written page whose one claim cites passages of `cites`, written from `readFrom`.
Document page(std::vector<QUuid> cites, std::vector<QUuid> readFrom = {}) {
    Document made;
    made.id = QUuid::createUuid();
    made.source.kind = Source::Kind::research;
    Claim claim{"c1", Claim::Anchor::text("b1", 0, 4), false, {}};
    for (const QUuid& cited : cites)
        claim.sources.push_back(passageOf(cited));
    made.claims = std::vector<Claim>{claim};
    if (!readFrom.empty()) {
        made.generated = GeneratedPage{};
        made.generated->documents.emplace();
        for (const QUuid& read : readFrom)
            made.generated->documents->push_back({read, "Read"});
    }
    return made;
}

QSet<QUuid> ids(std::initializer_list<const Document*> documents) {
    QSet<QUuid> made;
    for (const Document* document : documents)
        made.insert(document->id);
    return made;
}

} // namespace

TEST(RestingOn, CitedDocumentsAndDocumentsBehind) {
    const QUuid x = QUuid::createUuid(), y = QUuid::createUuid(), z = QUuid::createUuid();
    EXPECT_TRUE(Document{}.citedDocuments().isEmpty());
    EXPECT_TRUE(Document{}.documentsBehind().isEmpty());

    // Sources without a passage, or with a passage that names no document, cite nothing.
    Document noDocument = page({}, {y, z});
    noDocument.claims->front().sources.push_back(passageOf(std::nullopt));
    noDocument.claims->front().sources.push_back(
        SourceRef::inFile("src/a.c", 1, 2, "x", SourceRef::Check::unchecked()));
    EXPECT_TRUE(noDocument.citedDocuments().isEmpty());
    EXPECT_EQ(noDocument.documentsBehind(), (QSet<QUuid>{y, z}));

    const Document both = page({x, x, y}, {y, z});
    EXPECT_EQ(both.citedDocuments(), (QSet<QUuid>{x, y}));
    EXPECT_EQ(both.documentsBehind(), (QSet<QUuid>{x, y, z}));
}

TEST(RestingOn, AChainOfPagesRestsOnItsEnd) {
    const QUuid x = QUuid::createUuid();
    const Document a = page({x});
    const Document b = page({a.id});
    const Document c = page({b.id});
    // Listed last-first, so that each pass finds one more link.
    const std::vector<Document> pages{c, b, a};
    EXPECT_EQ(restingOn(pages, {x}), ids({&a, &b, &c}));
    EXPECT_EQ(restingOn(pages, {b.id}), ids({&c}));
    EXPECT_TRUE(restingOn(pages, {QUuid::createUuid()}).isEmpty());
    EXPECT_TRUE(restingOn(pages, {}).isEmpty());
    EXPECT_TRUE(restingOn({}, {x}).isEmpty());
}

TEST(RestingOn, PagesReadFromADocumentRestOnItToo) {
    const QUuid x = QUuid::createUuid();
    const Document read = page({}, {x});
    const Document citing = page({read.id});
    EXPECT_EQ(restingOn({citing, read}, {x}), ids({&read, &citing}));
}

TEST(RestingOn, CyclesEndAndStayOutUnlessTheyReachTheSet) {
    const QUuid x = QUuid::createUuid();
    Document first = page({});
    Document second = page({first.id});
    first.claims->front().sources.push_back(passageOf(second.id));
    EXPECT_TRUE(restingOn({first, second}, {x}).isEmpty());

    // The same loop, once one of them cites the set, comes in whole.
    first.claims->front().sources.push_back(passageOf(x));
    EXPECT_EQ(restingOn({first, second}, {x}), ids({&first, &second}));

    // A member of the set is returned only when it is built on the set, itself included.
    Document self = page({});
    self.claims->front().sources.push_back(passageOf(self.id));
    const Document idle = page({QUuid::createUuid()});
    EXPECT_EQ(restingOn({self, idle}, {self.id, idle.id}), ids({&self}));
}
