#include "Import/ImportedText.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

class ImportedTextTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    Clock clock = [] { return Date{1000}; };

    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = folder.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }
    static QString joined(const std::optional<QuoteText>& text) {
        QString all;
        if (text)
            for (const QString& character : text->characters)
                all += character;
        return all;
    }
};

TEST_F(ImportedTextTest, OneLinePerBlockReducedToQuoteText) {
    const QString notes = write("notes.md", "# Title\n\nFirst  *para*graph.\n\n- item\n");
    const std::optional<QuoteText> text = ImportedText::text(notes, clock);
    ASSERT_TRUE(text);
    EXPECT_EQ(joined(text), "Title First paragraph. item");
    // Each block is its own line.
    EXPECT_EQ(text->line(*text->firstRange(QuoteText(QStringList{"item"}))), 2);
}

TEST_F(ImportedTextTest, TheLastFileIsKeptUnderTheHashOfItsBytes) {
    const QByteArray bytes = "# Kept\n\nSame bytes.\n";
    const QString notes = write("notes.md", bytes);
    EXPECT_EQ(joined(ImportedText::text(notes, clock)), "Kept Same bytes.");
    // Bytes already seen are not imported again, whatever the file is called: a name the
    // importer refuses still answers with the kept text.
    const QString renamed = write("notes.xyz", bytes);
    EXPECT_EQ(joined(ImportedText::text(renamed, clock)), "Kept Same bytes.");
    // An unreadable file answers none and leaves the entry as it was.
    EXPECT_EQ(ImportedText::text(folder.filePath("missing.md"), clock), std::nullopt);
    EXPECT_EQ(joined(ImportedText::text(renamed, clock)), "Kept Same bytes.");
    // Changed bytes are imported again; a failed import is remembered as no text.
    write("notes.md", "# Kept\n\nOther bytes.\n");
    EXPECT_EQ(joined(ImportedText::text(notes, clock)), "Kept Other bytes.");
    write("notes.xyz", "# Never\n");
    EXPECT_EQ(ImportedText::text(renamed, clock), std::nullopt);
}

} // namespace
