#include "detail/CitedFileReveal.h"

#include <QDBusMessage>
#include <gtest/gtest.h>

namespace lumera {
namespace {

// The file manager is asked to select the one file; without one, its folder opens.
TEST(CitedFileReveal, AsksTheFileManagerToSelectTheFileElseOpensItsFolder) {
    const QDBusMessage call =
        CitedFileReveal::showItems(QStringLiteral("/home/r/project/src/tide rs.c"));
    EXPECT_EQ(call.service(), "org.freedesktop.FileManager1");
    EXPECT_EQ(call.path(), "/org/freedesktop/FileManager1");
    EXPECT_EQ(call.member(), "ShowItems");
    ASSERT_EQ(call.arguments().size(), 2);
    EXPECT_EQ(call.arguments()[0].toStringList(),
              QStringList{"file:///home/r/project/src/tide%20rs.c"});
    EXPECT_EQ(call.arguments()[1].toString(), QString());
    EXPECT_EQ(CitedFileReveal::fallback(QStringLiteral("/home/r/project/src/tide.c")),
              QUrl::fromLocalFile(QStringLiteral("/home/r/project/src")));
}

} // namespace
} // namespace lumera
