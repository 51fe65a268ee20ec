#include "Reading/Layout/Engine.h"
#include "Reading/Layout/FontBook.h"
#include "Reading/Layout/FontRegistry.h"
#include "Reading/Layout/LayoutTestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGlyphRun>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRawFont>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace lumera {
namespace {

// Installed by the setup script beside the checkout.
const QString shipped =
    QStringLiteral(LUMERA_FIXTURES_DIR "/../../third_party_assets/node_modules/@fontsource");
// Made from them by the build, as the program finds them.
const QString prepared = QStringLiteral(LUMERA_PREPARED_FONTS_DIR);

class FontRegistryTests : public ::testing::Test {
protected:
    static QStringList registered;
    static void SetUpTestSuite() {
        LayoutTest::ensureApplication();
        registered = FontRegistry::registerFolder(prepared);
    }
};
QStringList FontRegistryTests::registered;

TEST_F(FontRegistryTests, RegistersTheShippedFamilies) {
    // Each under the name its folder gives it, though the files name each weight a family
    // of its own, and one of them names itself differently again.
    EXPECT_EQ(registered, QStringList({"Atkinson Hyperlegible Next", "Literata", "Source Sans 3", "Source Serif 4"}));
    for (const QString& family : registered)
        EXPECT_GE(QFontDatabase::styles(family).size(), 14) << family.toStdString();
    // A file's PostScript name and the hidden family of each other subset stand for the family.
    const std::pair<const char*, const char*> aliases[] = {
        {"Literata-BoldItalic", "Literata"},
        {"SourceSans3-Light", "Source Sans 3"},
        {"AtkinsonHyperlegibleNext-ExtraBold", "Atkinson Hyperlegible Next"},
        {".Literata cyrillic", "Literata"},
        {".Source Serif 4 cyrillic-ext", "Source Serif 4"},
        {".Source Sans 3 vietnamese", "Source Sans 3"},
    };
    for (const auto& [name, family] : aliases)
        EXPECT_EQ(FontRegistry::family(name), family) << name << " stands for " << family;
    EXPECT_FALSE(FontRegistry::family("No Such Family"));
}

TEST_F(FontRegistryTests, FacesFindShippedFontsByEitherName) {
    // Family names with a weight go to the nearest static weight of the shipped files.
    const QFontInfo sans(FontBook::resolve(LayoutTest::face("Source Sans 3@600", 15)));
    EXPECT_EQ(sans.family(), "Source Sans 3");
    EXPECT_EQ(sans.weight(), QFont::DemiBold);
    const QFontInfo italic(FontBook::resolve(LayoutTest::face("Literata Italic", 15)));
    EXPECT_EQ(italic.family(), "Literata");
    EXPECT_TRUE(italic.italic());

    // The PostScript name of a shipped file resolves to its family.
    const QRawFont raw(shipped + "/source-serif-4/files/source-serif-4-latin-400-normal.woff2", 12);
    const std::optional<QString> postScript = FontRegistry::postScriptName(raw.fontTable("name"));
    ASSERT_TRUE(postScript);
    EXPECT_EQ(FontRegistry::family(*postScript), "Source Serif 4");
    const QFontInfo serif(FontBook::resolve(LayoutTest::face(*postScript + "@620", 15)));
    EXPECT_EQ(serif.family(), "Source Serif 4");
}

TEST_F(FontRegistryTests, PagesInOtherScriptsAreSetInTheChosenFaceThroughout) {
    // Polish and Czech letters sit in the Latin files' companion, the others in their own.
    const char* const pages[] = {
        "Zażółć gęślą jaźń, pchnąć w tę łódź jeża.",
        "Příliš žluťoučký kůň úpěl ďábelské ódy.",
        "Ξεσκεπάζω την ψυχοφθόρα βδελυγμία.",
        "Съешь же ещё этих мягких французских булок.",
        "Tiếng Việt có dấu: người ướt đẫm.",
    };
    // "Source Sans 3" is registered under another name; Atkinson ships only Latin.
    for (const char* chosen : {"Literata", "Source Serif 4", "Source Sans 3"}) {
        LayoutStyle style = LayoutTest::style();
        const QString name = QString::fromUtf8(chosen);
        style.body = LayoutTest::face(name, 17);
        style.strong = LayoutTest::face(name + "@700", 17);
        style.emphasis = LayoutTest::face(name + " Italic", 17);
        Engine engine(style);
        const QString family = FontBook::resolve(style.body).families().value(0);
        EXPECT_EQ(family, FontRegistry::family(name).value_or(name));
        for (const char* page : pages)
            for (const Marks marks : {Marks{}, Marks{Marks::strong}, Marks{Marks::emphasis}}) {
                const BoxText text{{{QString::fromUtf8(page), BoxText::Role::body(), marks, std::nullopt}}};
                const Engine::Laid laid = engine.lay(engine.string(text), 2000);
                ASSERT_EQ(laid.lines.size(), 1u);
                const QList<QGlyphRun> runs = laid.lines[0].layouts->at(0)->glyphRuns();
                ASSERT_FALSE(runs.isEmpty());
                for (const QGlyphRun& run : runs) {
                    const QRawFont font = run.rawFont();
                    const QString runFamily = font.familyName();
                    EXPECT_EQ(FontRegistry::family(runFamily).value_or(runFamily), family)
                        << chosen << ": " << page << " in " << runFamily.toStdString();
                    // Each subset brings the weight and slant asked for.
                    EXPECT_EQ(font.weight() >= QFont::Bold, marks.contains(Marks::strong)) << page;
                    EXPECT_EQ(font.style() == QFont::StyleItalic, marks.contains(Marks::emphasis)) << page;
                }
            }
    }
    // The other subsets' families are hidden from lists of families.
    for (const QString& hidden : FontRegistry::families("Literata").mid(1))
        EXPECT_TRUE(hidden.startsWith(u'.')) << hidden.toStdString();
    EXPECT_EQ(FontRegistry::families("Literata").size(), 7);
    EXPECT_EQ(FontRegistry::families("No Such Family"), QStringList{"No Such Family"});
}

// A folder of shipped fonts made of the files named, in a folder of their own.
struct ShippedFolder {
    QTemporaryDir dir;
    QString folder() const { return dir.filePath("shipped"); }
    QString prepared() const { return dir.filePath("prepared"); }
    void add(const QString& file, const QByteArray& bytes) const {
        const QString path = folder() + "/literata/" + file;
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    void copy(const QString& file) const {
        QFile in(shipped + "/literata/" + file);
        ASSERT_TRUE(in.open(QIODevice::ReadOnly)) << file.toStdString();
        add(file, in.readAll());
    }
};

TEST(FontRegistryPrepareTests, WritesPlainFontsUnderTheirFamiliesWithTheirIndex) {
    LayoutTest::ensureApplication();
    ShippedFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    for (const char* file : {"metadata.json", "files/literata-latin-400-normal.woff",
                             "files/literata-latin-400-normal.woff2", "files/literata-cyrillic-700-italic.woff"})
        folder.copy(QString::fromLatin1(file));
    folder.add("files/literata-latin-wght-normal.woff", "not a face of its own");
    ASSERT_EQ(FontRegistry::prepareFolder(folder.folder(), folder.prepared()), QStringList());

    // The WOFF 2 twin and the file named for no weight are left out; Latin comes first.
    QFile index(folder.prepared() + "/index.json");
    ASSERT_TRUE(index.open(QIODevice::ReadOnly));
    const QJsonArray fonts = QJsonDocument::fromJson(index.readAll()).array();
    ASSERT_EQ(fonts.size(), 2);
    struct Expected {
        const char* file;
        const char* subset;
        QJsonValue postScript;
        const char* family;
        const char* style;
    };
    const Expected expected[] = {
        {"literata/literata-latin-400-normal.ttf", "latin", "Literata-Regular", "Literata", "Regular"},
        {"literata/literata-cyrillic-700-italic.ttf", "cyrillic", QJsonValue(), ".Literata cyrillic", "Bold Italic"},
    };
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        const QJsonObject font = fonts[i].toObject();
        const Expected& want = expected[i];
        EXPECT_EQ(font["file"], want.file);
        EXPECT_EQ(font["folder"], "literata");
        EXPECT_EQ(font["family"], "Literata");
        EXPECT_EQ(font["subset"], want.subset);
        EXPECT_EQ(font["postScript"], want.postScript) << want.file;
        // A plain font the font system reads from its path, named for the registry.
        const QRawFont raw(folder.prepared() + u'/' + font["file"].toString(), 12);
        ASSERT_TRUE(raw.isValid()) << want.file;
        EXPECT_EQ(raw.familyName(), want.family);
        EXPECT_EQ(raw.styleName(), want.style);
    }
}

// A prepared folder of a family of its own, so that no other test's fonts stand in for it.
void prepareKite(const ShippedFolder& folder) {
    folder.add("metadata.json", R"({"family": "Kite Serif"})");
    for (const char* file : {"files/literata-latin-400-normal.woff", "files/literata-latin-700-italic.woff",
                             "files/literata-cyrillic-400-normal.woff", "files/literata-greek-700-italic.woff"})
        folder.copy(QString::fromLatin1(file));
    ASSERT_EQ(FontRegistry::prepareFolder(folder.folder(), folder.prepared()), QStringList());
}

void expectKite() {
    QStringList styles = QFontDatabase::styles("Kite Serif");
    styles.sort();
    EXPECT_EQ(styles, QStringList({"Bold Italic", "Regular"}));
    EXPECT_EQ(QFontDatabase::styles(".Kite Serif greek"), QStringList{"Bold Italic"});
    EXPECT_EQ(FontRegistry::families("Kite Serif"),
              QStringList({"Kite Serif", ".Kite Serif cyrillic", ".Kite Serif greek"}));
}

TEST(FontRegistryPrepareTests, RegisteringOpensNoFontButOneForQtToListThemAgain) {
    LayoutTest::ensureApplication();
    ShippedFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    prepareKite(folder);
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(folder.prepared() + "/literata").constData(), IN_OPEN), 0);
    EXPECT_EQ(FontRegistry::registerFolder(folder.prepared()), QStringList{"Kite Serif"});
    // The fonts opened; the folder itself is read too, for its time.
    QStringList opened;
    alignas(inotify_event) char events[4096];
    for (ssize_t got; (got = read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + got; at += sizeof(inotify_event) + reinterpret_cast<inotify_event*>(at)->len)
            if (const auto* event = reinterpret_cast<inotify_event*>(at); event->len > 0) opened.append(event->name);
    close(watch);
    EXPECT_LE(opened.size(), 1) << opened.join(", ").toStdString();
    expectKite();
    // Qt has the font system drop what it was handed whenever Qt drops a font of its own.
    const int own = QFontDatabase::addApplicationFont(folder.prepared() + "/literata/literata-latin-400-normal.ttf");
    ASSERT_GE(own, 0);
    ASSERT_TRUE(QFontDatabase::removeApplicationFont(own));
    expectKite();
}

