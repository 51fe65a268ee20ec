#pragma once

#include "reader/ReaderSession.h"
#include "style/WidgetEffect.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace lumera {

class CanvasMargin;
class PageMargin;
class PageSelection;
class ReadingPanesHost;
class ReaderAidsViews;
class StyledLabel;

// The margin beside the page as the page takes it: the margin's page selection and its
// answers to the canvas and to the cards. Any may be null; each outlives the reader.
struct ReaderMargin {
    PageSelection* page = nullptr;
    CanvasMargin* canvas = nullptr;
    PageMargin* cards = nullptr;
};

// The column of one open document: the screen the session is on (takeaways, the finished
// card, the speed-read stage, the recap, the overview or the page), the page foot under
// the page, and the sizes the session lays the page out with.
class ReadingColumn : public QWidget {
    Q_OBJECT
public:
    ReadingColumn(ReaderSession& session, ReadingPanesHost* host, QWidget* parent = nullptr,
              ReaderMargin margin = {});

    // A screen comes in blurred by 4 points and unseen, and clears into place.
    static constexpr WidgetEffect::Entrance screenEntrance{4};

    ReaderSession* session() const { return session_; }
    ReaderSession::Screen shownScreen() const { return shown_; }
    QWidget* screenView() const { return screen_; }
    bool footShows() const;
    // The hub's widths changed: the measure follows the reading desk.
    void followDesk();
    // Whether the page shows the idea dots in its gutter; kept for every page made later.
    void setGutterShown(bool shown);

    // The aids' views come from the room above; without them the column shows no aids.
    void setAids(const ReaderAidsViews* aids);

    // The room beside the page on either side, and whether the rail fits in it.
    static constexpr double railWidth = 56;
    static constexpr int railTop = 32;
    static double railRoom(const ReaderSession& session);
    // What the page foot holds between its section and its time.
    enum class FootAid { none, aidsButton, paceControls };
    static bool railShows(ReaderSession& session, bool foldsPanes);
    static FootAid footAid(ReaderSession& session, bool foldsPanes);
    QWidget* rail() const { return rail_; }
    QWidget* footAidView() const { return footAid_; }
    FootAid shownFootAid() const { return footAidKind_; }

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
    void refreshAids();
    bool foldsPanes() const;
    QWidget* makeScreen(ReaderSession::Screen screen);
    void leave(QWidget* old, bool fades);

    QPointer<ReaderSession> session_;
    ReadingPanesHost* host_;
    ReaderMargin margin_;
    QWidget* screen_ = nullptr;
    ReaderSession::Screen shown_ = ReaderSession::Screen::page;
    bool first_ = true;
    bool gutterShown_ = false;
    QWidget* foot_ = nullptr;
    StyledLabel* footSection_ = nullptr;
    StyledLabel* footTime_ = nullptr;
    const ReaderAidsViews* aids_ = nullptr;
    QPointer<QWidget> rail_;
    QWidget* footSlot_ = nullptr;
    QPointer<QWidget> footAid_;
    FootAid footAidKind_ = FootAid::none;
};

} // namespace lumera
