/*
 * Answers Qt's accessibility queries by asking the canvas again on each call, so no text or
 * selection is cached here. installFactory has to run before Qt looks for a canvas's interface,
 * since makeInterface is what supplies this one. Offsets count in the string from accessibleText,
 * and the selection's offsets come from searching that string for the selected words. Actions pass
 * through to the canvas by name.
 */
#include "canvas/SectionCanvasAccessible.h"

#include "canvas/PageSelection.h"
#include "canvas/SectionCanvas.h"

namespace lumera {

namespace {

// Null tells Qt to go on looking. The name is the one in the meta-object, namespace included, so
// renaming or moving the class means changing this string too.
QAccessibleInterface* makeInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("lumera::SectionCanvas") && object && object->isWidgetType())
        return new SectionCanvasAccessible(static_cast<SectionCanvas*>(object));
    return nullptr;
}

} // namespace

SectionCanvasAccessible::SectionCanvasAccessible(SectionCanvas* canvas)
    : QAccessibleWidget(canvas, QAccessible::EditableText, QStringLiteral("Section")) {}

void SectionCanvasAccessible::installFactory() {
    // The static's initialiser runs once, so calling installFactory again does nothing.
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}

SectionCanvas* SectionCanvasAccessible::canvas() const { return static_cast<SectionCanvas*>(widget()); }

void* SectionCanvasAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The cast matters: the result is a void pointer, and with two base classes the text interface
    // does not start where the object does.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString SectionCanvasAccessible::text(QAccessible::Text t) const {
    switch (t) {
    case QAccessible::Name:
        return QStringLiteral("Section");
    case QAccessible::Value:
        return canvas()->accessibleText();
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State SectionCanvasAccessible::state() const {
    QAccessible::State s = QAccessibleWidget::state();
    // The role is EditableText, so this flag is what tells a client that the words can't be typed
    // over.
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

// With "the cat sat" in view and "cat" selected the span is 4 to 7, the end exclusive. Selected
// words that are not wholly in view give no span, and then selectionCount is 0.
std::optional<std::pair<int, int>> SectionCanvasAccessible::selectedSpan() const {
    const QString quote = canvas()->selectedText();
    if (quote.isEmpty())
        return std::nullopt;
    const QString shown = canvas()->accessibleText();
    const qsizetype at = shown.indexOf(quote);
    if (at < 0)
        return std::nullopt;
    return std::pair(int(at), int(at + quote.size()));
}

void SectionCanvasAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0)
        return;
    if (const auto span = selectedSpan()) {
        *startOffset = span->first;
        *endOffset = span->second;
    }
}

int SectionCanvasAccessible::selectionCount() const { return selectedSpan() ? 1 : 0; }

// The reader selects whole words with the pointer or the sentence actions, not by offsets.
void SectionCanvasAccessible::addSelection(int, int) {}
void SectionCanvasAccessible::removeSelection(int) {}
void SectionCanvasAccessible::setSelection(int, int, int) {}
void SectionCanvasAccessible::setCursorPosition(int) {}
void SectionCanvasAccessible::scrollToSubstring(int, int) {}

int SectionCanvasAccessible::cursorPosition() const {
    const auto span = selectedSpan();
    return span ? span->first : 0;
}

// A negative end means the end of the text. With 10 characters, (4, -1) gives the last 6, and (8,
// 3) gives an empty string because the end is never taken before the start.
QString SectionCanvasAccessible::text(int startOffset, int endOffset) const {
    const QString shown = canvas()->accessibleText();
    const int start = std::clamp(startOffset, 0, int(shown.size()));
    const int end = endOffset < 0 ? int(shown.size()) : std::clamp(endOffset, start, int(shown.size()));
    return shown.mid(start, end - start);
}

int SectionCanvasAccessible::characterCount() const { return int(canvas()->accessibleText().size()); }

QRect SectionCanvasAccessible::characterRect(int) const { return {}; }

int SectionCanvasAccessible::offsetAtPoint(const QPoint&) const { return -1; }

// The whole text is reported as one run without attributes, so a client stepping from run to run
// is done after one.
QString SectionCanvasAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    (void)offset;
    return {};
}

QStringList SectionCanvasAccessible::actionNames() const { return canvas()->actionNames(); }

void SectionCanvasAccessible::doAction(const QString& actionName) { canvas()->runAction(actionName); }

QStringList SectionCanvasAccessible::keyBindingsForAction(const QString&) const { return {}; }

} // namespace lumera
