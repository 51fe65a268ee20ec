#pragma once

#include "canvas/PageGutter.h"
#include "canvas/PageMarks.h"

#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>
#include <optional>

namespace lumera {

class PageSelection;

// The layer under the section text: the page marks and, when shown, the gutter dots. It
// covers the gutter and the column, its x = 0 the gutter's left edge; it keeps no state of
// its own and repaints whenever what it reads changes.
class SectionUnderlay : public QWidget {
    Q_OBJECT
public:
    SectionUnderlay(ReaderSession* session, PageSelection* page, double gutter, QWidget* parent = nullptr);

    double gutter() const { return gutter_; }
    void setGutterShown(bool shown);
    bool gutterShown() const { return gutterShown_; }
    void setMargin(const MarginMarks* margin);

    // Draws in the layer's own coordinates.
    void paint(QPainter& painter);

    // The gutter dots as drawn now, emphasis animated.
    std::vector<PageGutter::Dot> dots() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ReaderSession> session_;
    QPointer<PageSelection> page_;
    double gutter_ = 40;
    bool gutterShown_ = false;
    const MarginMarks* margin_ = nullptr;
    // The lit idea and the one lit before it, while the change between them animates.
    std::optional<int> lit_;
    std::optional<int> wasLit_;
    double grow_ = 1;
};

} // namespace lumera
