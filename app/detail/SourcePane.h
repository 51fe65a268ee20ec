#pragma once

#include "detail/CitedFileLoad.h"
#include "reader/ReaderSession.h"

#include <QPointer>
#include <QWidget>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace lumera {

class SourcePaneHost;

// What one claim of a written page rests on, beside the page: the claim's standing, its
// place among the page's citations, its text and one block per source, a cited passage or
// cited lines of a file; or one file of a linked folder on its own. It keeps no state of
// its own: it follows the session's shown claim or file, citations and freshness.
class SourcePane : public QWidget {
    Q_OBJECT
public:
    enum class Layout { none, claim, file };

    static constexpr double corner = 16;
    static constexpr int headHeight = 52;
    static constexpr int inset = 16;

    SourcePane(ReaderSession& session, SourcePaneHost* host, QWidget* parent = nullptr,
               CitedFileLoad::Reader reader = {});

    // The way other views bring a claim of the page into the pane.
    static void showClaim(ReaderSession& session, const Claim& claim);

    ReaderSession* session() const { return session_; }
    Layout shownLayout() const { return layout_; }
    // The source blocks shown, in the claim's order of sources.
    const std::vector<QWidget*>& blocks() const { return blocks_; }
    // Whether every block has its reading in: a file or passage read off the main thread
    // may still be on its way.
    bool blocksLoaded() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void follow(ReaderSession::Field field);
    void followPane(SourcePaneModel::Field field);
    void rebuild();
    void buildHead(const QString& badge, bool bold, const std::optional<QString>& counter,
                   bool stepping);
    void buildClaim(const Claim& claim);
    void buildFile(const SourcePaneModel::PaneFile& file);
    void buildFoot(const std::vector<std::pair<QString, QString>>& hints,
                   const std::optional<QString>& totals);
    // Hands each source its block, keeping a block whose kind stays at its position.
    void placeBlocks(const std::vector<SourceRef>& sources, const QString& claim,
                     const std::optional<QString>& folder);
    void clear(QVBoxLayout* layout, bool keepBlocks);

    QPointer<ReaderSession> session_;
    SourcePaneHost* host_;
    CitedFileLoad::Reader reader_;
    Layout layout_ = Layout::none;
    QWidget* head_;
    QScrollArea* scroll_;
    QWidget* body_;
    QVBoxLayout* bodyColumn_;
    QWidget* foot_;
    std::vector<QWidget*> blocks_;
};

} // namespace lumera
