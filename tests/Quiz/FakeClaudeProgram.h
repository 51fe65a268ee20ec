#pragma once

#include "Model/JsonCoding.h"
#include "Quiz/ModelConnection.h"
#include "Quiz/QuizTestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace lumera::QuizTest {

// A claude program that notes each run and its input, then prints one recorded structured
// reply, after a pause when asked.
struct FakeClaudeProgram {
    explicit FakeClaudeProgram(const std::string& reply, int delaySeconds = 0) {
        const Json printed = {{"type", "result"},
                              {"is_error", false},
                              {"stop_reason", "end_turn"},
                              {"structured_output", Json::parse(reply)}};
        QFile replyFile(folder.filePath("reply.json"));
        replyFile.open(QIODevice::WriteOnly);
        replyFile.write(QByteArray::fromStdString(printed.dump()));
        // Closed so that the content is on disk before the program reads it.
        replyFile.close();
        // The input file is overwritten by each run, while "runs" gains a line per run, which
        // runs() counts. The input is noted before the sleep, so it can be read during the pause.
        writeProgram(folder.filePath("claude"),
                     QStringLiteral("cat > '%1/input'\necho run >> '%1/runs'\nsleep %2\ncat '%1/reply.json'")
                         .arg(folder.path())
                         .arg(delaySeconds));
    }
    ModelConnection connection() const { return ModelConnection::claudeCode({folder.filePath("claude")}); }
    int runs() const { return int(readFile(folder.filePath("runs")).count('\n')); }
    QByteArray input() const { return readFile(folder.filePath("input")); }
    QTemporaryDir folder;
};

} // namespace lumera::QuizTest
