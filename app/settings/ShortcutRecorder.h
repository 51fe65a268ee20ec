#pragma once

#include "style/AccessibleControl.h"
#include "settings/ShortcutRecording.h"

#include <QWidget>

namespace lumera {


// The field of one global shortcut: click it and press the new keys. While it records it
// reads "Type shortcut…" inside an ink outline; a restore arrow shows beside a shortcut
// that is not its default. A screen reader meets the field and the arrow as two buttons.
class ShortcutRecorder : public QWidget, public AccessibleControl {
    Q_OBJECT
public:
    static constexpr int minimumField = 72;

    ShortcutRecorder(ShortcutRecording& recording, ShortcutRecording::Shortcut shortcut,
                     QWidget* parent = nullptr);
    ~ShortcutRecorder() override;

    bool isRecording() const;
    QString fieldText() const;
    // Whether the restore arrow shows: not while recording, and only away from the default.
    bool showsRestore() const;
    QRectF fieldRect() const;
    QRectF restoreRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();
    void record();
    QString restoreName() const;
    std::vector<AccessiblePart> accessibleButtons() const;

    ShortcutRecording& recording;
    ShortcutRecording::Shortcut shortcut;
};

} // namespace lumera
