#pragma once

class QScrollArea;
class QWidget;

namespace lumera {

// A vertical scroll area without indicators or frame, over the desk.
QScrollArea* paneScroll(QWidget* parent);
// Puts `column` in the scroll area, `width` points wide and centred.
void setPaneColumn(QScrollArea* scroll, QWidget* column, double width);

} // namespace lumera
