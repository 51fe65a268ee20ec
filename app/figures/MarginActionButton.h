#pragma once

#include "style/Palette.h"
#include "style/Pressable.h"
#include "style/TextStyle.h"

#include <QString>
#include <functional>

namespace lumera {

// A small margin action: a word or a symbol in the margin's quiet colour, in `hover`
// while the pointer rests on it, 8 pt of padding around it all of which takes clicks.
class MarginActionButton : public Pressable {
    Q_OBJECT
public:
    static constexpr double padding = 8;

    // A word set in `TextStyle::action`.
    static MarginActionButton* text(const QString& words, Palette::Member hover,
                                    QWidget* parent = nullptr);
    // A symbol drawn at the size of `TextStyle::small`.
    static MarginActionButton* symbol(const QString& name, Palette::Member hover,
                                      QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QString title() const { return words; }
    void setTitle(const QString& title);
    // The colour at rest, the margin's quiet colour unless a link asks for its own.
    void setRest(Palette::Member color);

protected:
    // `inset`: the room around the word or symbol that also takes clicks.
    MarginActionButton(QString words, QString symbolName, Palette::Member hover, double inset,
                       QWidget* parent);
    void paintEvent(QPaintEvent* event) override;

private:
    QString words;
    QString symbolName;
    Palette::Member hover;
    Palette::Member rest = Palette::noteSecondary;
    double inset;
};

// The "Full size" button laid over images and embeds; runs `action` when pressed.
MarginActionButton* fullSizeButton(std::function<void()> action, QWidget* parent = nullptr);

} // namespace lumera
