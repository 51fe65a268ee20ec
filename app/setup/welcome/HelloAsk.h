#pragma once

#include "setup/welcome/HelloLines.h"
#include "setup/welcome/HelloPane.h"

namespace lumera {

// Asking in the margin: a line selected word by word, "Explain" with its key, and the answer
// written into a note in the margin, tied to the selection by a line.
class HelloAsk : public HelloPane {
    Q_OBJECT
public:
    HelloAsk(HelloDemo& demo, bool compact, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    std::vector<AccessiblePart> spokenParts() const override;
    void pressPart(const QString& key) override;

private:
    QRectF replayRect() const;
    TextStyle headingStyle() const;
    QRectF noteRect() const;

    HelloDrawIn* noteLine;
    bool noteWasOpen = false;
    int openings = 0;
};

} // namespace lumera
