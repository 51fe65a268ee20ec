#pragma once

#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>

namespace lumera {

class PageSelection;
class SectionCanvas;

// Hosts the section canvas and hands it what to draw each time the session, its scroll or
// its layout change. Gives the page selection the session's layout and viewport; makes its
// own page selection unless the margin gives one.
class SectionReader : public QWidget {
    Q_OBJECT
public:
    SectionReader(ReaderSession* session, PageSelection* page = nullptr, QWidget* parent = nullptr);

    SectionCanvas* canvas() const { return canvas_; }
    PageSelection* page() const { return page_; }
    ReaderSession* session() const { return session_; }
    // Hands the canvas the session's current state.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<ReaderSession> session_;
    PageSelection* page_ = nullptr;
    SectionCanvas* canvas_ = nullptr;
    int pageGeneration_ = -1; // the session's layout count last given to the page selection
};

} // namespace lumera
