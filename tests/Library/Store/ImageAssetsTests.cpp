/*
 * Covers how picture sources become bytes, how large a picture is in points, and how a document's
 * pictures are stored in a folder named after its id. ImageAssets::data reads a source and size
 * measures the bytes; take uses a document's blocks, writes the files and records name and size in
 * each asset. The file tests share a small tree of pictures, links and odd entries built in SetUp,
 * with a library folder that sources may be confined to. Later tests cover the stored path,
 * sweeping and removal.
 */
#include "Library/Store/ImageAssets.h"
#include "Model/JsonCoding.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace lumera {
namespace {

// Encodes in memory, so the format must be named: there is no file extension to choose it from. A
// format Qt cannot write fails the check and leaves the bytes unusable.
QByteArray encoded(int width, int height, const char* format, std::optional<double> dpi = {}) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    if (dpi) {
        // QImage keeps resolution as whole dots per metre. 144 dpi becomes 5669, which reads back
        // as about 143.99, so a recorded resolution is seldom exactly the one asked for.
        int perMeter = int(std::lround(*dpi / 0.0254));
        image.setDotsPerMeterX(perMeter);
        image.setDotsPerMeterY(perMeter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

QByteArray png(int width = 4, int height = 3, std::optional<double> dpi = {}) {
    return encoded(width, height, "PNG", dpi);
}

// The PNG with its resolution chunk taken out: no resolution recorded at all.
QByteArray withoutResolution(QByteArray png) {
    qsizetype at = png.indexOf("pHYs");
    EXPECT_GT(at, 0);
    // The index found is that of the chunk's name, which follows four length bytes, so the cut
    // starts four bytes earlier and takes 21 in all. The chunks on either side stay valid because
    // each carries its own checksum.
    png.remove(at - 4, 4 + 4 + 9 + 4); // length, name, payload, checksum
    return png;
}

// Trailing bytes after the end of a PNG are ignored by decoders: a picture of any size.
QByteArray padded(qint64 size) {
    QByteArray bytes = png();
    // The size must be at least that of the small PNG; a smaller one adds nothing and returns the
    // picture at its full length.
    bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

QString dataURL(const QByteArray& bytes, const QString& mediaType = "image/png") {
    return "data:" + mediaType + ";base64," + QString::fromLatin1(bytes.toBase64());
}

Block imageBlock(const QString& id, const QString& source) {
    Block block;
    block.id = id;
    block.kind = Block::Kind::image("figure");
    // Only the source is set. The stored file name, width and height stay empty until take fills
    // them.
    block.asset = ImageAsset{source};
    return block;
}

Block paragraph(const QString& id) {
    Block block;
    block.id = id;
    block.runs.push_back(Run{"Some words."});
    return block;
}

class ImageAssetsTests : public ::testing::Test {
protected:
    // Builds three nested folders: top, the library within it, and docs as the base for relative
    // sources. Pictures directly under top or in elsewhere are real and readable, so refusing them
    // can only be due to where they are.
    void SetUp() override {
        ASSERT_TRUE(temporary.isValid());
        top = temporary.path();
        within = top + "/library";
        base = within + "/docs";
        ASSERT_TRUE(QDir().mkpath(base));
        write(base + "/pic.png", png());
        write(base + "/My Pic.JPG", encoded(8, 6, "JPEG"));
        write(base + "/empty.png", {});
        write(base + "/100%.png", png());
        // This file and the next hold a valid PNG, so it is their names that get them refused, not
        // their contents.
        write(base + "/notes.txt", png());
        write(base + "/noext", png());
        ASSERT_TRUE(QDir().mkpath(base + "/folder.png"));
        // Opening a pipe for reading waits until a writer appears. A reader that did not check the
        // file type first would hang the test here instead of failing it.
        ASSERT_EQ(::mkfifo(QFile::encodeName(base + "/pipe.png").constData(), 0600), 0);
        write(top + "/outside.png", png());
        ASSERT_TRUE(QDir().mkpath(top + "/elsewhere"));
        write(top + "/elsewhere/pic.png", png());
        ASSERT_TRUE(QFile::link(top + "/outside.png", base + "/link.png"));
        ASSERT_TRUE(QFile::link(top + "/elsewhere", base + "/linkdir"));
        // The counterpart to the two links above: its target stays inside the library, so
        // following it is allowed.
        ASSERT_TRUE(QFile::link(base + "/pic.png", base + "/inner.png"));
    }

    static void write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    static QByteArray contents(const QString& path) {
        QFile file(path);
        // A missing file and an empty one both give empty bytes, so a comparison is telling only
        // when the expected contents are not empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    Document document(std::vector<Block> blocks) {
        Document result;
        // A fixed id keeps the document's folder the same within a test, even when the document is
        // built again.
        result.id = QUuid::fromString(QStringLiteral("6F1C2D3E-4A5B-4C6D-8E7F-8091A2B3C4D5"));
        result.title = "Pictures";
        result.blocks = std::move(blocks);
        return result;
    }

    QTemporaryDir temporary;
    QString top, within, base;
};

// Reduces a read to its type, with none standing for a refused source, so that the tables below
// can hold accepted and refused sources alike.
std::optional<QString> typeOf(const QString& source, const std::optional<QString>& base,
                              const std::optional<QString>& within) {
    auto data = ImageAssets::data(source, base, within);
    return data ? std::optional(data->type) : std::nullopt;
}

TEST_F(ImageAssetsTests, DataURLs) {
    QByteArray picture = png();
    QString encodedPicture = QString::fromLatin1(picture.toBase64());
    QString broken = encodedPicture;
    // The second position counts the two characters just inserted, so it is offset 18 of the
    // original text. That lies inside a group of four, which shows that breaks are skipped before
    // the groups are formed.
    broken.insert(8, "\r\n").insert(20, " \n");
    struct Case {
        QString source;
        std::optional<QString> type;
    };
    // The type comes from the media type and not from the bytes: a PNG labelled image/jpeg gives
    // \"jpeg\". Upper case is accepted after the slash and lowered, but not before it.
    const Case cases[] = {
        {dataURL(picture), "png"},
        {dataURL(picture, "image/PNG"), "png"},
        {dataURL(picture, "image/jpeg"), "jpeg"},
        {"data:image/png;name=a.png;base64," + encodedPicture, "png"},
        {"data:image/png;base64," + broken, "png"}, // line breaks are skipped
        {dataURL(picture, "Image/png"), std::nullopt},
        {dataURL(picture, "image/svg+xml"), std::nullopt},
        {dataURL(picture, "text/plain"), std::nullopt},
        {"data:image/png," + encodedPicture, std::nullopt},       // not base64
        {"data:image/png;base64" + encodedPicture, std::nullopt}, // no comma
        {"data:image/png;base64,abc", std::nullopt},              // not whole groups
        {"data:image/png;base64,ab=c", std::nullopt},             // padding inside
        {"data:;base64," + encodedPicture, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeOf(c.source, std::nullopt, std::nullopt), c.type)
            << c.source.left(60).toStdString();
    EXPECT_EQ(ImageAssets::data("data:image/png;base64," + broken, {}, {})->bytes, picture);
}

TEST_F(ImageAssetsTests, DataURLOfAtMostEightMillionBytes) {
    // The limit applies to the decoded bytes. 8,000,000 and 8,000,001 bytes both encode to
    // 10,666,668 characters and differ only in padding, so the length of the text alone cannot
    // tell them apart. The bytes are no picture, which data does not mind.
    auto decoded = ImageAssets::data(dataURL(QByteArray(8'000'000, 'x')), {}, {});
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->bytes.size(), 8'000'000);
    EXPECT_FALSE(ImageAssets::data(dataURL(QByteArray(8'000'001, 'x')), {}, {}));
}

TEST_F(ImageAssetsTests, FileSources) {
    struct Case {
        QString source;
        std::optional<QString> type;
    };
    // Sources are tried against base and confined to within. The folder sub does not exist, so
    // \"./sub/../pic.png\" works only because the path is simplified as text before the file is
    // opened. The type is the extension in lower case, as JPG giving \"jpg\" shows.
    const Case cases[] = {
        {"pic.png", "png"},
        {"My%20Pic.JPG", "jpg"},
        {"./sub/../pic.png", "png"},
        {"100%.png", "png"},  // not percent-encoded: read as written
        {"inner.png", "png"}, // a link to a picture inside the folder
        {base + "/pic.png", "png"},
        {"file://" + base + "/pic.png", "png"},
        {"file://" + base + "/My%20Pic.JPG", "jpg"},
        {"https://example.com/a.png", std::nullopt},
        {"ftp://example.com/pic.png", std::nullopt},
        {"../../outside.png", std::nullopt},
        {top + "/outside.png", std::nullopt},
        {"file://" + top + "/outside.png", std::nullopt},
        {"link.png", std::nullopt},        // a link inside that leads outside
        {"linkdir/pic.png", std::nullopt}, // a folder link that leads outside
        {"notes.txt", std::nullopt},
        {"noext", std::nullopt},
        {"empty.png", std::nullopt},
        {"missing.png", std::nullopt},
        {"folder.png", std::nullopt},
        {"pipe.png", std::nullopt}, // only regular files: a pipe would never end
    };
    for (const auto& c : cases)
        EXPECT_EQ(typeOf(c.source, base, within), c.type) << c.source.toStdString();

    EXPECT_EQ(ImageAssets::data("My%20Pic.JPG", base, within)->bytes,
              contents(base + "/My Pic.JPG"));
    // Relative sources need a base; without a confining folder, any readable file goes.
    EXPECT_EQ(typeOf("pic.png", std::nullopt, within), std::nullopt);
    // Two steps up from docs is top, where outside.png lies. The same source was refused above
    // only because of the confining folder.
    EXPECT_EQ(typeOf("../../outside.png", base, std::nullopt), "png");
    EXPECT_EQ(typeOf("link.png", base, std::nullopt), "png");
}

TEST_F(ImageAssetsTests, HomeFolderSources) {
    QByteArray saved = qgetenv("HOME");
    // HOME belongs to the whole process, so the old value is put back at the end for the tests
    // that follow. With the library as home, \"~/..\" leads to top and out of the confining
    // folder. No base is needed for a source that starts with a tilde.
    qputenv("HOME", within.toUtf8());
    EXPECT_EQ(typeOf("~/docs/pic.png", std::nullopt, within), "png");
    EXPECT_EQ(typeOf("~/../outside.png", std::nullopt, within), std::nullopt);
    qputenv("HOME", saved);
}

TEST_F(ImageAssetsTests, FileOfAtMostEightMillionBytes) {
    // The files differ by one byte around the limit and begin with the same valid PNG, so only
    // their size can decide.
    write(base + "/large.png", padded(8'000'000));
    write(base + "/larger.png", padded(8'000'001));
    auto read = ImageAssets::data("large.png", base, within);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->bytes.size(), 8'000'000);
    EXPECT_FALSE(ImageAssets::data("larger.png", base, within));
}

TEST_F(ImageAssetsTests, SizeInPoints) {
    using Size = ImageAssets::Size;
    // The smallest GIF there is: one transparent pixel.
    QByteArray gif =
        QByteArray::fromBase64("R0lGODlhAQABAIAAAAAAAP///yH5BAEAAAAALAAAAAABAAEAAAIBRAA7");
    struct Case {
        const char* name;
        QByteArray bytes;
        std::optional<Size> size;
    };
    // From 143 dpi up the pixels are halved, not scaled by the exact resolution: 801 pixels at 143
    // dpi give 400.5 points, where 801 × 72 / 143 would give about 403.4. At 142 dpi, or with no
    // resolution, a pixel is a point.
    const Case cases[] = {
        {"png 144 dpi", png(800, 600, 144), Size{400, 300}},
        {"png 143 dpi", png(801, 600, 143), Size{400.5, 300}},
        {"png 72 dpi", png(800, 600, 72), Size{800, 600}},
        {"png 142 dpi", png(800, 600, 142), Size{800, 600}},
        {"png no resolution", withoutResolution(png(800, 600, 144)), Size{800, 600}},
        {"jpeg 144 dpi", encoded(800, 600, "JPEG", 144), Size{400, 300}},
        {"jpeg 72 dpi", encoded(800, 600, "JPEG", 72), Size{800, 600}},
        {"webp", encoded(20, 10, "WEBP"), Size{20, 10}},
        {"bmp", encoded(20, 10, "BMP"), Size{20, 10}},
        {"gif", gif, Size{1, 1}},
        {"empty", {}, std::nullopt},
        {"not a picture", "just some text", std::nullopt},
        {"png cut short", png(800, 600).left(40), std::nullopt},
    };
    // The PNG cut to 40 bytes still has its whole header, as signature and header chunk take 33,
    // yet it has no size: readable dimensions are not enough.
    for (const auto& c : cases)
        EXPECT_EQ(ImageAssets::size(c.bytes), c.size) << c.name;
}

TEST_F(ImageAssetsTests, TakeStoresPicturesAndRecordsThem) {
    ImageAssets assets(top + "/Assets");
    Document doc = document({paragraph("b1"), imageBlock("b2", "My%20Pic.JPG"),
                             imageBlock("b3", dataURL(png(800, 600, 144), "image/PNG")),
                             imageBlock("b4", "https://example.com/a.png")});
    // The copy supplies the expected value for blocks that take must leave alone: the paragraph
    // and the remote picture.
    Document before = doc;
    assets.take(doc, base, within);

    QString folder = top + "/Assets/" + JsonCoding::uuidText(doc.id);
    EXPECT_EQ(assets.folder(doc.id), folder);
    EXPECT_EQ(doc.blocks[0], before.blocks[0]);
    // The file name is the block's id plus the type of the data read, so My%20Pic.JPG becomes
    // b2.jpg. The source is kept as written, and the size is in points.
    EXPECT_EQ(doc.blocks[1].asset, (ImageAsset{"My%20Pic.JPG", QString("b2.jpg"), 8.0, 6.0}));
    EXPECT_EQ(doc.blocks[2].asset,
              (ImageAsset{before.blocks[2].asset->source, QString("b3.png"), 400.0, 300.0}));
    EXPECT_EQ(doc.blocks[3], before.blocks[3]);
    EXPECT_EQ(contents(folder + "/b2.jpg"), contents(base + "/My Pic.JPG"));
    EXPECT_EQ(contents(folder + "/b3.png"), png(800, 600, 144));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList({"b2.jpg", "b3.png"}));
    EXPECT_EQ(assets.url(doc.blocks[1], doc.id), folder + "/b2.jpg");
}

TEST_F(ImageAssetsTests, TakeStoresAtMostSixtyPerCall) {
    ImageAssets assets(top + "/Assets");
    QString picture = dataURL(png());
    std::vector<Block> blocks;
    Block stored = imageBlock("b1", picture);
    stored.asset->file = "b1.png"; // taken earlier: skipped and not counted
    blocks.push_back(stored);
    blocks.push_back(imageBlock("b2", "data:image/png;base64,AAAA")); // unreadable
    // These are 61 readable pictures, one more than a call stores. Blocks b3 to b62 make up the
    // sixty, so b63 is left over; had the unreadable b2 been counted, b62 would be left out too.
    for (int n = 3; n <= 63; ++n)
        blocks.push_back(imageBlock("b" + QString::number(n), picture));
    Document doc = document(blocks);

    assets.take(doc, {}, {});
    EXPECT_EQ(doc.blocks[0], stored);
    EXPECT_FALSE(doc.blocks[1].asset->file);
    for (int n = 3; n <= 62; ++n)
        EXPECT_EQ(doc.blocks[n - 1].asset->file, "b" + QString::number(n) + ".png") << n;
    EXPECT_FALSE(doc.blocks[62].asset->file);
    EXPECT_FALSE(QFile::exists(assets.folder(doc.id) + "/b63.png"));

    // A second call goes on where the first stopped, because blocks that already have a file are
    // passed over.
    assets.take(doc, {}, {});
    EXPECT_EQ(doc.blocks[62].asset->file, "b63.png");
    // The file named for b1 was never on disk. Its absence shows that an asset with a file name is
    // not read or written again.
    EXPECT_FALSE(QFile::exists(assets.folder(doc.id) + "/b1.png"));
}

TEST_F(ImageAssetsTests, TakeWritesOnlyUnderBlockIDs) {
    ImageAssets assets(top + "/Assets");
    QString picture = dataURL(png());
    Document doc =
        document({imageBlock("../../escaped", picture), imageBlock("b1/../b2", picture),
                  imageBlock("B3", picture), imageBlock("b", picture), imageBlock("b4", picture)});
    assets.take(doc, {}, {});
    // Two ids contain path separators, one has a capital letter and one has no number. Each block
    // is left without a file, and none keeps b4 after them from being stored.
    for (int n = 0; n < 4; ++n)
        EXPECT_FALSE(doc.blocks[n].asset->file) << n;
    EXPECT_EQ(doc.blocks[4].asset->file, "b4.png");
    EXPECT_EQ(QDir(assets.folder(doc.id)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList({"b4.png"}));
    // From the document's folder, two steps up is top, so this is where the first id would have
    // put its picture.
    EXPECT_FALSE(QFile::exists(top + "/escaped.png"));
}

TEST_F(ImageAssetsTests, TakeReplacesAStaleFileAndSurvivesFailedWrites) {
    QString picture = dataURL(png());
    {
        // A stale file of the block's name is replaced.
        ImageAssets assets(top + "/Assets");
        Document doc = document({imageBlock("b1", picture)});
        QDir().mkpath(assets.folder(doc.id));
        write(assets.folder(doc.id) + "/b1.png", "stale");
        assets.take(doc, {}, {});
        EXPECT_EQ(doc.blocks[0].asset->file, "b1.png");
        EXPECT_EQ(contents(assets.folder(doc.id) + "/b1.png"), png());
    }
    {
        // A link planted at the block's name is replaced, never written through.
        ImageAssets assets(top + "/Planted");
        Document doc = document({imageBlock("b1", picture)});
        QDir().mkpath(assets.folder(doc.id));
        // The text is compared again after take: writing through the link would have replaced it
        // with picture bytes.
        write(top + "/victim.txt", "precious");
        ASSERT_TRUE(QFile::link(top + "/victim.txt", assets.folder(doc.id) + "/b1.png"));
        assets.take(doc, {}, {});
        EXPECT_EQ(doc.blocks[0].asset->file, "b1.png");
        EXPECT_EQ(contents(top + "/victim.txt"), "precious");
        EXPECT_FALSE(QFileInfo(assets.folder(doc.id) + "/b1.png").isSymLink());
        EXPECT_EQ(contents(assets.folder(doc.id) + "/b1.png"), png());
    }
    {
        // The document's folder cannot be made: a file stands where it should be.
        ImageAssets assets(top + "/Blocked");
        Document doc = document({imageBlock("b1", picture)});
        // Only the root is made, so that a plain file can then take the path the document's folder
        // needs.
        QDir().mkpath(assets.root);
        write(assets.folder(doc.id), "a file");
        Document before = doc;
        assets.take(doc, {}, {});
        EXPECT_EQ(doc, before);
    }
    {
        // The file cannot be written: a folder stands where it should be.
        ImageAssets assets(top + "/Occupied");
        Document doc = document({imageBlock("b1", picture), imageBlock("b2", picture)});
        // The inner folder keeps b1.png from being empty, so it cannot be cleared away as an empty
        // folder would be.
        QDir().mkpath(assets.folder(doc.id) + "/b1.png/inner");
        assets.take(doc, {}, {});
        EXPECT_FALSE(doc.blocks[0].asset->file);
        // A failed write costs only its own block; the next one is still stored.
        EXPECT_EQ(doc.blocks[1].asset->file, "b2.png");
        // Hidden entries are listed as well, so a temporary file with a leading dot would show up
        // here.
        EXPECT_EQ(QDir(assets.folder(doc.id))
                      .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                  QStringList({"b1.png", "b2.png"})); // no half-written leftovers
    }
}

TEST_F(ImageAssetsTests, WhereAStoredPictureLives) {
    // Nothing exists at this root and nothing needs to: url works out the path from the root, the
    // document's id in capitals and the recorded file name, without looking at the disk.
    ImageAssets assets("/library/Assets");
    QUuid id = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4071-8293-a4b5c6d7e8f9}"));
    auto withFile = [](std::optional<QString> file) {
        Block block = imageBlock("b7", "pic.png");
        block.asset->file = file;
        return block;
    };
    EXPECT_EQ(assets.url(withFile("b7.png"), id),
              "/library/Assets/0A1B2C3D-4E5F-4071-8293-A4B5C6D7E8F9/b7.png");
    EXPECT_EQ(assets.url(paragraph("b1"), id), std::nullopt);
    EXPECT_EQ(assets.url(withFile(std::nullopt), id), std::nullopt);
    // The recorded name must be a plain file name. One that starts with a dot, contains a slash or
    // is empty gives no path at all.
    EXPECT_EQ(assets.url(withFile(".x.png"), id), std::nullopt);
    EXPECT_EQ(assets.url(withFile("a/b.png"), id), std::nullopt);
    EXPECT_EQ(assets.url(withFile(""), id), std::nullopt);
}

TEST_F(ImageAssetsTests, SweepRemovesOnlyFoldersOfDocumentsThatAreGone) {
    ImageAssets assets(top + "/Assets");
    QUuid kept = QUuid::createUuid(), gone = QUuid::createUuid(), goneLower = QUuid::createUuid();
    // The subfolder means that removing a document's folder has to take its contents too.
    for (const QUuid& id : {kept, gone})
        QDir().mkpath(assets.folder(id) + "/sub");
    // Folders are written with capital ids, but a lower-case id is still recognised as a
    // document's and swept when the document is gone.
    QDir().mkpath(assets.root + "/" + goneLower.toString(QUuid::WithoutBraces).toLower());
    QDir().mkpath(assets.root + "/Not a document");
    QDir().mkpath(assets.root + "/" + kept.toString()); // braces: not a document id
    write(assets.root + "/notes.txt", "keep me");

    assets.sweep({kept});
    QStringList left = QDir(assets.root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Both lists are sorted the same way before comparing, because the random ids and the
    // directory listing's own sort order would otherwise decide the result.
    left.sort();
    QStringList expected{JsonCoding::uuidText(kept), "Not a document", "notes.txt",
                         kept.toString()};
    expected.sort();
    EXPECT_EQ(left, expected);

    assets.remove(kept);
    EXPECT_FALSE(QFile::exists(assets.folder(kept)));
    assets.remove(kept); // already gone: nothing to do, nothing thrown
    assets.removeAll();
    EXPECT_FALSE(QFile::exists(assets.root));
    // removeAll has just deleted the root, so this sweep and the removal after it run against a
    // missing folder and must do nothing.
    assets.sweep({}); // no root at all
    assets.removeAll();
}

} // namespace
} // namespace lumera
