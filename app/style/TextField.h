#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace lumera {

// The one-line field of every editor that opens in place over a page or a list: the margin's
// ask box, reply box, chat and why note, a name being edited, the palette's search. The keys
// typed into it are its own: what it does not use itself, an arrow, Tab, or the Return, Enter
// or Escape that ends the edit, ends here all the same and never travels on to the views
// around it or to the window's one-key commands. Only chords with Ctrl or Meta that it leaves
// go on, to the window's commands. Made with `Focus::onShow` it takes the keyboard each time
// it shows, however often its owner rebuilds around it; hidden with the keyboard it gives the
// keyboard back to the window rather than to whatever field comes next.
class TextField : public QLineEdit {
    Q_OBJECT
public:
    enum class Focus { onShow, onClick };

    explicit TextField(Focus focus, QWidget* parent = nullptr);

    // Draws no frame or fill of its own, its ink and placeholder in the theme's colours: the
    // text stands where a title's would, as a name is edited in place.
    void drawBare();

    // Whether a text field that holds the keyboard keeps this key press from everything else.
    static bool keeps(const QKeyEvent& event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Focus focus;
};

} // namespace lumera
