// Papers and a report as groff and pdfTeX set them (tests/fixtures/pdf/typeset): two columns
// with narrow gutters, running heads and feet, numbered headings, lists, tables over one or
// both columns, and a code display. Each body paragraph is known word for word, so a lost,
// doubled or misplaced line shows.

#include "Import/PDF/PDFDocument.h"
#include "Import/PDF/PDFImporter.h"
#include "PDFTestDocuments.h"
#include "PDFTestLines.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace lumera;
using namespace lumera::PDFTest;

namespace {

const QStringList typesetPlaces{"Ashcombe", "Brindle",  "Carrow",     "Dunmere",   "Elsworth",     "Fallowby",
                                "Garnock",  "Holloway", "Ivelet",     "Jesmond",   "Kettlewell",   "Lathom",
                                "Marrick",  "Netherby", "Orchardleigh", "Penhallow", "Quarrendon", "Rosedale",
                                "Saltwick", "Thornaby", "Ulverstone", "Varley",    "Westerdale",   "Yarrowby"};

const QStringList typesetSentences{
    "the survey team walked the lower shore at the first spring tide of the month",
    "each quadrant was counted twice and the two counts were kept apart",
    "barnacles crowded the upper rocks while the weed held the wetter ground below",
    "the water stood colder in the pools that the sun reached late in the day",
    "a second visit found the same limpets in the same scars on the stone",
    "the notes record the wind and the swell beside every count",
    "where the sand moved between visits the counts fell by a third",
    "the volunteers learned the keys in one afternoon and kept them all season",
};

// The paragraph the fixture script wrote for place `index`.
QString typesetParagraph(int index, int sentences) {
    QString text = typesetPlaces[index % typesetPlaces.size()] + ":";
    for (int n = 0; n < sentences; ++n) {
        QString sentence = typesetSentences[(index * 3 + n) % typesetSentences.size()];
        sentence[0] = sentence[0].toUpper();
        text += " " + sentence + ".";
    }
    return text;
}

// The four-column table every paper carries, one row a line, its cells apart.
const QString typesetTable = "table: Site|Rock|Weed|Pools/North|14|22|9/Harbour|31|8|12/Point|5|17|40";

struct TypesetCase {
    const char* file;
    QString title;
    int places;
    int sentences;
    QStringList headings;
    QStringList lists;
    QStringList furniture; // running heads, feet and page numbers that must be gone
};

} // namespace

