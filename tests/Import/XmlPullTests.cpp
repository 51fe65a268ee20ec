#include "Import/DocxParts.h"
#include "Import/DocxTestSupport.h"
#include "Import/ImportError.h"
#include "Import/OfficePackage.h"
#include "Import/XmlPull.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace lumera {
namespace {

struct XmlReadOutcome {
    bool refused = false;
    std::string text;      // every text below the root, joined
    std::string attribute = "(none)"; // the root's "v", bare or prefixed
};

XmlReadOutcome readByPull(const std::string& xml) {
    XmlReadOutcome result;
    try {
        XmlPull reader(xml);
        bool root = true;
        for (XmlPull::Token token = reader.next(); token != XmlPull::Token::done;
             token = reader.next()) {
            if (token == XmlPull::Token::start && root) {
                root = false;
                const auto value = reader.attribute("v");
                result.attribute = value ? std::string(*value) : "(none)";
            } else if (token == XmlPull::Token::text) {
                result.text += reader.text();
            }
        }
    } catch (const XmlPull::Malformed&) {
        result.refused = true;
    }
    return result;
}

// The same read through the tree parser the other Office parts go through.
XmlReadOutcome readByTree(const std::string& xml) {
    XmlReadOutcome result;
    try {
        const XmlPart part =
            OfficePackage::xml(test::memory({{"part.xml", xml}}), QStringLiteral("part.xml"));
        const pugi::xml_node root = part->document_element();
        const char* value = DOCXImporter::attribute(root, "v");
        result.attribute = value ? value : "(none)";
        result.text = OfficePackage::textAsWritten(root).toStdString();
    } catch (const ImportError&) {
        result.refused = true;
    }
    return result;
}

// Each document is read by both; what they accept, and the text and values they give, agree.
TEST(XmlPullTests, ReadsWhatTheTreeParserReads) {
    const std::vector<std::pair<const char*, std::string>> cases{
        {"plain", "<r>a b</r>"},
        {"named entities", "<r>&lt;&amp;&gt;&quot;&apos;</r>"},
        {"character references", "<r>&#65;&#x42;&#x1F600;&#233;</r>"},
        {"references it does not know stay as written", "<r>&nbsp; & &#; &#x; &#12a; &AMP;</r>"},
        {"line ends", "<r>a\r\nb\rc\n</r>"},
        {"CDATA keeps markup", "<r><![CDATA[x<y &amp;\r\n]]>z</r>"},
        {"whitespace alone is kept as the only child", "<r> </r>"},
        {"whitespace between elements is dropped", "<r> <b>x</b> <c> </c> </r>"},
        {"whitespace after a comment", "<r><!--c--> </r>"},
        {"whitespace before a comment", "<r> <!--c--></r>"},
        {"attribute whitespace", "<r v=\"a\tb\r\nc\nd&amp;e&#10;f\"/>"},
        {"single quotes", "<r v='say \"hi\"'>x</r>"},
        {"prefixed names", "<w:r xmlns:w=\"u\" w:v=\"1\"><w:t>x</w:t></w:r>"},
        {"byte-order mark and prolog", "\xEF\xBB\xBF<?xml version=\"1.0\"?>\n<r>x</r>"},
        {"a DOCTYPE is skipped, its entities never expanded",
         "<!DOCTYPE r [<!ENTITY e \"boom\"> <!-- > -->]><r>&e;</r>"},
        {"NUL by reference ends the text", "<r>a&#0;b</r>"},
        {"nested text", "<r>a<b>c<d/>e</b>f</r>"},
        {"spaces in an end tag", "<r>x</r  >"},
        {"empty document", ""},
        // What the tree parser refuses.
        {"mismatched end", "<r><a></r>"},
        {"unclosed", "<r><a/>"},
        {"unquoted attribute", "<r v=1/>"},
        {"attributes run together", "<r a='1'b='2'/>"},
        {"attribute without value", "<r a></r>"},
        {"unterminated comment", "<r><!-- x</r>"},
        {"unterminated CDATA", "<r><![CDATA[x</r>"},
        {"end without start", "</r>"},
        {"digit starts a tag", "<r><1/></r>"},
        {"slash not closing", "<r/ >"},
        {"NUL inside an element", std::string("<r>a\0</r>", 9)},
    };
    for (const auto& [name, xml] : cases) {
        const XmlReadOutcome expected = readByTree(xml);
        const XmlReadOutcome got = readByPull(xml);
        EXPECT_EQ(got.refused, expected.refused) << name;
        if (got.refused || expected.refused) continue;
        EXPECT_EQ(got.text, expected.text) << name;
        EXPECT_EQ(got.attribute, expected.attribute) << name;
    }
}

// Long text and values are scanned many bytes at a time: a reference, a line end or a
// closing quote is found wherever it falls, and an end tag that differs in any one byte is
// refused.
TEST(XmlPullTests, AgreesWhereverSpecialBytesFallInLongText) {
    const std::string filler = "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJ";
    std::vector<std::string> documents;
    for (std::size_t at = 0; at <= filler.size(); ++at) {
        const std::string before = filler.substr(0, at), after = filler.substr(at);
        documents.push_back("<r>" + before + "&amp;" + after + "</r>");
        documents.push_back("<r>" + before + "\r\n" + after + "</r>");
        documents.push_back("<r>" + before + "&#x41;" + after + "&lt;</r>");
        documents.push_back("<r v=\"" + before + "\">" + after + "</r>");
        documents.push_back("<r v='" + before + "&amp;" + after + "'/>");
        std::string endTag = filler;
        if (at < endTag.size()) endTag[at] = '_';
        documents.push_back("<" + filler + ">x</" + endTag + ">");
    }
    for (const std::string& xml : documents) {
        const XmlReadOutcome expected = readByTree(xml);
        const XmlReadOutcome got = readByPull(xml);
        EXPECT_EQ(got.refused, expected.refused) << xml;
        if (got.refused || expected.refused) continue;
        EXPECT_EQ(got.text, expected.text) << xml;
        EXPECT_EQ(got.attribute, expected.attribute) << xml;
    }
}

// Every element of a document in order, with its "v" attribute, and every text, as the pull
// reader gives them; "refused" alone for a refused document.
std::vector<std::string> elementsByPull(const std::string& xml) {
    std::vector<std::string> seen;
    try {
        XmlPull reader(xml);
        for (XmlPull::Token token = reader.next(); token != XmlPull::Token::done;
             token = reader.next()) {
            if (token == XmlPull::Token::start) {
                const auto value = reader.attribute("v");
                seen.push_back("<" + std::string(reader.name()) + " " +
                               (value ? std::string(*value) : "(none)"));
            } else if (token == XmlPull::Token::text) {
                seen.push_back(std::string(reader.text()));
            }
        }
    } catch (const XmlPull::Malformed&) {
        return {"refused"};
    }
    return seen;
}

void elementsOf(const pugi::xml_node& node, std::vector<std::string>& seen) {
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            const char* value = DOCXImporter::attribute(child, "v");
            seen.push_back("<" + std::string(child.name()) + " " + (value ? value : "(none)"));
            elementsOf(child, seen);
        } else if (child.type() == pugi::node_pcdata) {
            seen.push_back(child.value());
        }
    }
}

