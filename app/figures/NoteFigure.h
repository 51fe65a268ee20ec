#pragma once

#include "Library/Highlights/MarginThread.h"

#include <QWidget>
#include <functional>
#include <optional>

namespace lumera {

class FigureFrame;
class StyledLabel;

// One figure inside a margin note: its title (and note) in a row, the figure at the note's
// width, and its caption.
class NoteFigure : public QWidget {
    Q_OBJECT
public:
    static constexpr int rowGap = 4, titleGap = 8;

    NoteFigure(MarginThread::Figure figure, bool drawing, std::optional<double> shows,
                    bool titleOnly, bool staged, std::function<void(const QStringList&)> cite,
                    QWidget* parent = nullptr);
    FigureFrame* frame() const { return figureFrame; }

private:
    FigureFrame* figureFrame = nullptr;
};

} // namespace lumera
