/*
 * Follows a figure page's JSON from text to C++ callback, and checks the look and the file rules
 * that such a page is given. The height and cite parsers are tried alone first, then behind
 * FigureWeb::receive, which hands their results to the callbacks in Options. FigureRules and
 * AppearanceState are shared by the whole process, so a test that changes them affects later ones
 * until they are set back. A rules folder that does not exist makes a page load fail, which gives
 * the reload test something to count.
 */
#include "figures/FigureLook.h"
#include "figures/FigureMessage.h"
#include "figures/FigureRules.h"
#include "figures/FigureWeb.h"
#include "style/Appearance.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// Text that does not parse gives a null document, whose object() is empty, so broken JSON reaches
// the parsers as a message with no fields.
QJsonObject message(const char* json) { return QJsonDocument::fromJson(json).object(); }

} // namespace

// A fraction is rounded up so the last row of pixels is not lost: 300.2 gives 301, while 5000
// stops at 1200. Zero, negative, missing and non-number heights give no value, and so does 1e400,
// which is beyond the range of a double.
TEST(FigureWebMessages, HeightsMustBeFinitePositiveNumbersAndAreCapped) {
    const std::vector<std::pair<const char*, std::optional<double>>> cases{
        {R"({"kind":"height","h":300.2})", 301},
        {R"({"kind":"height","h":5000})", 1200},
        {R"({"kind":"height","h":1})", 1},
        {R"({"kind":"height","h":0})", std::nullopt},
        {R"({"kind":"height","h":-4})", std::nullopt},
        {R"({"kind":"height","h":"x"})", std::nullopt},
        {R"({"kind":"height"})", std::nullopt},
        {R"({"kind":"height","h":1e400})", std::nullopt}};
    for (const auto& [json, expected] : cases) EXPECT_EQ(FigureMessage::height(message(json)), expected) << json;
}

// Ids are lowered before they are looked up, and order and repeats are kept: S1, S2, s3, s1
// becomes s1, s2, s1, since s3 is not in the set.
TEST(FigureWebMessages, CitesAreLoweredFilteredAndCut) {
    const QSet<QString> sentences{"s1", "s2"};
    using L = QStringList;
    EXPECT_EQ(*FigureMessage::cite(message(R"({"kind":"cite","ids":["S1","S2","s3","s1"]})"), sentences),
              L({"s1", "s2", "s1"}));
    // A missing list, a list that is not an array and an array with one wrong entry still give a
    // cite, but an empty one. The 2 in the last case drops the valid s1 beside it as well.
    EXPECT_EQ(*FigureMessage::cite(message(R"({"kind":"cite"})"), sentences), L());
    EXPECT_EQ(*FigureMessage::cite(message(R"({"kind":"cite","ids":"s1"})"), sentences), L());
    EXPECT_EQ(*FigureMessage::cite(message(R"({"kind":"cite","ids":["s1",2]})"), sentences), L());
    // All 25 ids are known, so nothing but the cap can shorten the list. Entry 19 is odd and was
    // added as "S2", so it must come out as "s2".
    QJsonArray many;
    for (int i = 0; i < 25; ++i) many.append(i % 2 ? "S2" : "s1");
    const auto cut = FigureMessage::cite(QJsonObject{{"kind", "cite"}, {"ids", many}}, sentences);
    ASSERT_EQ(cut->size(), FigureMessage::mostCited);
    EXPECT_EQ(cut->at(19), "s2");
}

TEST(FigureWebMessages, OnlyWellFormedMessagesReachTheCallbacks) {
    // No web view is made here: the rules are never set up for a figure that is not shown.
    std::vector<double> heights;
    std::vector<QStringList> cites;
    FigureWeb::Options options;
    options.sentences = {"s1"};
    // The callbacks hold the vectors by reference, so the vectors are declared before the figure
    // and outlive it.
    options.height = [&](double h) { heights.push_back(h); };
    options.cite = [&](const QStringList& ids) { cites.push_back(ids); };
    FigureRules::reset(QStringLiteral("/nonexistent"));
    FigureWeb figure(options);
    for (const char* junk : {"", "\"height\"", "[1]", R"({"kind":3,"h":4})", R"({"kind":"scroll","h":4})",
                             R"({"h":4})", "{not json"})
        figure.receive(junk);
    EXPECT_TRUE(heights.empty());
    EXPECT_TRUE(cites.empty());
    figure.receive(R"({"kind":"height","h":12.5})");
    // An empty cite is still delivered, unlike the junk above: it is how a page says that nothing
    // is cited any more.
    figure.receive(R"({"kind":"cite","ids":[]})");
    EXPECT_EQ(heights, std::vector<double>{13});
    ASSERT_EQ(cites.size(), 1u);
    EXPECT_TRUE(cites[0].isEmpty());
}

