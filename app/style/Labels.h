#pragma once

#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QFont>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QTextLayout;

namespace lumera {

// How many lines the words take when wrapped at the width, from one up to `most`.
int wrappedLineCount(const TextStyle& style, const QString& words, double width, int most);

// Plain text set in a text style and a palette colour; never rich text. The style is made
// again whenever the typography changes, so the label follows the reader's sizes.
class StyledLabel : public QWidget {
    Q_OBJECT
public:
    using StyleMaker = std::function<TextStyle()>;

    StyledLabel(StyleMaker style, Palette::Member color, QWidget* parent = nullptr);
    ~StyledLabel() override;

    void setText(const QString& text);
    QString text() const { return words; }
    void setColor(Palette::Member color, double opacity = 1.0);
    void setColor(const QColor& color); // a colour that is not a palette member (figures)
    void setStyle(StyleMaker style);
    void setElide(Qt::TextElideMode mode) { elide = mode; update(); }
    // At most this many lines; the last is shortened at its end.
    void setMaximumLines(int lines);
    void setAlignment(Qt::Alignment alignment) { align = alignment; update(); }
    TextStyle style() const { return maker(); }

    // Just after the last shown word, at the middle of its lowercase letters.
    QPointF lastLineEnd() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return lines > 1; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int linesAt(double width) const;
    void layWrapped(const QString& shown, const QFont& font);

    StyleMaker maker;
    QString words;
    Palette::Member member;
    double opacity = 1.0;
    std::optional<QColor> fixedColor;
    Qt::TextElideMode elide = Qt::ElideRight;
    Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
    int lines = 1;
    // Wrapped lines as last laid out, drawn again as they are until the text, its face, the
    // width or the most lines change: laying them out shapes every word again.
    struct Wrapped {
        QString text;
        QFont font;
        int width = -1;
        int most = 0;
        std::unique_ptr<QTextLayout> layout;
        // The laid out lines drawn whole, then the rest of the words shortened to one line.
        int whole = 0;
        QString shortened;
    };
    Wrapped wrapped;
    // The lines the words took at the widths last asked: a layout asks a row's height at more
    // than one width, over and over as rows join it, and each count shapes every word again.
    struct Counted {
        TextStyle style;
        QString words;
        int most = 0;
        std::array<std::pair<double, int>, 4> widths{}; // each width with its lines; none at 0
        std::size_t next = 0;
    };
    mutable Counted counted;
};

// A small label in capitals; accessibility reads the text as written.
class Label12 : public StyledLabel {
    Q_OBJECT
public:
    Label12(const QString& text, Palette::Member color, QWidget* parent = nullptr);
};

// A button's title with its keyboard key beside it.
class KeyedLabel : public QWidget {
    Q_OBJECT
public:
    KeyedLabel(const QString& title, const QString& key, StyledLabel::StyleMaker titleStyle,
               Palette::Member color, QWidget* parent = nullptr);
};

// A small serif heading above a title; scales with the interface size.
class Kicker : public StyledLabel {
    Q_OBJECT
public:
    explicit Kicker(const QString& text, QWidget* parent = nullptr);
    static TextStyle kickerStyle();
};

class ClaudeMark;

// A label in capitals naming something of Claude's, led by its mark; one accessible
// element labelled with the text as written.
class ClaudeLabel : public QWidget {
    Q_OBJECT
public:
    ClaudeLabel(const QString& text, bool working, QWidget* parent = nullptr);
    void setWorking(bool working);

private:
    ClaudeMark* mark;
};

} // namespace lumera
