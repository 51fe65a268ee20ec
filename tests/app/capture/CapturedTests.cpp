/*
 * Checks how clipboard data becomes a `Captured` value and how the clipboard is put back after a
 * copy was taken from it. Reading keeps the HTML and text flavours apart, adds the program name it
 * is given and accepts a source address only if it is a web address. Further cases tell real
 * content from blank content and recognise the marker that a copy of an empty selection carries.
 * The snapshot test uses the real application clipboard, so its order of setting, snapshot,
 * overwriting and restoring matters.
 */
#include "capture/Captured.h"
#include "platform/ClipboardSnapshot.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

using lumera::Captured;
using lumera::ClipboardSnapshot;

namespace {

QByteArray utf16(const QString& text) {
    // The size counts 16-bit units, so the byte length is twice that: a five-letter word gives ten
    // bytes, in the machine's byte order and without a terminator.
    return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

} // namespace

TEST(Captured, EmptyMeansNoHtmlAndBlankText) {
    struct Case {
        std::optional<QString> html, text;
        bool empty, blank;
    };
    // If there is text, blankness depends on the text alone; without text, HTML of any kind makes
    // the capture not blank. Emptiness needs both: no HTML and no words in the text.
    const Case cases[] = {
        {std::nullopt, std::nullopt, true, true},
        {std::nullopt, " \n\t ", true, true},
        {"", "words", false, false},
        {"   ", std::nullopt, false, false},  // HTML of white space is not empty
        {"<b>rich</b>", " \n", false, true}, // blank text beside rich HTML: the text decides
        {std::nullopt, "words", false, false},
    };
    for (const Case& c : cases) {
        Captured captured{c.html, c.text, std::nullopt, std::nullopt};
        EXPECT_EQ(captured.isEmpty(), c.empty) << c.html.value_or("-").toStdString() << "|" << c.text.value_or("-").toStdString();
        EXPECT_EQ(captured.isBlank(), c.blank) << c.html.value_or("-").toStdString() << "|" << c.text.value_or("-").toStdString();
    }
}

TEST(Captured, KeepsOnlyWebAddressesAsTheSource) {
    struct Case {
        const char* address;
        bool kept;
    };
    const Case cases[] = {{"https://example.com/a", true}, {"HTTPS://EXAMPLE.COM/", true},
                          {"http://example.com", true},    {"file:///etc/passwd", false},
                          {"FILE:///home/x", false},       {"ftp://example.com/x", false},
                          {"not a url at all", false}};
    for (const Case& c : cases) {
        QMimeData data;
        data.setText("words");
        data.setData(Captured::sourceURLType, c.address);
        Captured captured = Captured::read(data, QStringLiteral("Browser"));
        EXPECT_EQ(captured.url.has_value(), c.kept) << c.address;
        EXPECT_EQ(captured.app, QStringLiteral("Browser"));
    }
}

TEST(Captured, ReadsHtmlAndTextFlavours) {
    QMimeData data;
    data.setHtml("<p>Hello <b>there</b></p>");
    data.setText("Hello there");
    // What was not supplied stays unset instead of turning into an empty string.
    Captured captured = Captured::read(data, std::nullopt);
    EXPECT_EQ(captured.html, "<p>Hello <b>there</b></p>");
    EXPECT_EQ(captured.text, "Hello there");
    EXPECT_EQ(captured.app, std::nullopt);
    EXPECT_EQ(captured.url, std::nullopt);
}

TEST(Captured, RecognisesACopyOfAnEmptySelection) {
    QMimeData marked;
    // The marker sits between other bytes, so it has to be found within the data, not matched
    // against the whole of it. The explicit length 2 is needed because the second byte is zero and
    // would end a C string.
    marked.setData(Captured::customDataType, QByteArray("\x01\x00", 2) + utf16(Captured::emptySelectionMarker) + QByteArray(4, 0));
    EXPECT_TRUE(Captured::copiedFromEmptySelection(marked));

    QMimeData latin; // the marker must be in UTF-16, as browsers write it
    latin.setData(Captured::customDataType, Captured::emptySelectionMarker);
    EXPECT_FALSE(Captured::copiedFromEmptySelection(latin));
    EXPECT_FALSE(Captured::copiedFromEmptySelection(QMimeData()));
}

TEST(ClipboardSnapshot, PutsBackEveryFormatOrNothing) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    auto* before = new QMimeData;
    before->setData("text/plain", "kept words");
    before->setData("application/x-private", QByteArray("\x00\xff\x10", 3));
    // The clipboard takes ownership of `before`, so the test must neither delete it nor use it
    // once other content has replaced it.
    clipboard->setMimeData(before);
    // The snapshot has to hold its own copy of the bytes, because the next `setText` discards the
    // data it was taken from.
    const ClipboardSnapshot snapshot = ClipboardSnapshot::of(clipboard->mimeData());

    clipboard->setText("a copy that must not stay");
    snapshot.restore();
    const QMimeData* after = clipboard->mimeData();
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->data("text/plain"), "kept words");
    // The bytes include a zero and a value that is not valid UTF-8, so a snapshot that went
    // through text would fail here.
    EXPECT_EQ(after->data("application/x-private"), QByteArray("\x00\xff\x10", 3));

    clipboard->clear();
    const ClipboardSnapshot nothing = ClipboardSnapshot::of(clipboard->mimeData());
    EXPECT_TRUE(nothing.formats.empty());
    clipboard->setText("copied");
    // Restoring a snapshot without formats empties the clipboard; the copied word must not be left
    // behind.
    nothing.restore();
    EXPECT_TRUE(clipboard->text().isEmpty());
}
