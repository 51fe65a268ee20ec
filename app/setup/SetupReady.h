#pragma once

#include "setup/SetupStep.h"

#include <QWidget>

namespace lumera {
class StyledLabel;
}

namespace lumera {

// The last step: the application's name, what is set up (agents, page, capture) with a way
// back to any row not set up yet, and the two ways out: the sample or the projects.
class SetupReady : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString name;
        QString detail;
        bool done = false;
        SetupStep step = SetupStep::agents;
    };

    SetupReady(const std::vector<Row>& rows, bool tight, QWidget* parent = nullptr);
    // The sample and its reading time, under the name.
    void setSentence(const QString& text);

signals:
    void go(SetupStep step);
    void finish(bool sample);

private:
    StyledLabel* sentence;
};

} // namespace lumera