TEST(PDFTypesetTests, ReadingOrderHeadingsTablesAndFurniture) {
    const QStringList bullets{"li0: bare rock above the weed line", "li0: weed beds in the middle shore",
                              "li0: pools left by the falling tide"};
    const std::vector<TypesetCase> cases{
        // No title in its information: the file's name, though a heading stands above the text.
        {"groff-paper.pdf", "groff-paper", 20, 4,
         {"h1: Counting the Lower Shore", "h2: 1. Introduction", "h2: 2. Methods", "h3: 2.1. Counting by hand",
          "h2: 3. Results", "h2: 4. Discussion"},
         bullets, {"Shore Survey", "Page 2", "Draft for the field group"}},
        {"groff-report.pdf", "groff-report", 24, 6,
         {"h1: 1. Scope", "h2: 1.1. Scope in detail", "h1: 2. Sites", "h2: 2.1. Sites in detail", "h1: 3. Counts",
          "h2: 3.1. Counts in detail", "h1: 4. Findings", "h2: 4.1. Findings in detail"},
         QStringList{"li0: each holds rock, weed and pools", "li0: each is reached on foot at low water",
                     "li0: each was counted in earlier years", "li0.1: Mark the quadrant corners",
                     "li0.2: Count every animal twice", "li0.3: Write both counts down"},
         {"Harbour Survey Report", "Page", "Estuary Field Group", "Spring season"}},
        {"latex-paper.pdf", "Tides of the Outer Banks", 21, 4,
         {"h1: Tides of the Outer Banks", "h3: The Estuary Field Group", "h2: 1 Introduction", "h2: 2 Methods",
          "h3: 2.1 Counting by hand", "h2: 3 Results", "h2: 4 Discussion"},
         bullets, {}},
    };
    for (const TypesetCase& c : cases) {
        SCOPED_TRACE(c.file);
        const auto read = PDFImporter::read(fixtures + "typeset/" + c.file, false);
        ASSERT_TRUE(std::holds_alternative<PDFImporter::FileContent>(read));
        const PDFImporter::FileContent& content = std::get<PDFImporter::FileContent>(read);
        EXPECT_EQ(content.title.value_or(QFileInfo(c.file).completeBaseName()), c.title);
        const QStringList blocks = described(content.blocks);
        const QString all = blocks.join('\n');

        QStringList paragraphs, expected, headings, lists;
        for (int i = 0; i < c.places; ++i)
            expected.append("p: " + typesetParagraph(i, c.sentences));
        for (const QString& block : blocks) {
            if (block.startsWith("h")) headings.append(block);
            if (block.startsWith("li")) lists.append(block);
            for (const QString& place : typesetPlaces)
                if (block.contains(place + ":")) paragraphs.append(block);
        }
        EXPECT_EQ(paragraphs, expected) << all.toStdString();
        EXPECT_EQ(headings, c.headings) << all.toStdString();
        EXPECT_EQ(lists, c.lists) << all.toStdString();
        EXPECT_EQ(blocks.count(typesetTable), 1) << all.toStdString();
        EXPECT_TRUE(all.contains("code: count = 0\nfor q in quadrants:\n    count += q.animals") ||
                    all.contains("code: total = sum(q.animals\n            for q in quadrants)"))
            << all.toStdString();
        for (const QString& gone : c.furniture)
            EXPECT_FALSE(all.contains(gone)) << gone.toStdString();
        for (const QString& block : blocks) // page numbers as blocks of their own
            EXPECT_FALSE(QRegularExpression("^p: \\d+$").match(block).hasMatch()) << block.toStdString();
    }
}

TEST(PDFTypesetTests, TitleFromXmpMetadataWhenTheInformationHasNone) {
    const auto read = PDFImporter::read(fixtures + "typeset/xmp-title.pdf", false);
    ASSERT_TRUE(std::holds_alternative<PDFImporter::FileContent>(read));
    EXPECT_EQ(std::get<PDFImporter::FileContent>(read).title, QString("Salt Marsh Notes"));

    struct Case {
        const char* name;
        const char* xmp;
        const char* title;
    };
    const char* head = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">"
                       "<rdf:Description xmlns:dc=\"http://purl.org/dc/elements/1.1/\">";
    const std::vector<Case> cases{
        {"the first entry, white space closed", "<dc:title><rdf:Alt><rdf:li> Salt\n Marsh </rdf:li><rdf:li>Other</rdf:li></rdf:Alt></dc:title>",
         "Salt Marsh"},
        {"entities read", "<dc:title><rdf:Alt><rdf:li>Tides &amp; Pools</rdf:li></rdf:Alt></dc:title>", "Tides & Pools"},
        {"a title of another vocabulary", "<other:title xmlns:other=\"urn:other\"><rdf:li>No</rdf:li></other:title>", ""},
        {"no title", "<dc:creator><rdf:Seq><rdf:li>Someone</rdf:li></rdf:Seq></dc:creator>", ""},
        {"broken markup", "<dc:title><rdf:Alt><rdf:li", ""},
    };
    for (const Case& c : cases) {
        const QByteArray xmp = QByteArray(head) + c.xmp + "</rdf:Description></rdf:RDF></x:xmpmeta>";
        EXPECT_EQ(PDFDocument::xmpTitle(xmp), QString::fromUtf8(c.title)) << c.name;
    }
    EXPECT_EQ(PDFDocument::xmpTitle(QByteArray(head) + "<dc:title><rdf:li>" + QByteArray(2 << 20, 'x')), QString())
        << "a packet of megabytes";
}

