#pragma once

// The whole application over a scratch support folder, for the cases that go through its
// hub, its window's hosts and its quit.

#include "ShellTestSupport.h"
#include "agents/CLIStatus.h"
#include "hub/HubModel.h"
#include "hub/ReadingTab.h"
#include "margin/MarginThreads.h"
#include "shell/LumeraApp.h"
#include "shell/MemoryGate.h"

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

    // Opens the document's tab and sends its margin a question, returned once its request
    // works; the question's id goes to `asked`.
    void askInMargin(const QUuid& document, QUuid* asked = nullptr, MarginTask* task = nullptr) {
        wait(app->model().opening().open(*app->model().store().loadEntry(document), true));
        auto tab = app->hub().model().tab(document);
        ASSERT_TRUE(tab);
        MarginModel& margin = tab->margin();
        margin.loadIfNeeded();
        MarginThread question;
        question.id = QUuid::createUuid();
        question.documentID = document;
        question.kind = MarginThread::Kind::ask;
        question.createdAt = Date{3000};
        question.messages = {MarginThread::Message::you(QStringLiteral("What happens next?"))};
        margin.ledger().add(question);
        margin.sendAsTask(question.id, false);
        ASSERT_TRUE(settle([&] {
            const auto* activity = margin.ledger().activityOf(question.id);
            return activity && std::holds_alternative<MarginThreads::Working>(*activity);
        }));
        if (asked) *asked = question.id;
        if (task) *task = std::get<MarginThreads::Working>(*margin.ledger().activityOf(question.id)).task;
    }

    // Claude is on and signed in, and its program never answers the margin's questions.
    void claudeNeverAnswers() {
        QSettings().setValue("readWithClaude", true);
        const QString path = programs.filePath(QStringLiteral("claude"));
        QFile program(path);
        program.open(QIODevice::WriteOnly);
        program.write("#!/bin/sh\ncat >/dev/null\nexec sleep 60\n");
        program.close();
        program.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QSettings().setValue(QString::fromLatin1(CLIStatus::pathKey), path);
        app->model().memoryGate().setAccountCheck([](ModelConnection) -> QCoro::Task<bool> { co_return true; });
    }

    QTemporaryDir folder;
    QTemporaryDir programs;
    std::optional<ScratchSupport> support;
    std::unique_ptr<LumeraApp> app;
};

} // namespace lumera::testing