std::vector<std::string> elementsByTree(const std::string& xml) {
    std::vector<std::string> seen;
    try {
        const XmlPart part =
            OfficePackage::xml(test::memory({{"part.xml", xml}}), QStringLiteral("part.xml"));
        elementsOf(*part, seen);
    } catch (const ImportError&) {
        return {"refused"};
    }
    return seen;
}

// A start tag met again is given from what its first reading gave, told by its bytes: a tag
// that differs from one read before in any one byte, or that stops short of it at the end of
// the document, reads as itself. End tags of any length are compared a word at a time.
TEST(XmlPullTests, TagsMetAgainReadAsThemselves) {
    const std::string tag = "<w:t a=\"one\" w:v='two'>";
    std::vector<std::string> documents;
    for (std::size_t at = 4; at < tag.size(); ++at)
        for (const char other : {'x', ' ', '"', '\'', '>', '/', '='}) {
            std::string changed = tag;
            changed[at] = other;
            const std::string closed = changed.ends_with("/>") ? "" : "</w:t>";
            documents.push_back("<r>" + tag + "a</w:t>" + changed + "b" + closed + tag +
                                "c</w:t></r>");
        }
    for (const std::string name : {"w:u", "x:t", "w:tt", "wt", "w:t:t"})
        documents.push_back("<r>" + tag + "a</w:t><" + name + tag.substr(4) + "b</" + name + ">" +
                            tag + "c</w:t></r>");
    for (std::size_t length = 1; length <= 20; ++length) {
        const std::string name = std::string(length, 'n');
        for (std::size_t at = 0; at <= length; ++at) {
            std::string end = name;
            if (at < length) end[at] = 'm';
            documents.push_back("<r><" + name + " v='1'>x</" + end + "><" + name + " v='1'>y</" +
                                name + "></r>");
        }
        // Near the end of the bytes, where fewer than eight are left to read.
        documents.push_back("<" + name + ">x</" + name + ">");
        documents.push_back("<" + name + "/>");
        documents.push_back("<r><" + name + "/><" + name + "/></r>");
    }
    for (const std::string& xml : documents)
        EXPECT_EQ(elementsByPull(xml), elementsByTree(xml)) << xml;
}