// Writer sets a listing typed as "Preformatted Text" lines in a monospaced face, one line a
// paragraph, indented by spaces: it reads as one code block with every line and its indent.
TEST(PDFTypesetTests, AWriterListingIsOneCodeBlockWithItsLines) {
    const auto read = PDFImporter::read(fixtures + "typeset/writer-report.pdf", false);
    ASSERT_TRUE(std::holds_alternative<PDFImporter::FileContent>(read));
    const PDFImporter::FileContent& content = std::get<PDFImporter::FileContent>(read);
    EXPECT_EQ(content.title, QString("Marsh Bird Counts"));
    const QStringList expected{
        "h1: Marsh Bird Counts",
        "h1: Method", // the file's outline holds its two headings at its top level
        "p: Ashcombe: we walked each transect of the marsh at dawn and noted every bird we saw or heard. "
        "Two walkers kept separate tallies and compared them only at the end of the walk.",
        "p: Brindle: the tallies went into one sheet a walk, and the short script below adds them up for the "
        "whole season.",
        "code: def tally(walks):\n    total = 0\n    for walk in walks:\n        for bird, seen in walk.items():\n"
        "            total += seen\n    return total",
        "p: Carrow: the script was run once a week, and its totals were checked by hand against the sheets "
        "before they were sent on.",
        "code: python3 tally.py walks/*.csv\npython3 tally.py --by-month walks/*.csv",
        "h1: Results",
        "p: Dunmere: redshank and curlew made up most of the count on every walk, while the smaller waders "
        "came and went with the tide.",
    };
    EXPECT_EQ(described(content.blocks).join("\n|\n").toStdString(), expected.join("\n|\n").toStdString());
}

// Writer sets a paper's body as a section of two balanced columns under a one-column title, with
// no running heads: the left column reads before the right, each paragraph whole though its lines
// end at the gutter, and the table under both columns keeps its four cells apart.
TEST(PDFTypesetTests, AWriterTwoColumnSectionReadsLeftColumnFirst) {
    const auto read = PDFImporter::read(fixtures + "typeset/writer-paper.pdf", false);
    ASSERT_TRUE(std::holds_alternative<PDFImporter::FileContent>(read));
    const PDFImporter::FileContent& content = std::get<PDFImporter::FileContent>(read);
    EXPECT_EQ(content.title, QString("Counting the Upper Shore"));
    QStringList expected{"h1: Counting the Upper Shore"};
    for (int i = 0; i < 8; ++i)
        expected.append("p: " + typesetParagraph(i, 4));
    expected.append(typesetTable);
    EXPECT_EQ(described(content.blocks).join("\n|\n").toStdString(), expected.join("\n|\n").toStdString());
}

// pdfTeX sets each nested list further in, with its own bullet; a table and a figure set inside
// an item stand in it, and the prose after the list is back at the margin.
TEST(PDFTypesetTests, NestedListsAndWhatStandsInsideTheirItems) {
    const auto read = PDFImporter::read(fixtures + "typeset/latex-lists.pdf", false);
    ASSERT_TRUE(std::holds_alternative<PDFImporter::FileContent>(read));
    const PDFImporter::FileContent& content = std::get<PDFImporter::FileContent>(read);
    const QStringList expected{
        "h1: The Field Kit",
        "p: " + typesetParagraph(0, 4),
        "li0: a frame for every quadrant",
        "li1: a tape of fifty metres",
        "li2: marked at every metre",
        "li1: four pegs for the corners",
        "li0: the counting sheets, one a quadrant",
        "li0: the counts of last season:",
        "table@0: Site|Rock|Weed|Pools/North|14|22|9/Harbour|31|8|12/Point|5|17|40",
        "li0: a sketch of the shore:",
        "img@0: Figure 1: The lower shore at low water.",
        "p: " + typesetParagraph(1, 4),
        "li0.1: Mark the quadrant corners",
        "li1: with the pegs",
        "li1: and the tape",
        "li0.2: Count every animal twice",
        "li0.3: Write both counts down",
        "p: " + typesetParagraph(2, 4),
    };
    EXPECT_EQ(described(content.blocks).join("\n|\n").toStdString(), expected.join("\n|\n").toStdString());
}
