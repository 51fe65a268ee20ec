#pragma once

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

namespace lumera {

struct TextStyle;

// The veil laid over the whole project page while files or links are dragged over it,
// naming where they will go: "Add to" and the folder's or project's name, over "Files and
// links". It fades in and out; the pointer passes through it to the page below. Hidden from
// accessibility.
class DropVeil : public QWidget {
    Q_OBJECT
public:
    explicit DropVeil(QWidget* parent = nullptr);

    void setTitle(const QString& title);
    QString heading() const; // "Add to " and the title
    // Fades in or out; hides itself once gone.
    void setShown(bool shown);
    bool shown() const { return wanted; }
    double opacity() const { return visible; }

    static TextStyle headingStyle();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString title;
    bool wanted = false;
    double visible = 0;
    QPointer<QVariantAnimation> fading;
};

} // namespace lumera
