#pragma once

#include "style/Pressable.h"

#include <QPointer>

namespace lumera {

class AidsPanel;
class ReaderSession;

// The compact way to the aids where the rail has no room: a small button that names the
// aids that are on and opens the aids panel in a popover above it.
class AidsButton : public Pressable {
    Q_OBJECT
public:
    static constexpr int height = 28;
    static constexpr int inset = 10;

    explicit AidsButton(ReaderSession& session, QWidget* parent = nullptr);
    ~AidsButton() override;

    bool isOpen() const { return popover_ != nullptr; }
    void setOpen(bool open);
    AidsPanel* panel() const;
    QWidget* popover() const { return popover_; }
    QString summary() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    QPointer<ReaderSession> session_;
    QPointer<QWidget> popover_;
};

} // namespace lumera
