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
    void sceneChanged() override;

private:
    QRectF replayRect() const;
    TextStyle headingStyle() const;
    TextStyle pageStyle() const;
    QRectF lineRow(int line) const;
    // The asked line's words selected so far; empty before the first.
    QRectF selectionRect() const;
    QRectF menuRect() const;
    QRectF noteRect() const;
    // The line from the selection to the note, drawn in to the fraction `drawn`.
    QPainterPath noteLinePath(double drawn) const;

    HelloDrawIn* noteLine;
    bool noteWasOpen = false;
    int openings = 0;
};

} // namespace lumera
