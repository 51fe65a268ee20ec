#pragma once

#include "style/Labels.h"
#include "style/Pressable.h"

#include <QLabel>
#include <QWidget>

namespace lumera {

// The small pieces the source pane and its blocks share.
namespace SourcePaneStyles {
TextStyle claim();   // the claim's own text
TextStyle place();   // where a cited passage stands
TextStyle passage(); // a block of a cited passage
QFont code();        // cited lines, locations and stored quotes: 12 points, not scaled
// Lets a label wrap onto up to `lines` lines and take the height they need.
StyledLabel* wrapping(StyledLabel* label, int lines = 1000);
// Plain text the reader can select, never read as markup.
QLabel* selectable(const QString& text, const QFont& font, Palette::Member color, QWidget* parent);
} // namespace SourcePaneStyles

// An icon button of the pane's head: its label is its tooltip and accessible name.
class SourcePaneButton : public Pressable {
    Q_OBJECT
public:
    SourcePaneButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol;
};

// Claude's mark and a word in capitals, bold for the words that warn.
class SourcePaneBadge : public QWidget {
    Q_OBJECT
public:
    SourcePaneBadge(const QString& word, bool bold, QWidget* parent = nullptr);
};

} // namespace lumera
