#pragma once

#include "reader/ReaderSession.h"
#include "style/Palette.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace lumera {

class ReaderAidsViews;

// The key ideas of the section being read, beside the page: each shows whether its
// sentence is on screen, read or ahead; pointing at one lights its sentence, clicking it
// brings the sentence into view.
class KeyIdeasView : public QWidget {
    Q_OBJECT
public:
    struct Look {
        double markOpacity = 1;
        Palette::Member text = Palette::pageText;
        double rowOpacity = 1;
        QString value; // what accessibility says of its stand
        friend bool operator==(const Look&, const Look&) = default;
    };
    static Look look(const KeyIdeas::IdeaBeside& idea, bool lit);
    enum class Shows { list, placeholder, nothing };
    static Shows shows(const ReaderSession& session);

    explicit KeyIdeasView(ReaderSession& session, QWidget* parent = nullptr);
    static constexpr int paneWidth = 216;
    // The aids rail in its row form at the pane's foot, inset a little less than the ideas.
    static constexpr int footHeight = 56;
    static constexpr int footInset = 19;
    void setAids(const ReaderAidsViews* aids);
    QWidget* rail() const { return rail_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    void refreshLooks();

    QPointer<ReaderSession> session_;
    QWidget* area_ = nullptr;
    std::vector<QString> texts_;
    std::vector<QWidget*> rows_;
    QPointer<QWidget> rail_;
};

} // namespace lumera
