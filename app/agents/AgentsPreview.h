#pragma once

#include <QWidget>

namespace lumera {

class StyledLabel;

// Beside the Agents tab: what to say in an agent, and a sample of what Claude adds, dimmed
// with a note unless Claude Code is found and reading with AI is on.
class AgentsPreview : public QWidget {
    Q_OBJECT
public:
    explicit AgentsPreview(QWidget* parent = nullptr);

    // The note over the dimmed sample; empty when ready.
    static QString note(bool found, bool readWithClaude);

private:
    void follow();

    StyledLabel* noteLabel;
    QWidget* sample;
};

} // namespace lumera
