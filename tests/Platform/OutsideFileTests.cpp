#include "Platform/OutsideFile.h"
#include "support/PlantedFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace lumera {
namespace {

using Read = std::variant<QByteArray, OutsideFile::Refusal>;
constexpr auto unreadable = OutsideFile::Refusal::unreadable;
constexpr auto tooLarge = OutsideFile::Refusal::tooLarge;

class OutsideFileTests : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temporary.isValid());
        QFile file(at("text.md"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write("twelve bytes"), 12);
        file.close();
        ASSERT_TRUE(QFile::link(at("text.md"), at("link.md")));
        ASSERT_TRUE(pipe.made());
        ASSERT_TRUE(test::linkToDevice(at("zero.md")));
        ASSERT_TRUE(QDir().mkpath(at("folder.md")));
    }

    QString at(const QString& name) const { return temporary.filePath(name); }

    QTemporaryDir temporary;
    test::PlantedPipe pipe{temporary.filePath("pipe.md")};
};

// Only regular files are read, and none past its cap: the size a file gives is only what it
// was, so a kernel file that says 0 bytes is held to the cap by the bytes it gives.
TEST_F(OutsideFileTests, ReadsOnlyRegularFilesAndNoFurtherThanTheCap) {
    struct Case {
        QString path;
        qint64 cap;
        Read expected;
    };
    const Case cases[] = {
        {at("text.md"), 12, QByteArray("twelve bytes")},
        {at("text.md"), 11, tooLarge},
        {at("link.md"), 100, QByteArray("twelve bytes")}, // a link the reader chose is followed
        {at("pipe.md"), 100, unreadable},                 // without waiting for a writer
        {at("zero.md"), 100, unreadable},
        {at("folder.md"), 100, unreadable},
        {at("missing.md"), 100, unreadable},
        {QString(), 100, unreadable},
        {QStringLiteral("/proc/self/status"), 16, tooLarge},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OutsideFile::read(c.path, c.cap), c.expected) << c.path.toStdString() << " " << c.cap;
    const Read status = OutsideFile::read(QStringLiteral("/proc/self/status"), 1 << 20);
    ASSERT_TRUE(std::holds_alternative<QByteArray>(status));
    EXPECT_TRUE(std::get<QByteArray>(status).startsWith("Name:"));
}

TEST_F(OutsideFileTests, OnlyAbsentOrRegularNamesAreSafeToHandOn) {
    ASSERT_TRUE(QFile::link(at("missing.md"), at("dangling.md")));
    const std::pair<QString, bool> cases[] = {
        {at("text.md"), true},     {at("link.md"), true},    {at("missing.md"), true},
        {at("dangling.md"), true}, {at("pipe.md"), false},   {at("zero.md"), false},
        {at("folder.md"), false},  {at("text.md/x"), false}, {QStringLiteral("/dev/null"), false},
    };
    for (const auto& [path, safe] : cases)
        EXPECT_EQ(OutsideFile::isRegularOrAbsent(path), safe) << path.toStdString();
}

} // namespace
} // namespace lumera
