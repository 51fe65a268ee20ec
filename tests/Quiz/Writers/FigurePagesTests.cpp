#include "Quiz/Writers/FigurePages.h"

#include "Model/JsonCoding.h"

#include <gtest/gtest.h>

using namespace lumera;

TEST(FigurePageDocument, ClosesThePageAroundTheFragment) {
    const QString fragment = QStringLiteral("<p>Moon</p><SCRIPT type=\"module\">\nlet a = 1;\n</script ><svg></svg>");
    const QString page = FigurePage::document(fragment, {{"rule", "#ccc"}, {"ink", "#111"}},
                                              QStringLiteral("@font-face{}"), QStringLiteral("N0nce"),
                                              false, true, false, true);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("script-src 'nonce-N0nce'\">")));
    EXPECT_FALSE(page.contains(QStringLiteral("let a = 1")));
    EXPECT_TRUE(page.contains(QStringLiteral("<body class=\"wait\"><p>Moon</p><svg></svg><script nonce=\"N0nce\">")));
    EXPECT_TRUE(page.contains(QStringLiteral("<style>@font-face{}:root { --ink: #111; --rule: #ccc; }html, body { margin: 0;")));
    EXPECT_TRUE(page.contains(QStringLiteral("const BRIDGE = {\"draw\":true,\"dark\":true,\"stagger\":60,\"handler\":\"figure\"};")));
    EXPECT_TRUE(page.contains(QStringLiteral("<meta http-equiv=\"x-dns-prefetch-control\" content=\"off\">")));
    EXPECT_FALSE(page.contains(QStringLiteral("height: 100%; overflow: auto;")));
    EXPECT_TRUE(page.endsWith(QStringLiteral("</script></body></html>")));

    const QString withScripts = FigurePage::document(fragment, {}, {}, QStringLiteral("n"), true, false, true, false);
    EXPECT_TRUE(withScripts.contains(QStringLiteral("let a = 1")));
    EXPECT_TRUE(withScripts.contains(QStringLiteral("<body class=\"\">")));
    EXPECT_TRUE(withScripts.contains(QStringLiteral(" html, body { height: 100%; overflow: auto; } svg { max-height: 100vh; margin: 0 auto; }</style>")));
}

TEST(FigurePageDocument, PolicyLetsNothingOutButTheHosts) {
    const QString hosts = QStringLiteral("https://cdn.jsdelivr.net");
    EXPECT_EQ(FigurePage::policy(QStringLiteral("abc"), true),
              "default-src 'none'; style-src 'unsafe-inline' " + hosts + "; font-src data: " + hosts +
                  "; img-src data: blob: " + hosts +
                  "; media-src data: blob:; connect-src 'none'; worker-src blob:; form-action 'none'; "
                  "base-uri 'none'; script-src 'unsafe-inline' 'wasm-unsafe-eval' blob: " + hosts);
    EXPECT_TRUE(FigurePage::policy(QStringLiteral("abc"), false).endsWith(QStringLiteral("; script-src 'nonce-abc'")));
}

TEST(FigurePageRules, BlockEverythingThenLetTheHostsThrough) {
    const QString text = FigurePage::contentRules();
    const Json rules = Json::parse(text.toStdString());
    ASSERT_EQ(rules.size(), 5u);
    EXPECT_EQ(rules[0].dump(), R"({"trigger":{"url-filter":".*"},"action":{"type":"block"}})");
    EXPECT_EQ(rules[1]["trigger"]["url-filter"], "^https://cdn\\.jsdelivr\\.net/");
    EXPECT_EQ(rules[1]["action"]["type"], "ignore-previous-rules");
    EXPECT_EQ(rules[4]["trigger"]["url-filter"], "^blob:");
    EXPECT_FALSE(text.contains(QStringLiteral("unpkg")));
    EXPECT_FALSE(text.contains(' '));
}

TEST(FigurePageAspect, ReadsTheViewBox) {
    struct Case {
        const char* fragment;
        std::optional<double> aspect;
    };
    for (const Case& c : std::vector<Case>{{"<svg viewBox=\"0 0 400 300\">", 0.75},
                                           {"<svg viewbox='0,0,400,300'>", 0.75},
                                           {"<svg width=\"3\"><svg viewBox=\"0 0 10 20\">", 2.0},
                                           {"<svg viewBox=\"0 0 400\">", std::nullopt},
                                           {"<svg viewBox=\"0 0 0 300\">", std::nullopt},
                                           {"<svg viewBox=\"0 0 4000 4000\">", 1.0},
                                           {"<svg viewBox=\"0 0 4001 300\">", std::nullopt},
                                           {"<p>no drawing</p>", std::nullopt}})
        EXPECT_EQ(FigurePage::aspect(QString::fromUtf8(c.fragment)), c.aspect) << c.fragment;
}

TEST(EmbedPageSource, WrapsMathDiagramsAndHtml) {
    const QString math = EmbedPage::source(Block::Embed::math, QStringLiteral("a < b & c > d"), true);
    EXPECT_TRUE(math.startsWith(QStringLiteral("<link rel=\"stylesheet\" href=\"https://cdn.jsdelivr.net/npm/katex@0.16/dist/katex.min.css\">")));
    EXPECT_TRUE(math.contains(QStringLiteral("<div class=\"math source\">a &lt; b &amp; c &gt; d</div>")));
    EXPECT_TRUE(math.contains(QStringLiteral("font-size: 2.2em;")));
    EXPECT_TRUE(math.contains(QStringLiteral("katex.min.js\"></script>")));
    EXPECT_TRUE(EmbedPage::source(Block::Embed::math, QStringLiteral("x"), false).contains(QStringLiteral("font-size: 1.15em;")));

    const QString diagram = EmbedPage::source(Block::Embed::mermaid, QStringLiteral("A-->B"), false);
    EXPECT_TRUE(diagram.contains(QStringLiteral("<pre class=\"mermaid source\">A--&gt;B</pre>")));
    EXPECT_TRUE(diagram.contains(QStringLiteral("/npm/mermaid@11/dist/mermaid.min.js")));
    EXPECT_TRUE(diagram.contains(QStringLiteral("securityLevel: 'strict'")));
    EXPECT_FALSE(diagram.contains(QStringLiteral("width: 100%; height: 100%; max-width: 100% !important;")));

    EXPECT_EQ(EmbedPage::source(Block::Embed::html, QStringLiteral("<svg/>"), false), QStringLiteral("<svg/>"));
    EXPECT_EQ(EmbedPage::source(Block::Embed::html, QStringLiteral("<svg/>"), true),
              QStringLiteral("<style>html, body { height: 100%; } body > svg { width: 100%; height: 100%; max-height: 100vh; }</style><svg/>"));
}
