#pragma once

#include "Pages/Citations/CitedLines.h"

#include <QWidget>
#include <memory>
#include <set>
#include <vector>

class QScrollArea;
class QTextLayout;

namespace lumera {

// The rows of cited lines, drawn: the change mark, the line number and the line itself with
// its indent and the quote marked. Prose rows wrap in the width they get; code rows keep
// their length and reach sideways, all but the cited ones, which wrap in the visible width.
class CitedFileRows : public QWidget {
    Q_OBJECT
public:
    static constexpr double markWidth = 10;
    static constexpr double numberWidth = 26;
    static constexpr double spacing = 8;
    static constexpr double trailing = 12;
    static constexpr double rowHeight = 18;
    static constexpr double narrowestCited = 80;
    // The most rows laid out; a window past it shows its first rows and the count left.
    static constexpr std::size_t mostRows = 400;

    CitedFileRows(std::vector<CitedLines::Line> lines, std::set<qint64> changed, bool numbered,
                  bool wraps, QWidget* parent = nullptr);
    ~CitedFileRows() override;

    // The width the rows are shown in: they fill at least that much, and cited code lines
    // wrap inside it.
    void setPaneWidth(double width);
    double paneWidth() const { return paneWidth_; }
    // The width a cited line of code wraps in.
    double citedWidth() const;
    // Lays the rows out for `width` (the pane's width when rows reach sideways).
    QSizeF laidOutSize(double width) const;
    // What a screen reader reads: one line per row, a changed one led by "Changed".
    QString spoken() const;

    std::size_t rowCount() const { return lines_.size(); }
    std::size_t hiddenRows() const { return hidden_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Row;
    void layOut(double width) const;
    double bodyLeft() const;

    std::vector<CitedLines::Line> lines_;
    std::set<qint64> changed_;
    bool numbered_;
    bool wraps_;
    std::size_t hidden_ = 0;
    double paneWidth_ = 0;
    double numbers_ = numberWidth;
    mutable double laidOutFor_ = -1;
    mutable std::vector<Row> rows_;
    mutable QSizeF size_;
};

// The lines box: the rows on a recessed well with rounded corners, scrolling sideways
// without indicators when the rows keep their length.
class CitedFileLines : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 8;
    static constexpr double corner = 8;

    CitedFileLines(std::vector<CitedLines::Line> lines, std::set<qint64> changed, bool numbered,
                   bool wraps, QWidget* parent = nullptr);

    CitedFileRows* rows() const { return rows_; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fit();

    CitedFileRows* rows_;
    QScrollArea* scroll_ = nullptr;
    bool wraps_;
};

} // namespace lumera
