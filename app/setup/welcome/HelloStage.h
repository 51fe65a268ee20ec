#pragma once

#include "setup/welcome/HelloPane.h"

#include <QPointer>
#include <QWidget>
#include <optional>

class QVariantAnimation;

namespace lumera {


// Where the demonstration plays: the pane the scene names, one at a time. A new pane fades
// in after a short wait while the old one fades out; nothing is timed here otherwise.
class HelloStage : public QWidget {
    Q_OBJECT
public:
    HelloStage(HelloDemo& demo, bool compact, QWidget* parent = nullptr);
    ~HelloStage() override;

    void setCompact(bool compact);
    HelloPane* shownPane() const { return current; }
    // Whether a change of pane is still fading, or the pane still drawing in.
    bool isFading() const;

    static HelloPane* makePane(HelloDemo::Pane pane, HelloDemo& demo, bool compact, QWidget* parent);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow(bool animated);
    void finishFading();

    HelloDemo& demo;
    bool compact;
    std::optional<HelloDemo::Pane> shown;
    QPointer<HelloPane> current;
    QPointer<HelloPane> leaving;
    QPointer<QVariantAnimation> fade;
};

} // namespace lumera
