#pragma once

#include "hub/ColumnStrips.h"
#include "style/FloatingStrip.h"

class QScrollArea;
class QVBoxLayout;

namespace lumera {

class ReaderButton;
class StyledLabel;
class Spinner;

// The floating strip that reports a bulk import: the status line, a spinner while the queue
// runs, Stop, Resume and Clear, and on demand the files that failed, each with a button
// that files the text on the clipboard in its place.
class ImportStrip : public FloatingStrip {
    Q_OBJECT
public:
    static constexpr int listHeight = 180;

    ImportStrip(ColumnStrips& strips, QWidget* parent = nullptr);

private:
    void follow();
    void fillList(const ImportStripState& state);

    ColumnStrips& strips;
    Spinner* spinner;
    StyledLabel* status;
    ReaderButton* toggle;
    ReaderButton* stop;
    ReaderButton* resume;
    ReaderButton* clear;
    QScrollArea* list;
    QWidget* rows;
    QVBoxLayout* rowsLayout;
    std::vector<ImportStripState::Failure> listed;
};

// A small indeterminate progress mark, hidden from accessibility.
class Spinner : public QWidget {
    Q_OBJECT
public:
    explicit Spinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    int timer = 0;
    int angle = 0;
};

} // namespace lumera
