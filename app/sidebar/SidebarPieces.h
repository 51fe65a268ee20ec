#pragma once

#include "sidebar/SidebarLine.h"
#include "style/Pressable.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class QPainter;
class QVariantAnimation;
class QRectF;

namespace lumera {

// The folder symbol in a project's colour: solid for a project, outlined for a folder.
namespace FolderMark {
void draw(QPainter& painter, const QRectF& slot, int dot, bool filled);
}

// A 12-point mark of a document's reading state: a dot while reading, a ring while unread,
// a full disc once finished.
namespace StatusRing {
inline constexpr double side = 12;
void draw(QPainter& painter, const QRectF& square, SidebarLine::Reading state);
}

// The 7-point dot of a document being read.
void drawReadingPoint(QPainter& painter, const QPointF& centre);

// The press of the search box and the top buttons: the label sinks to 0.97 while held and
// grows back when let go, or when the pointer leaves it held, both over 0.12 s.
class SidebarPress : public QObject {
    Q_OBJECT
public:
    static void attach(Pressable* control);
    // How the control's label is scaled now: 1 at rest.
    static double scaleOf(const Pressable& control);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SidebarPress(Pressable* control);
    void sinkTo(double target);

    Pressable* control;
    double scale = 1;
    double heading = 1;
    QPointer<QVariantAnimation> running;
};

// Draws the label at the control's press scale about its centre.
void pressScale(QPainter& painter, const Pressable& control);

// The search box at the top of the sidebar: looks like a field, acts as a button.
class SearchBox : public Pressable {
    Q_OBJECT
public:
    explicit SearchBox(QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A square symbol button of the sidebar's top bar; its title is its tooltip.
class TopBarButton : public Pressable {
    Q_OBJECT
public:
    TopBarButton(const QString& title, const QString& symbol, QWidget* parent = nullptr);
    void setOn(bool on);
    void setDetail(const std::optional<QString>& detail);
    bool isOn() const { return on; }
    QSize sizeHint() const override;
    // "Highlights" or "Highlights, 12".
    static QString accessibleText(const QString& title, const std::optional<QString>& detail);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title;
    QString symbol;
    bool on = false;
    std::optional<QString> detail;
};

// A small symbol button of a header, washed under the pointer.
class SidebarIconButton : public Pressable {
    Q_OBJECT
public:
    SidebarIconButton(const QString& symbol, const QString& label, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol;
};

// A plain line of the sidebar's foot: an icon, a title and a short count.
class SidebarFootRow : public Pressable {
    Q_OBJECT
public:
    using Icon = std::function<void(QPainter&, const QRectF&)>;
    SidebarFootRow(const QString& title, Icon icon, QWidget* parent = nullptr);
    void setCount(const std::optional<QString>& count);
    void setOn(bool on);
    void setIcon(Icon icon);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title;
    Icon icon;
    std::optional<QString> count;
    bool on = false;
};

} // namespace lumera
