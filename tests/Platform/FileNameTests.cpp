#include "Platform/FileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumera;

TEST(FileName, NamesKeepTheirBytesAndShowAsWellAsTheyDecode) {
    struct Case {
        const char* what;
        QByteArray bytes;
        QString shown;
    };
    const Case cases[] = {
        {"plain", "notes.md", "notes.md"},
        {"UTF-8", "Fähre – 渡し.md", QString::fromUtf8("Fähre – 渡し.md")},
        {"a Latin-1 byte", "name-\xe9.md", QString::fromUtf8("name-\uFFFD.md")},
        {"two of them", "\xe9\xe8", QString::fromUtf8("\uFFFD\uFFFD")},
        {"a sequence cut short", "a\xc3", QString::fromUtf8("a\uFFFD")},
        {"an overlong slash", "\xc0\xaf", QString::fromUtf8("\uFFFD\uFFFD")},
        {"an encoded surrogate", "\xed\xb3\xa9", QString::fromUtf8("\uFFFD\uFFFD\uFFFD")},
        {"past U+10FFFF", "\xf4\x90\x80\x80", QString::fromUtf8("\uFFFD\uFFFD\uFFFD\uFFFD")},
        {"U+FFFD itself", "\xef\xbf\xbd", QString::fromUtf8("\uFFFD")},
    };
    for (const Case& c : cases) {
        const QString name = FileName::decoded(c.bytes);
        EXPECT_EQ(FileName::encoded(name), c.bytes) << c.what;
        EXPECT_EQ(FileName::shown(name), c.shown) << c.what;
        if (QString::fromUtf8(c.bytes).toUtf8() == c.bytes) {
            EXPECT_EQ(name, QString::fromUtf8(c.bytes)) << c.what;
        }
    }
}

TEST(FileName, AddressesKeepTheBytesAsTextAndBack) {
    const QString odd = FileName::decoded("/tmp/a b/name-\xe9#1.md");
    const QString plain = QString::fromUtf8("/tmp/a b/Fähre #1.md");
    for (const QString& path : {odd, plain}) {
        const QUrl url = FileName::url(path);
        EXPECT_TRUE(url.isLocalFile());
        EXPECT_EQ(FileName::path(url), path);
        // As the library keeps it, and as Qt makes it from the name.
        EXPECT_EQ(FileName::path(QUrl(url.toString(QUrl::FullyEncoded), QUrl::TolerantMode)), path);
        EXPECT_EQ(FileName::path(QUrl::fromLocalFile(path)), path);
    }
    EXPECT_EQ(FileName::url(plain), QUrl::fromLocalFile(plain));
    // A file address given on the command line.
    EXPECT_EQ(FileName::path(QUrl("file:///tmp/name-%E9.md")), FileName::decoded("/tmp/name-\xe9.md"));
    EXPECT_EQ(FileName::path(QUrl("https://example.com/a")), QString());
}

TEST(FileName, TheCommandLineAndWorkingFolderKeepTheirBytes) {
    const char* argv[] = {"lumera", "name-\xe9.md", "--background", "/tmp/Fähre.md"};
    EXPECT_EQ(FileName::arguments(4, argv),
              (QStringList{FileName::decoded("name-\xe9.md"), "--background", QString::fromUtf8("/tmp/Fähre.md")}));
    EXPECT_TRUE(FileName::arguments(1, argv).isEmpty());

    QTemporaryDir dir;
    const QByteArray odd = QFile::encodeName(dir.path()) + "/folder-\xe9";
    ASSERT_EQ(::mkdir(odd.constData(), 0700), 0);
    const QString before = QDir::currentPath();
    ASSERT_EQ(::chdir(odd.constData()), 0);
    const QString folder = FileName::currentFolder();
    ASSERT_TRUE(QDir::setCurrent(before));
    EXPECT_EQ(FileName::encoded(folder), odd);
    ::rmdir(odd.constData()); // a name Qt could not remove by its text
}
