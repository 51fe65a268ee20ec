// Files written by a real word processor (LibreOffice Writer converting the .html files beside
// them; tests/fixtures/import/office/make-fixtures remakes them). They carry the structures that
// hand-written parts can miss: style chains, abstract numbering, table properties, field-less
// hyperlinks and a notes part.
#include "Import/DocxImporter.h"
#include "Model/JsonCoding.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

QString officeFixture(const char* name) {
    return QStringLiteral(LUMERA_FIXTURES_DIR "/import/office/") + QString::fromUtf8(name);
}

// Each block as compact JSON without its id, so a failure shows the whole block.
std::vector<std::string> blocksOf(const Document& document) {
    std::vector<std::string> shown;
    for (const Block& block : document.blocks) {
        Json json = JsonCoding::encode(block);
        json.erase("id");
        shown.push_back(JsonCoding::compact(json));
    }
    return shown;
}

const Clock clock = [] { return Date(800'000'000); };

TEST(DocxMadeFilesTests, ReadsHeadingsListsTablesAndLinks) {
    const Document document = DOCXImporter::document(officeFixture("field-guide.docx"), clock);
    EXPECT_EQ(document.title, "Field Guide to Kites");
    const std::vector<std::string> expected{
        R"({"kind":{"heading":{"level":1}},"runs":[{"text":"Field Guide to Kites","marks":0}]})",
        R"({"kind":{"paragraph":{}},"runs":[{"text":"Kites are birds of prey that hunt over ","marks":0},{"text":"open country","marks":2},{"text":" and ","marks":0},{"text":"wetlands","marks":1},{"text":". See the ","marks":0},{"text":"survey page","marks":8,"url":"https://example.org/kites"},{"text":" for counts.","marks":0}]})",
        R"({"kind":{"heading":{"level":2}},"runs":[{"text":"Identification","marks":0}]})",
        R"({"kind":{"paragraph":{}},"runs":[{"text":"Look for these marks in flight:","marks":0}]})",
        R"({"kind":{"listItem":{"depth":0}},"runs":[{"text":"A forked tail that twists as the bird steers.","marks":0}]})",
        R"({"kind":{"listItem":{"depth":0}},"runs":[{"text":"Long, angled wings.","marks":0}]})",
        R"({"kind":{"listItem":{"depth":1}},"runs":[{"text":"Pale patches near the wing tips.","marks":0}]})",
        R"({"kind":{"listItem":{"depth":0}},"runs":[{"text":"Buoyant, slow flight.","marks":0}]})",
        R"({"kind":{"heading":{"level":2}},"runs":[{"text":"Steps for a count","marks":0}]})",
        R"({"kind":{"listItem":{"depth":0,"ordinal":1}},"runs":[{"text":"Choose a fixed point with a wide view.","marks":0}]})",
        R"({"kind":{"listItem":{"depth":0,"ordinal":2}},"runs":[{"text":"Count for exactly ten minutes.","marks":0}]})",
        R"({"kind":{"listItem":{"depth":0,"ordinal":3}},"runs":[{"text":"Record the weather.","marks":0}]})",
        R"({"kind":{"heading":{"level":3}},"runs":[{"text":"Recorded counts","marks":0}]})",
        R"({"kind":{"table":{"rows":[["Site","Species","Count"],["North marsh","Red kite","12"],["River bend","Black kite","7"]]}},"runs":[]})",
        // Writer's "Quotations" style holds no "quote" in its name, so it stays a paragraph.
        R"({"kind":{"paragraph":{}},"runs":[{"text":"The kite rides the wind as if it owned it.","marks":0}]})",
        R"({"kind":{"code":{}},"runs":[{"text":"count = sightings / minutes","marks":4}]})",
        // Writer raises and lowers these by position, not as superscripts; strike is not kept.
        R"({"kind":{"paragraph":{}},"runs":[{"text":"H2O and x2 appear in notes; old figure was wrong.","marks":0}]})",
    };
    EXPECT_EQ(blocksOf(document), expected);
}

TEST(DocxMadeFilesTests, FootnoteFollowsItsParagraph) {
    const Document document = DOCXImporter::document(officeFixture("notes.docx"), clock);
    // The core title counts only for a file that opens with a heading.
    EXPECT_EQ(document.title, "notes");
    const std::vector<std::string> expected{
        R"({"kind":{"paragraph":{}},"runs":[{"text":"Red kites returned to the valley in 1990. Numbers have grown since.","marks":0}]})",
        R"({"kind":{"quote":{}},"runs":[{"text":"Note: ","marks":2},{"text":"Reintroduced from Spain.","marks":0}]})",
        R"({"kind":{"paragraph":{}},"runs":[{"text":"Monospaced ","marks":0},{"text":"kite --count","marks":4},{"text":" text.","marks":0}]})",
    };
    EXPECT_EQ(blocksOf(document), expected);
}

} // namespace
} // namespace lumera
