#pragma once

#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>

namespace lumera {

class ReadingPanesHost;
class StyledLabel;

// The column of one open document: the screen the session is on (takeaways, the finished
// card, the speed-read stage, the recap, the overview or the page), the page foot under
// the page, and the sizes the session lays the page out with.
class HubReader : public QWidget {
    Q_OBJECT
public:
    HubReader(ReaderSession& session, ReadingPanesHost* host, QWidget* parent = nullptr);

    ReaderSession* session() const { return session_; }
    ReaderSession::Screen shownScreen() const { return shown_; }
    QWidget* screenView() const { return screen_; }
    bool footShows() const;
    // The hub's widths changed: the measure follows the reading desk.
    void followDesk();

    // "Section 2 / 7" and "4 min left" of the page foot.
    static QString sectionText(const ReaderSession& session);
    static QString timeLeftText(ReaderSession& session);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void follow(ReaderSession::Field field);
    void showScreen();
    void place();
    void refreshFoot();
    QWidget* makeScreen(ReaderSession::Screen screen);

    QPointer<ReaderSession> session_;
    ReadingPanesHost* host_;
    QWidget* screen_ = nullptr;
    ReaderSession::Screen shown_ = ReaderSession::Screen::page;
    bool first_ = true;
    QWidget* foot_ = nullptr;
    StyledLabel* footSection_ = nullptr;
    StyledLabel* footTime_ = nullptr;
};

} // namespace lumera
