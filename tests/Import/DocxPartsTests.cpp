/*
 * Checks the readers beneath the importer one at a time, mostly on XML given as strings instead of
 * whole .docx files. A typical test parses a snippet into an XmlPart, hands its root to a reader
 * such as Styles or Numbering, and compares the resulting tables and answers. The main part lookup
 * goes through an in-memory package instead, and the UTF-8 check works on plain bytes. Nodes from
 * pugixml are handles into their document, so each test keeps the XmlPart in a local while it uses
 * them.
 */
#include "Import/DocxParts.h"
#include "Import/DocxTestSupport.h"

#include <gtest/gtest.h>

namespace lumera {
namespace {

using namespace DOCXImporter;

// Throws on malformed XML, so a typo in a snippet cannot pass for missing content. The caller owns
// the returned tree. pugixml copies the text in load_string, so a temporary string may be passed.
XmlPart parse(const std::string& xml) {
    auto document = std::make_unique<pugi::xml_document>();
    if (!document->load_string(xml.c_str())) throw std::runtime_error("bad test XML");
    return document;
}

TEST(DocxPartsTests, MainPartComesFromTheOfficeDocumentRelationship) {
    const std::string type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    // An empty target leaves the Target attribute out altogether; it does not write an empty one.
    // The Id is the same for each relationship, so the lookup has to go by Type.
    auto rel = [&](const std::string& kind, const std::string& target) {
        return R"(<Relationship Id="r" Type=")" + type + kind + "\"" +
               (target.empty() ? "" : " Target=\"" + target + "\"") + "/>";
    };
    struct Case {
        const char* name;
        std::optional<std::string> rels;
        std::optional<QString> expected;
    };
    // The leading slash must go because the expected value is a package path without one. The
    // relationship kind is compared with case, unlike the element and attribute names in the
    // queries below. A relationship without a target is passed over and the next one is tried,
    // which gives main/doc.xml.
    const std::vector<Case> cases{
        {"leading slash", test::relsXml(rel("officeDocument", "/word/document.xml")),
         "word/document.xml"},
        {"no target falls through",
         test::relsXml(rel("officeDocument", "") + rel("officeDocument", "main/doc.xml")),
         "main/doc.xml"},
        {"lower-case d is no main part", test::relsXml(rel("officedocument", "x.xml")),
         std::nullopt},
        {"other relationships", test::relsXml(rel("core-properties", "docProps/core.xml")),
         std::nullopt},
        {"not XML", std::string("<Relationships"), std::nullopt},
        {"absent", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        test::Parts parts;
        // With no rels the package stays empty, so the last case covers a missing entry and the
        // one before it an entry that does not parse. Both must give nullopt and not throw.
        if (c.rels) parts.push_back({"_rels/.rels", *c.rels});
        EXPECT_EQ(mainPart(test::memory(parts)), c.expected) << c.name;
    }
}

TEST(DocxPartsTests, QueriesMatchLocalNamesWithoutCase) {
    // The prefix r is never declared here. That parses because pugixml treats a prefix as plain
    // characters of the name, which is why the helpers have to match local names themselves.
    const XmlPart part = parse(R"(<w:document xmlns:w="x"><W:Body><w:p w:VAL="1" r:id="r5"/>)"
                               R"(</W:Body></w:document>)");
    // The search starts at the document, two levels above the body, so first must look below
    // direct children. The last check of this test shows that child does not.
    const pugi::xml_node body = first(*part, "body");
    ASSERT_TRUE(body);
    const pugi::xml_node p = child(body, "P");
    ASSERT_TRUE(p);
    EXPECT_STREQ(attribute(p, "val"), "1");
    EXPECT_STREQ(attribute(p, "id"), "r5");
    // "d" is the tail of "r:id", so this fails if names are matched by their ending and not by the
    // whole local name. A missing attribute gives a null pointer, not an empty string.
    EXPECT_EQ(attribute(p, "d"), nullptr);
    EXPECT_FALSE(child(*part, "body")); // children only
}

// Strict UTF-8 passes as it is, wherever its multi-byte characters fall among long stretches
// of ASCII; a faulty sequence anywhere sends the part through decoding, which changes it.
TEST(DocxPartsTests, PartTextKeepsOnlyStrictUtf8AsItIs) {
    // The flag says whether the piece is strict UTF-8. Worked out, C0 AF would spell U+002F in two
    // bytes where one is enough, ED A0 80 is U+D800, and F4 90 80 80 is U+110000, one past the
    // last code point.
    const std::vector<std::pair<const char*, bool>> pieces{
        {"\xC3\xA9", true},          {"\xE2\x82\xAC", true}, {"\xF0\x9F\x98\x80", true},
        {"\xC0\xAF", false},         // overlong
        {"\xED\xA0\x80", false},     // a surrogate
        {"\xF4\x90\x80\x80", false}, // past U+10FFFF
        {"\x80", false},              // a continuation alone
        {"\xE2\x82", false},          // cut short
    };
    for (const auto& [piece, sound] : pieces)
        for (int before = 0; before < 70; before += 3) {
            // Steps of 3 put the piece at every offset within a 16-byte block, so a check that
            // skips ASCII in blocks is tried at each alignment. With before at 0 the piece stands
            // alone, so the cut-short one also meets the end of the input; at 42 it has two
            // letters after it.
            const QByteArray bytes =
                QByteArray(before, 'a') + piece + QByteArray(before % 40, 'b');
            const std::optional<QByteArray> text = OfficePackage::utf8Text(bytes);
            // An empty optional compares unequal to any bytes, so for a faulty piece both a
            // changed text and no text satisfy this check.
            EXPECT_EQ(text == bytes, sound) << QByteArray(piece).toHex().constData() << " after "
                                            << before;
        }
}

TEST(DocxPartsTests, HalfPointsAndIntegers) {
    struct Case {
        const char* value;
        std::optional<double> points;
    };
    // The value is halved: 21 gives 10.5, and 2e1 is read as 20 and gives 10. The whole string
    // must be a finite number, so a space on either side or nan gives nothing.
    const std::vector<Case> cases{
        {"24", 12},  {"21", 10.5},        {" 24", std::nullopt}, {"24 ", std::nullopt},
        {"2e1", 10}, {"x", std::nullopt}, {"", std::nullopt},    {"nan", std::nullopt}};
    for (const Case& c : cases) {
        const XmlPart part =
            parse(std::string(R"(<w:rPr><w:sz w:val=")") + c.value + "\"/></w:rPr>");
        EXPECT_EQ(halfPoints(part->document_element()), c.points) << c.value;
    }
    // A sign is accepted, but a fraction or a leading space is not. Null must be accepted because
    // attribute returns it for a missing attribute.
    EXPECT_EQ(integer("+3"), 3);
    EXPECT_EQ(integer("-2"), -2);
    EXPECT_EQ(integer("1.5"), std::nullopt);
    EXPECT_EQ(integer(" 1"), std::nullopt);
    EXPECT_EQ(integer(nullptr), std::nullopt);
}

TEST(DocxPartsTests, StylesReadTheirProperties) {
    const XmlPart part = parse(test::stylesXml(
        R"(<w:style w:styleId="Off"><w:name w:val="Off Style"/><w:rPr><w:b w:val="0"/><w:i w:val="FALSE"/></w:rPr></w:style>)"
        R"(<w:style w:styleId="On"><w:basedOn w:val="Off"/><w:rPr><w:b/><w:i w:val="1"/><w:sz w:val="21"/><w:rFonts w:hAnsi="Courier New"/></w:rPr></w:style>)"
        R"(<w:style w:styleId="Head"><w:name/><w:pPr><w:outlineLvl w:val="x"/><w:numPr><w:numId w:val="4"/><w:ilvl w:val="y"/></w:numPr></w:pPr><w:rPr><w:b w:val="none"/><w:rFonts w:ascii="Georgia" w:hAnsi="Consolas"/></w:rPr></w:style>)"
        R"(<w:style w:styleId="Out"><w:pPr><w:outlineLvl w:val="+2"/><w:numPr><w:ilvl w:val="1"/></w:numPr></w:pPr></w:style>)"
        R"(<w:style><w:name w:val="no id"/></w:style>)"));
    const Styles styles(*part);
    // Five styles are listed, but the last has no styleId and so cannot be looked up.
    EXPECT_EQ(styles.byID.size(), 4u);
    const Style& off = styles.byID.at("Off");
    EXPECT_EQ(off.name, "off style");
    // Bold and italic have three states: true, false and not set. An element without a value means
    // true, while 0, FALSE and none mean false. Without the element the property stays nullopt, as
    // with the italic of Head, so "off" can be told from "says nothing".
    EXPECT_EQ(off.bold, false);
    EXPECT_EQ(off.italic, false);
    const Style& on = styles.byID.at("On");
    EXPECT_EQ(on.name, "on");
    // Names are lowered for matching, but ids keep their case, because basedOn has to find its key
    // in byID.
    EXPECT_EQ(on.basedOn, "Off");
    EXPECT_EQ(on.bold, true);
    EXPECT_EQ(on.italic, true);
    EXPECT_EQ(on.size, 10.5);
    EXPECT_EQ(on.font, "Courier New");
    const Style& head = styles.byID.at("Head");
    EXPECT_EQ(head.name, "head"); // a name without "val" falls back to the id
    EXPECT_EQ(head.outline, std::nullopt);
    // An unreadable level falls back to 0 as long as numId is there. Out has the reverse, a level
    // without numId, and gets no numbering at all.
    EXPECT_EQ(head.numbering, (Style::Numbering{"4", 0}));
    EXPECT_EQ(head.bold, false);
    EXPECT_EQ(head.italic, std::nullopt);
    // The ascii font wins over hAnsi when both are given; On has just hAnsi and takes it.
    EXPECT_EQ(head.font, "Georgia");
    const Style& out = styles.byID.at("Out");
    EXPECT_EQ(out.outline, 2);
    EXPECT_EQ(out.numbering, std::nullopt);
    EXPECT_EQ(out.bold, std::nullopt);
}

TEST(DocxPartsTests, StyleChainsAndPredicates) {
    const XmlPart part = parse(test::stylesXml(
        R"(<w:style w:styleId="Loop"><w:name w:val="Loop"/><w:basedOn w:val="Loop"/></w:style>)"
        R"(<w:style w:styleId="H1"><w:name w:val="Heading 1"/></w:style>)"
        R"(<w:style w:styleId="H1b"><w:name w:val="Heading1"/></w:style>)"
        R"(<w:style w:styleId="H1c"><w:name w:val="heading  1"/></w:style>)"
        R"(<w:style w:styleId="H9"><w:name w:val="Heading 9"/></w:style>)"
        R"(<w:style w:styleId="H0"><w:name w:val="Heading 0"/></w:style>)"
        R"(<w:style w:styleId="H10"><w:name w:val="Heading 10"/><w:pPr><w:outlineLvl w:val="7"/></w:pPr></w:style>)"
        R"(<w:style w:styleId="HArabic"><w:name w:val="Heading ٣"/><w:basedOn w:val="H1"/></w:style>)"
        R"(<w:style w:styleId="Title"><w:name w:val="Title"/></w:style>)"
        R"(<w:style w:styleId="Sub"><w:name w:val="My Sub"/><w:basedOn w:val="Title"/></w:style>)"
        R"(<w:style w:styleId="O9"><w:name w:val="x"/><w:pPr><w:outlineLvl w:val="9"/></w:pPr></w:style>)"
        R"(<w:style w:styleId="Neg"><w:name w:val="y"/><w:pPr><w:outlineLvl w:val="-1"/></w:pPr></w:style>)"
        R"(<w:style w:styleId="Q"><w:name w:val="Intense Quote"/></w:style>)"
        R"(<w:style w:styleId="BT"><w:name w:val="Block Text"/></w:style>)"
        R"(<w:style w:styleId="Src"><w:name w:val="Source Listing"/></w:style>)"
        R"(<w:style w:styleId="Mono"><w:name w:val="Plain"/><w:rPr><w:rFonts w:ascii="Source Code Pro"/></w:rPr></w:style>)"
        R"(<w:style w:styleId="OnMono"><w:name w:val="Other"/><w:basedOn w:val="Mono"/></w:style>)"));
    const Styles styles(*part);
    // Loop is based on itself, so the walk would never end without a limit. It stops at 12
    // entries, which here all stand for the same style.
    EXPECT_EQ(styles.chain(QString("Loop")).size(), 12u);
    EXPECT_TRUE(styles.chain(QString("Missing")).empty());
    EXPECT_TRUE(styles.chain(std::nullopt).empty());
    struct Case {
        const char* id;
        std::optional<int> level;
    };
    // Numbers are held within 1 to 6: Heading 9 becomes 6 and Heading 0 becomes 1. Sub gets its
    // level from its base, Title. HArabic gets none although its base H1 has level 1, so a heading
    // name with a digit outside ASCII ends the search. Outline values 9 and -1 give no level and
    // are not clamped.
    const std::vector<Case> levels{{"H1", 1},
                                   {"H1b", 1},
                                   {"H1c", 1},
                                   {"H9", 6},
                                   {"H0", 1},
                                   {"H10", 6},
                                   {"HArabic", std::nullopt},
                                   {"Title", 1},
                                   {"Sub", 1},
                                   {"O9", std::nullopt},
                                   {"Neg", std::nullopt},
                                   {"Loop", std::nullopt}};
    for (const Case& c : levels)
        EXPECT_EQ(styles.headingLevel(QString(c.id)), c.level) << c.id;
    EXPECT_TRUE(styles.isQuote(QString("Q")));
    EXPECT_TRUE(styles.isQuote(QString("BT")));
    EXPECT_FALSE(styles.isQuote(QString("H1")));
    EXPECT_TRUE(styles.isCode(QString("Src")));
    // Neither the name nor the font of OnMono itself says code; the monospaced font comes from its
    // base, Mono. Src passes by its name alone.
    EXPECT_TRUE(styles.isCode(QString("OnMono")));
    EXPECT_FALSE(styles.isCode(QString("Title")));
}

// Answers are remembered per id: asking in any order, and asking a copy, gives each id's own.
TEST(DocxPartsTests, StyleAnswersStayWithTheirIds) {
    const XmlPart part = parse(test::stylesXml(
        R"(<w:style w:styleId="A"><w:name w:val="Heading 2"/></w:style>)"
        R"(<w:style w:styleId="B"><w:name w:val="Quote"/><w:basedOn w:val="A"/></w:style>)"
        R"(<w:style w:styleId="C"><w:name w:val="Code"/></w:style>)"));
    Styles styles(*part);
    // Repeats and an unknown id are mixed in, so an answer stored under the wrong id, or a stale
    // one returned for Missing, changes a length.
    const std::vector<std::pair<const char*, std::size_t>> asked{
        {"A", 1}, {"B", 2}, {"A", 1}, {"C", 1}, {"B", 2}, {"Missing", 0}, {"B", 2}, {"C", 1}};
    for (const auto& [id, length] : asked) {
        const auto& chain = styles.chain(QString(id));
        ASSERT_EQ(chain.size(), length) << id;
        // The chain of Missing is empty, and calling front on an empty container is undefined.
        if (length) {
            EXPECT_EQ(chain.front(), &styles.byID.at(QString(id))) << id;
        }
    }
    // B has two roles: its own name makes it a quote, and its base A gives it level 2. Properties
    // pass from base to derived style only, so A is not a quote.
    EXPECT_EQ(styles.headingLevel(QString("B")), 2);
    EXPECT_TRUE(styles.isQuote(QString("B")));
    EXPECT_FALSE(styles.isQuote(QString("A")));
    EXPECT_TRUE(styles.isCode(QString("C")));

    // Chains hold pointers into byID, and the chain of B has already been remembered by now. If
    // the copy took over those pointers, they would lead into the map of the original and dangle
    // once it is gone. Front is the style itself and back its furthest base.
    const Styles copy = styles;
    EXPECT_EQ(copy.chain(QString("B")).front(), &copy.byID.at(QString("B")));
    EXPECT_EQ(copy.chain(QString("B")).back(), &copy.byID.at(QString("A")));
}

TEST(DocxPartsTests, NumberingLevelsAndInstances) {
    const XmlPart part =
        parse(test::numberingXml(R"(<w:num w:numId="9"><w:abstractNumId w:val="1"/></w:num>)"
                                 R"(<w:abstractNum w:abstractNumId="1">)"
                                 R"(<w:lvl w:ilvl="0"><w:numFmt w:val="bullet"/></w:lvl>)"
                                 R"(<w:lvl w:ilvl="1"><w:numFmt w:val="lowerRoman"/></w:lvl>)"
                                 R"(<w:lvl w:ilvl="2"><w:numFmt w:val="none"/></w:lvl>)"
                                 R"(<w:lvl w:ilvl="3"/>)"
                                 R"(<w:lvl w:ilvl="4"><w:numFmt w:val="Bullet"/></w:lvl>)"
                                 R"(</w:abstractNum>)"
                                 R"(<w:num w:numId="1"><w:abstractNumId w:val="1"/></w:num>)"
                                 R"(<w:num w:numId="2"><w:abstractNumId w:val="7"/></w:num>)"
                                 R"(<w:num><w:abstractNumId w:val="1"/></w:num>)"
                                 R"(<w:num w:numId="3"/>)"));
    const Numbering numbering(*part);
    // Of the five instances, the one without numId and number 3, which names no abstract
    // numbering, are dropped.
    EXPECT_EQ(numbering.counts.size(), 3u);
    // The flag says whether a level counts. Only the exact words bullet and none turn it off:
    // level 3 has no format and still counts, and so does level 4, because "Bullet" differs in
    // case.
    EXPECT_EQ(numbering.counts.at("1"),
              (std::map<int, bool>{{0, false}, {1, true}, {2, false}, {3, true}, {4, true}}));
    EXPECT_TRUE(numbering.counts.at("9").empty()); // listed before its abstract numbering
    EXPECT_TRUE(numbering.counts.at("2").empty());
}

TEST(DocxPartsTests, RelationshipsAndNotes) {
    const XmlPart rels = parse(test::relsXml(
        R"(<Relationship Id="rId5" Type="h" Target="https://example.test/a?b=1" TargetMode="External"/>)"
        R"(<Relationship Id="rId6" Target="media/image1.png"/><Relationship Target="x"/>)"));
    // Both external and internal targets are kept, whatever the TargetMode. The relationship
    // without an Id is left out, as nothing could refer to it.
    const auto links = relationships(*rels);
    EXPECT_EQ(links, (std::unordered_map<QString, QString>{{"rId5", "https://example.test/a?b=1"},
                                                           {"rId6", "media/image1.png"}}));

    const XmlPart notesPart = parse(test::notesXml(
        "footnote",
        R"(<w:footnote w:type="continuationSeparator" w:id="0"><w:p><w:r><w:t>cont</w:t></w:r></w:p></w:footnote>)"
        R"(<w:footnote w:id="1"><w:p><w:r><w:t>Split</w:t></w:r><w:r><w:t xml:space="preserve"> over</w:t></w:r></w:p><w:p><w:r><w:t>runs</w:t></w:r></w:p></w:footnote>)"
        R"(<w:footnote w:id="2" w:type="normal"><w:p><w:r><w:t>  </w:t></w:r></w:p></w:footnote>)"
        R"(<w:footnote w:id="3" w:type="normal"><w:p><w:r><w:t>Three</w:t></w:r></w:p></w:footnote>)"
        R"(<w:endnote w:id="4"><w:p><w:r><w:t>wrong kind</w:t></w:r></w:p></w:endnote>)"));
    // Texts are joined with nothing between runs or paragraphs, so "Split", " over" and "runs"
    // give "Split overruns". Note 0 is dropped for its separator type, 2 because it is blank, and
    // 4 because it is an endnote. A type of normal is treated like no type.
    EXPECT_EQ(notes(*notesPart, "footnote"),
              (std::unordered_map<QString, QString>{{"1", "Split overruns"}, {"3", "Three"}}));
    // A null pugixml node has no children, so asking for its notes gives an empty map and no
    // error.
    EXPECT_TRUE(notes(pugi::xml_node(), "footnote").empty());
}

TEST(DocxPartsTests, MonospacedFonts) {
    // FIXEDSYS shows that case is ignored. Lucida Console passes while Lucida Sans fails below, so
    // the family name alone must not decide.
    for (const char* font : {"Source Code Pro", "Courier New", "Consolas", "JetBrains Mono",
                             "Lucida Console", "FIXEDSYS"})
        EXPECT_TRUE(isMonospaced(font)) << font;
    for (const char* font : {"Georgia", "Calibri", "Lucida Sans", ""})
        EXPECT_FALSE(isMonospaced(font)) << font;
}

} // namespace
} // namespace lumera
