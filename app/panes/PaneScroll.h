#pragma once

class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace lumera {

// A vertical scroll area without indicators or frame, over the desk; once scrolled, its
// content fades out over the top `topFade` points.
QScrollArea* paneScroll(QWidget* parent);
constexpr double topFade = 40;
// Puts `column` in the scroll area, `width` points wide and centred.
void setPaneColumn(QScrollArea* scroll, QWidget* column, double width);

// A column `width` points wide, centred in `owner` and `top` points down, that does not
// scroll; gives its list and the column.
QVBoxLayout* topColumn(QWidget* owner, double width, int top, QWidget*& column);

} // namespace lumera