// The tokens of a document, with the first "p" element recorded by its text and, when
// `passOver`, each later "p" passed over by that text where it repeats: the tokens of a passed
// element are given as those of the recorded one. Refused documents give "refused".
std::vector<std::string> tokensPassingRepeats(const std::string& xml, bool passOver) {
    std::vector<std::string> seen;
    try {
        XmlPull reader(xml);
        std::string_view recorded;
        std::vector<std::string> recordedTokens;
        std::optional<std::size_t> recording; // where the first "p" starts, while it is read
        std::size_t recordingFrom = 0, recordDepth = 0;
        for (XmlPull::Token token = reader.next(); token != XmlPull::Token::done;
             token = reader.next()) {
            if (token == XmlPull::Token::start && reader.is("p") && !recording) {
                if (passOver && reader.skipRepeat(recorded)) {
                    seen.push_back("(passed)");
                    seen.insert(seen.end(), recordedTokens.begin(), recordedTokens.end());
                    continue;
                }
                if (recorded.empty()) {
                    recording = reader.tagStart();
                    recordingFrom = seen.size();
                    recordDepth = reader.depth();
                }
            }
            if (token == XmlPull::Token::start)
                seen.push_back("<" + std::string(reader.name()));
            else if (token == XmlPull::Token::end)
                seen.push_back("/" + std::string(reader.name()));
            else
                seen.push_back(std::string(reader.text()));
            if (token == XmlPull::Token::end && recording && reader.depth() + 1 == recordDepth) {
                recorded = reader.bytes().substr(*recording, reader.offset() - *recording);
                recordedTokens.assign(seen.begin() + std::ptrdiff_t(recordingFrom), seen.end());
                recording.reset();
            }
        }
    } catch (const XmlPull::Malformed&) {
        seen.push_back("refused");
    }
    return seen;
}

// An element passed over as a repeat leaves the reader where reading it through would: the
// tokens after it, and what is refused, are the same. Only the very same bytes are passed.
TEST(XmlPullTests, PassingOverARepeatedElementReadsOnAsReadingItWould) {
    struct Case {
        const char* name;
        std::string xml;
        long passed;
    };
    const std::vector<Case> cases{
        {"element with text and attributes", "<r><p a='1'>x</p><p a='1'>x</p><q/>end</r>", 1},
        {"empty element", "<r><p/><p/>tail<p/></r>", 2},
        {"whitespace kept as the only child", "<r><p> </p><p> </p>after</r>", 1},
        {"nested element of the same name", "<r><p><p/>x</p><p><p/>x</p></r>", 1},
        {"longer text is not a repeat", "<r><p>x</p><p>xy</p></r>", 0},
        {"other attribute value", "<r><p a='1'/><p a='2'/></r>", 0},
        {"repeat at the very end of the bytes", "<r><p>x</p><p>x</p></r>", 1},
        {"repeat in a document refused after it", "<r><p/><p/><x></r>", 1},
        {"repeat that runs past the bytes", "<r><p>x</p><p>x</p", 0},
    };
    for (const auto& [name, xml, passed] : cases) {
        const std::vector<std::string> read = tokensPassingRepeats(xml, false);
        std::vector<std::string> passing = tokensPassingRepeats(xml, true);
        EXPECT_EQ(std::count(passing.begin(), passing.end(), "(passed)"), passed) << name;
        std::erase(passing, "(passed)");
        EXPECT_EQ(passing, read) << name;
    }
}

TEST(XmlPullTests, EmptyElementsGiveStartAndEndAndSkippingReadsToTheEnd) {
    XmlPull reader("<a x='1'><b/><c><d>deep</d></c><e>after</e></a>");
    std::vector<std::string> seen;
    for (XmlPull::Token token = reader.next(); token != XmlPull::Token::done;
         token = reader.next()) {
        if (token == XmlPull::Token::start) {
            seen.push_back("<" + std::string(reader.name()) + ":" +
                           std::to_string(reader.depth()));
            if (reader.is("c")) reader.skipElement();
        } else if (token == XmlPull::Token::end) {
            seen.push_back("/" + std::string(reader.name()));
        } else {
            seen.push_back(std::string(reader.text()));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"<a:1", "<b:2", "/b", "<c:2", "<e:2", "after", "/e",
                                              "/a"}));
}

} // namespace
} // namespace lumera
