#pragma once

#include "project/ProjectPageFacts.h"
#include "style/Pressable.h"
#include "style/TextStyle.h"

namespace lumera {

// The one-line card that offers the document to read next on this page: its reading mark,
// "Continue" or "Next", its title, and the time it will take; a click opens it.
class PageContinue : public Pressable {
    Q_OBJECT
public:
    PageContinue(const ProjectPageFacts::Next& next, const QString& timeLeft,
                 QWidget* parent = nullptr);

    void setNext(const ProjectPageFacts::Next& next, const QString& timeLeft);
    const ProjectPageFacts::Next& next() const { return offered; }
    QString lead() const; // "Continue" or "Next"
    QString time() const { return left; }

    // The card's title style: 17 on 24 at the default interface size.
    static TextStyle titleStyle();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ProjectPageFacts::Next offered;
    QString left;
};

} // namespace lumera
