#pragma once

#include "setup/welcome/HelloFigure.h"
#include "setup/welcome/HelloLines.h"
#include "setup/welcome/HelloPane.h"

#include <QRectF>
#include <array>

namespace lumera {

// Reading with a reading aid: the page's four lines with the guide on the current one, or
// speed reading one word at a time, the aid's two buttons, and beside the page the current
// line's figure and note, a cord running from the line to the figure.
class HelloRead : public HelloPane {
    Q_OBJECT
public:
    HelloRead(HelloDemo& demo, bool compact, QWidget* parent = nullptr);

    // The margin note of each line of the page.
    static const QStringList& lineNotes();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

    HelloFigure* figure() const { return figure_; }
    // The page's column, left of the figure's.
    double pageWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    std::vector<AccessiblePart> spokenParts() const override;
    void pressPart(const QString& key) override;

private:
    TextStyle pageStyle() const;
    QRectF lineRect(int line) const;
    QRectF aidRect(HelloDemo::ReadMode mode) const;
    // Where the current line's note stands, under the figure.
    QRectF noteRect() const;
    // The cord from the current line to the figure, drawn in to the fraction `drawn`.
    QPainterPath cordPath(double drawn) const;
    double pageTop() const;
    void follow();

    HelloDrawIn* cord;
    HelloDrawIn* ink;
    HelloFigure* figure_;
};

} // namespace lumera
