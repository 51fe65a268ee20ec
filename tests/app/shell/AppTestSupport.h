#pragma once

// The whole application over a scratch support folder, for the cases that go through its
// hub, its window's hosts and its quit.

#include "ShellTestSupport.h"
#include "shell/LumeraApp.h"

#include <QTemporaryDir>
#include <memory>
#include <optional>

namespace lumera::testing {

// A pasted document of one paragraph.
inline Document pasted(const QString& title, const QString& words) {
    Document made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.source.kind = Source::Kind::paste;
    made.createdAt = Date{1000};
    made.blocks.push_back(Block{QStringLiteral("b1"), Block::Kind::paragraph(), {Run{words}}, {}, {}, {}});
    return made;
}

// The application made and started, as the program starts it.
class AppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        support.emplace(folder.path());
        app = std::make_unique<LumeraApp>(folder.path());
        wait(app->model().start());
    }

    QTemporaryDir folder;
    std::optional<ScratchSupport> support;
    std::unique_ptr<LumeraApp> app;
};

} // namespace lumera::testing