// The two looks differ by one entry, "page", hence 17 and 16. Each soft gold is the same gold with
// an opacity: #B8892F is 184, 137, 47.
TEST(FigureLook, VariablesOfEachLook) {
    const auto light = FigureLook{false, true}.variables();
    EXPECT_EQ(light.size(), 17u);
    EXPECT_EQ(light.at("gold"), "#B8892F");
    EXPECT_EQ(light.at("gold-soft"), "rgba(184, 137, 47, 0.26)");
    EXPECT_EQ(light.at("ink"), "#27241F");
    EXPECT_EQ(light.at("page"), "#FDFCF9");
    EXPECT_EQ(light.at("serif"), R"("Source Serif 4", Georgia, serif)");
    const auto dark = FigureLook{true, false}.variables();
    EXPECT_EQ(dark.size(), 16u);
    EXPECT_EQ(dark.count("page"), 0u);
    EXPECT_EQ(dark.at("gold"), "#D6B469");
    EXPECT_EQ(dark.at("gold-soft"), "rgba(214, 180, 105, 0.3)");
    EXPECT_EQ(dark.at("ink"), "#A9B3FF");
    EXPECT_EQ(dark.at("muted"), "#A39C8F");
}

TEST(FigureRules, PagesPointAtOurSchemeInsteadOfTheCdn) {
    const QString page = FigureRules::local(
        "<script src=\"https://cdn.jsdelivr.net/npm/katex@0.16/dist/katex.min.js\"></script>");
    EXPECT_EQ(page, "<script src=\"lumera-figure://figure/npm/katex@0.16/dist/katex.min.js\"></script>");
}

TEST(FigureWeb, AnAppearanceSwitchReloadsWithTheOtherLookAndStagingAloneDoesNot) {
    FigureRules::reset(QStringLiteral("/nonexistent"));
    int failures = 0;
    FigureWeb::Options options;
    options.source = "<svg></svg>";
    options.failed = [&] { ++failures; };
    FigureWeb figure(options);
    figure.followAppearance();
    // Remembered so that the shared theme can be put back at the end, whichever look the run began
    // with.
    const bool wasDark = AppearanceState::shared().isDark();
    AppearanceState::shared().setTheme(wasDark ? "light" : "dark");
    EXPECT_EQ(figure.options().look.dark, !wasDark);
    // Copied after the switch, so it carries the new look; a copy from before would ask for the
    // old look again and cause a reload of its own.
    auto staged = figure.options();
    staged.staged = true;
    staged.sentences = {"s4"};
    figure.setOptions(staged);
    QElapsedTimer timer;
    timer.start();
    while (failures < 1 && timer.elapsed() < 5000) QCoreApplication::processEvents();
    // Goes on running events after the first failure, so that a second one, from the first load or
    // from staging, would have time to be counted.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The first load was taken over by the reload and said nothing; only the reload failed.
    EXPECT_EQ(failures, 1);
    AppearanceState::shared().setTheme(wasDark ? "dark" : "light");
    FigureRules::reset();
}

TEST(FigureRules, OurSchemeServesOnlyTheFigureLibrariesFromTheirOwnFolders) {
    const QString assets = QStringLiteral(LUMERA_TEST_ASSETS_DIR);
    ASSERT_TRUE(FigureRules::assetFile(assets, "/npm/katex@0.16/dist/katex.min.js"));
    ASSERT_TRUE(FigureRules::assetFile(assets, "/npm/mermaid@11/dist/mermaid.min.js"));
    // The refused paths climb out of the library's folder, name another package, a folder, a
    // missing file or a page, or lack the version or the leading slash.
    for (const char* refused : {"/npm/katex@0.16/../mermaid/package.json", "/npm/katex@0.16/../../../../etc/passwd",
                                "/npm/dompurify@3/dist/purify.js", "/npm/katex@0.16/dist/", "/npm/katex@0.16/nothing.js",
                                "/page/abc", "/npm/katex", "npm/katex@1/dist/katex.min.js"})
        EXPECT_FALSE(FigureRules::assetFile(assets, refused)) << refused;
}