TEST(FontRegistryPrepareTests, AMovedFolderIsReadFromItsFiles) {
    LayoutTest::ensureApplication();
    ShippedFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    prepareKite(folder);
    // Its descriptions name the files where they were.
    const QString moved = folder.dir.filePath("moved");
    ASSERT_TRUE(QDir().rename(folder.prepared(), moved));
    EXPECT_EQ(FontRegistry::registerFolder(moved), QStringList{"Kite Serif"});
    expectKite();
}

TEST(FontRegistryPrepareTests, AnEndingApplicationIsNotHandedTheFontsAgain) {
    // A program of its own: the application ends there as a reader's does.
    QProcess child;
    child.start(QStringLiteral(FONT_REGISTRY_END_PATH), {prepared});
    ASSERT_TRUE(child.waitForFinished(120'000));
    const QString errors = QString::fromLocal8Bit(child.readAllStandardError());
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << errors.toStdString();
    EXPECT_EQ(child.readAllStandardOutput().trimmed(), "0") << errors.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << errors.toStdString();
    EXPECT_FALSE(errors.contains("Sanitizer")) << errors.toStdString();
}

TEST(FontRegistryPrepareTests, AFontThatCannotBeReadLeavesNoIndex) {
    ShippedFolder folder;
    ASSERT_TRUE(folder.dir.isValid());
    folder.copy("files/literata-latin-400-normal.woff");
    folder.add("files/literata-greek-400-normal.woff", "wOFF, but cut short");
    const QStringList unread = FontRegistry::prepareFolder(folder.folder(), folder.prepared());
    ASSERT_EQ(unread.size(), 1);
    EXPECT_TRUE(unread[0].endsWith("literata-greek-400-normal.woff")) << unread[0].toStdString();
    EXPECT_FALSE(QFileInfo::exists(folder.prepared() + "/index.json"));
    // A folder without an index, or without fonts, registers none.
    LayoutTest::ensureApplication();
    EXPECT_TRUE(FontRegistry::registerFolder(folder.prepared()).isEmpty());
    EXPECT_EQ(FontRegistry::prepareFolder(folder.dir.filePath("no-such-folder"), folder.prepared()), QStringList());
    EXPECT_TRUE(QFileInfo::exists(folder.prepared() + "/index.json"));
    EXPECT_TRUE(FontRegistry::registerFolder(folder.prepared()).isEmpty());
}

TEST(FontRegistryNameTableTests, ReadsThePostScriptName) {
    // A name table with a family record and a PostScript record in UTF-16 big-endian.
    const auto table = [](int platform, const QByteArray& text) {
        QByteArray bytes;
        const auto put16 = [&bytes](int value) {
            bytes.append(char(value >> 8));
            bytes.append(char(value & 0xff));
        };
        put16(0);          // format
        put16(2);          // records
        put16(6 + 2 * 12); // strings start
        for (int id : {1, 6}) {
            put16(platform);
            put16(platform == 1 ? 0 : 1);
            put16(0);
            put16(id);
            put16(int(text.size()));
            put16(0);
        }
        return bytes + text;
    };
    EXPECT_EQ(FontRegistry::postScriptName(table(3, QByteArray("\0K\0i\0t\0e", 8))), "Kite");
    EXPECT_EQ(FontRegistry::postScriptName(table(1, "Kite-Bold")), "Kite-Bold");
    // Truncated tables and records pointing past the end give nothing.
    EXPECT_FALSE(FontRegistry::postScriptName(table(3, "ab").left(20)));
    EXPECT_FALSE(FontRegistry::postScriptName(QByteArray("\0\0", 2)));
    QByteArray pastEnd = table(1, "Kite");
    pastEnd.chop(2);
    EXPECT_FALSE(FontRegistry::postScriptName(pastEnd));
}

} // namespace
} // namespace lumera
