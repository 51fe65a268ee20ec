#pragma once

#include "style/FloatingStrip.h"

namespace lumera {

class StyledLabel;

// The application's notice in a floating banner with a button to dismiss it; each new
// text is announced to screen readers.
class NoticeBanner : public FloatingStrip {
    Q_OBJECT
public:
    static constexpr int dismissSide = 18;

    explicit NoticeBanner(QWidget* parent = nullptr);
    void setText(const QString& text);
    QString text() const;
    // The alert mark beside the text; a line of work under way goes without.
    void setMarked(bool marked);
    bool marked() const;

signals:
    void dismiss();

private:
    StyledLabel* words;
    QWidget* mark;
};

// The overlay over the window's content while files are dragged over it: a dashed frame
// and "Drop to import". It takes no input, so the drop reaches the window beneath.
class DropHighlight : public QWidget {
    Q_OBJECT
public:
    static constexpr double inset = 8;
    static constexpr double corner = 10;

    explicit DropHighlight(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace lumera
