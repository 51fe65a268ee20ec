/*
 * Checks the search for a module's library and the loading of an entry point from it: which paths
 * are tried and in what order, then what comes back when the file is absent, is no library, lacks
 * the symbol or is good. The good case needs a real shared library, so the path of the Qt Core
 * already mapped into this process is handed in as the built path.
 */
#include "Platform/Modules.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>

using namespace lumera;

namespace {

// The file of a library this process has mapped already, Qt Core's.
QString mappedQtCore() {
    // A line of maps ends with the path of the mapped file, so the text from its first slash on is
    // that path.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);)
        if (const auto at = line.find('/'); at != std::string::npos && line.find("libQt6Core.so", at) != std::string::npos)
            return QString::fromStdString(line.substr(at));
    return {};
}

} // namespace

TEST(ModulesTests, LooksBesideTheProgramFirstThenWhereTheBuildPutIt) {
    const QString program = QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    EXPECT_EQ(Modules::places("lumera-x.so", "/built/lumera-x.so"),
              QStringList({program + "/lumera-x.so", "/built/lumera-x.so"}));
    // A null built path adds no second place, so the list has one entry.
    EXPECT_EQ(Modules::places("lumera-x.so", nullptr), QStringList({program + "/lumera-x.so"}));
}

TEST(ModulesTests, AModuleThatCannotBeLoadedGivesNoEntryAndSaysWhy) {
    QTemporaryDir scratch;
    const QString notALibrary = scratch.filePath(QStringLiteral("lumera-x.so"));
    QFile file(notALibrary);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a library");
    file.close();
    const QString qtCore = mappedQtCore();
    ASSERT_FALSE(qtCore.isEmpty());

    const struct {
        const char* name;
        QString builtAt;
        const char* symbol;
        bool found;
        QString inError; // empty: no error
    } cases[] = {
        {"missing", scratch.filePath(QStringLiteral("none.so")), "entry", false, QStringLiteral("not found in ")},
        {"not a library", notALibrary, "entry", false, notALibrary + ": "},
        {"no such entry", qtCore, "lumera_no_such_entry", false, qtCore + ": "},
        {"loaded", qtCore, "qVersion", true, {}},
    };
    for (const auto& c : cases) {
        // The text starts out filled so that the loaded case shows success clears an old error
        // rather than leaving it.
        QString error = QStringLiteral("stale");
        const QByteArray builtAt = c.builtAt.toUtf8();
        // The module name is one that should match nothing beside the test program, which leaves
        // the built path to decide the outcome.
        void* entry = Modules::entry("lumera-no-such-module.so", builtAt.constData(), c.symbol, error);
        EXPECT_EQ(entry != nullptr, c.found) << c.name;
        if (c.inError.isEmpty())
            EXPECT_TRUE(error.isEmpty()) << c.name << ": " << error.toStdString();
        else
            EXPECT_TRUE(error.contains(c.inError)) << c.name << ": " << error.toStdString();
    }
}
