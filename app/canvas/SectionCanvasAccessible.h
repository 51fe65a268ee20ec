#pragma once

#include <QAccessibleWidget>

namespace lumera {

class SectionCanvas;

// The canvas as one accessible text area named "Section": its value and text are the words in
// view, its selection the page selection's words, and its actions the page's seven actions.
class SectionCanvasAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
public:
    explicit SectionCanvasAccessible(SectionCanvas* canvas);

    static void installFactory();

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;

    // Text.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // Actions (the widget interface is already the action interface).
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

private:
    SectionCanvas* canvas() const;
    // Where the selected words stand in the text of the words in view, if they do.
    std::optional<std::pair<int, int>> selectedSpan() const;
};

} // namespace lumera
