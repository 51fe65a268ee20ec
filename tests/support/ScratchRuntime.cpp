// Every test program's runtime folder is a private scratch one: the working folders of the
// programs it runs and its sockets go there, never into those of whoever runs the tests,
// nor into a support folder the program would otherwise have to make.
#include "Platform/WaitingPool.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

namespace {

class ScratchRuntime : public ::testing::Environment {
public:
    void SetUp() override {
        folder.emplace(QDir::tempPath() + QStringLiteral("/lumera-runtime-XXXXXX"));
        qputenv("XDG_RUNTIME_DIR", folder->path().toLocal8Bit());
    }
    // GoogleTest never deletes its environments, so the folder goes here. Threads still
    // running at exit race the leak checker, which stops the world to scan it: the pools'
    // threads and any read a stopped import left behind end first, to their last instruction.
    void TearDown() override {
        lumera::WaitingPool::waitForThreadsToEnd(std::chrono::seconds(60));
        folder.reset();
    }

private:
    std::optional<QTemporaryDir> folder;
};

[[maybe_unused]] ::testing::Environment* const runtime =
    ::testing::AddGlobalTestEnvironment(new ScratchRuntime);

} // namespace
