#pragma once

#include "Library/Projects/SourceFreshness.h"
#include "Model/FolderLines.h"
#include "Model/TextRange.h"
#include "Pages/Citations/PageFreshness.h"
#include "Reading/CitationIndex.h"
#include "Reading/Layout/BoxText.h"
#include "Reading/ReadingPlan.h"

#include <QObject>
#include <optional>
#include <vector>

namespace lumera {

// What the source pane reads and moves of the open document. The session answers it.
class SourcePaneModelHost {
public:
    virtual ~SourcePaneModelHost() = default;
    virtual const ReadingPlan& plan() const = 0;
    virtual const std::optional<CitationIndex>& citations() const = 0;
    virtual int position() const = 0;
    // The tokens on screen; none before the page is laid out.
    virtual std::optional<TokenRange> shownTokens() const = 0;
    // The overview covers the page, so nothing on the page counts as on screen.
    virtual bool onOverview() const = 0;
    // The page or the speed-read screen shows the text.
    virtual bool onReadingScreen() const = 0;
    // Moves the reading position to the token and stores the place.
    virtual void goTo(int token) = 0;
};

// The source pane of a written page: which claim or file lines it shows and how wide, what
// changed in the cited sources and in the document's own source since, and the marks set
// beside cited sentences. Main thread only. Every observed field announces a change through
// `changed` with its name, only when its value differs.
class SourcePaneModel : public QObject {
    Q_OBJECT
public:
    enum class Field { shownClaim, fileInPane, sourceWidth, sourceState, freshness };
    Q_ENUM(Field)
    // The mark of a cited claim: its own standing, or what changed in its sources since.
    enum class CitationMark { sourced, inference, failed, unchecked, changed, gone };
    // Cited file lines shown in the pane.
    struct PaneFile {
        FolderLines lines;
        QString quote;
        friend bool operator==(const PaneFile&, const PaneFile&) = default;
    };

    explicit SourcePaneModel(SourcePaneModelHost& host, QObject* parent = nullptr);

    const std::optional<QString>& shownClaim() const { return shownClaim_; }
    const std::optional<PaneFile>& fileInPane() const { return fileInPane_; }
    // The pane's width in points, as the reading column gives it.
    double sourceWidth() const { return sourceWidth_; }
    void setSourceWidth(double width);
    const std::optional<PageFreshness>& freshness() const { return freshness_; }
    void setFreshness(std::optional<PageFreshness> freshness);
    // Whether the file or web page the document came from changed since the import; known
    // only for a document a written page rests on.
    const std::optional<SourceFreshness::State>& sourceState() const { return sourceState_; }
    void setSourceState(std::optional<SourceFreshness::State> state);

    bool showsSource() const { return shownClaim_ || fileInPane_; }
    std::optional<Claim> claimInPane() const;
    std::optional<SourceRef> shownSource() const;
    std::vector<Claim> claimsInTokens(TokenRange range) const;
    std::vector<Claim> flaggedClaims(const ReadingPlan::Section& section) const;
    CitationMark citationMark(const Claim& claim) const;
    static QString markLabel(CitationMark mark);
    BoxText::SentenceMarks sentenceMarks() const;

    void showClaim(const Claim& claim);
    void toggleClaim(const QString& id);
    void toggleSources();
    void stepClaim(int step);
    void showFile(const PaneFile& file);
    void closeSourcePane();
    // After a jump: a shown claim no longer on screen gives way to the first one that is.
    void keepClaimInView();

signals:
    void changed(lumera::SourcePaneModel::Field field);

private:
    template <typename T> void assign(T& member, T value, Field field) {
        if (member == value)
            return;
        member = std::move(value);
        emit changed(field);
    }

    void setShownClaim(std::optional<QString> id);
    void setFileInPane(std::optional<PaneFile> file);

    SourcePaneModelHost& host_;
    std::optional<QString> shownClaim_;
    std::optional<PaneFile> fileInPane_;
    double sourceWidth_ = 380;
    std::optional<SourceFreshness::State> sourceState_;
    std::optional<PageFreshness> freshness_;
};

} // namespace lumera
