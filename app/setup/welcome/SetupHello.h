#pragma once

#include "reader/ReaderClock.h"
#include "setup/welcome/HelloDemo.h"
#include "setup/welcome/HelloScript.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QVariantAnimation;

namespace lumera {

class ReadingPoint;

class HelloStage;
class HelloTabs;
class ReaderButton;

// The welcome step: the name's opening (a reading point, the name as a speed-read frame,
// then settling as the title), the demonstration's tabs and stage, and Begin. It makes a
// new scene each time it comes into view and stops it when it goes; keys that the scene
// takes never reach the window.
class SetupHello : public QWidget {
    Q_OBJECT
public:
    enum class Stage { empty, point, frame, name, tabs, begin };

    static constexpr int compactWidth = 1120;
    static constexpr int compactHeight = 650;
    static const QString& productName();
    static bool isCompact(QSize area);

    SetupHello(std::function<void()> begin, bool reduceMotion,
               std::shared_ptr<ReaderClock> clock = ReaderClock::system(), QWidget* parent = nullptr);
    ~SetupHello() override;

    Stage stage() const { return stage_; }
    bool compact() const { return compact_; }
    HelloDemo* demo() const { return demo_.get(); }
    HelloStage* stageView() const { return stageView_; }
    HelloTabs* tabs() const { return tabs_; }
    // Whether anything of the screen waits on a clock or animates.
    bool isTicking() const;
    // Where the point, the frame and the name stand.
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void playOpening();
    void enter(Stage stage);
    void makeDemo();
    // Begin's look on its way in: 0 transparent and blurred, 1 in place.
    void showBegin(double shown);
    void layOut();

    std::function<void()> begin_;
    const bool reduceMotion_;
    std::shared_ptr<ReaderClock> clock_;
    HelloScript opening_;
    int openingStep_ = 0;
    std::unique_ptr<HelloDemo> demo_;
    Stage stage_ = Stage::empty;
    QString frame_;
    double nameShift_ = 0;
    bool compact_ = false;
    HelloTabs* tabs_ = nullptr;
    HelloStage* stageView_ = nullptr;
    ReaderButton* beginButton_ = nullptr;
    QPointer<ReadingPoint> point_;
    QPointer<QVariantAnimation> slide_;
    QPointer<QVariantAnimation> beginIn_;
};

} // namespace lumera
