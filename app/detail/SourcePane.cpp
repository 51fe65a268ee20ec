/*
 * Shows a claim with its sources, a single file, or nothing, as a fixed head, a scrolling body and
 * a foot. Changes in the session or its pane model lead to rebuild(), which reads the state afresh
 * and makes the head and foot anew, while source blocks are reused by position. The head's buttons
 * change nothing in the pane themselves: they call the model, and its change signal brings the
 * pane up to date.
 */
#include "detail/SourcePane.h"

#include "detail/CitedFileBlock.h"
#include "detail/CitedPassageBlock.h"
#include "detail/SourcePaneParts.h"
#include "detail/SourcePaneShadow.h"
#include "detail/SourcePaneText.h"
#include "style/KeyHint.h"

#include <QHBoxLayout>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace lumera {

namespace {

using Field = ReaderSession::Field;

void retire(QWidget* widget) {
    if (!widget) return;
    // Hidden now, deleted later: a button of the pane may be the one being clicked.
    widget->hide();
    // Until the event loop deletes it, the widget is still a child of its parent, so a second
    // rebuild may find and retire it again; a repeated deleteLater has no further effect.
    widget->deleteLater();
}

} // namespace

SourcePane::SourcePane(ReaderSession& session, SourcePaneHost* host, QWidget* parent,
                       CitedFileLoad::Reader reader)
    : QWidget(parent), session_(&session), host_(host), reader_(std::move(reader)) {
    // paintEvent fills a rounded shape, and the corners outside it must show what lies behind the
    // pane.
    setAttribute(Qt::WA_TranslucentBackground);
    if (parent) new SourcePaneShadow(this);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    head_ = new QWidget(this);
    head_->setFixedHeight(headHeight);
    // buildHead casts this layout back to QHBoxLayout unchecked, so the type must stay the same in
    // both places; the foot's QVBoxLayout is tied to buildFoot in the same way.
    new QHBoxLayout(head_);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setWidgetResizable(true);
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->viewport()->setAutoFillBackground(false);
    body_ = new QWidget;
    body_->setAutoFillBackground(false);
    bodyColumn_ = new QVBoxLayout(body_);
    bodyColumn_->setContentsMargins(inset, inset, inset, inset);
    bodyColumn_->setSpacing(16);
    scroll_->setWidget(body_);
    // The scroll area fills what it holds; the pane's own surface must show through.
    body_->setAutoFillBackground(false);
    foot_ = new QWidget(this);
    auto* footColumn = new QVBoxLayout(foot_);
    footColumn->setContentsMargins(inset, inset, inset, inset);
    footColumn->setSpacing(8);
    column->addWidget(head_);
    column->addWidget(scroll_, 1);
    column->addWidget(foot_);
    connect(&session, &ReaderSession::changed, this, &SourcePane::follow);
    connect(&session.sourcePane(), &SourcePaneModel::changed, this, &SourcePane::followPane);
    // Comes last because it fills the head, body and foot made above.
    rebuild();
}

// Touches the model alone; a pane that follows this session rebuilds when the shown claim changes.
void SourcePane::showClaim(ReaderSession& session, const Claim& claim) {
    session.sourcePane().showClaim(claim);
}

void SourcePane::follow(ReaderSession::Field field) {
    // The citations feed the head's counter; the item supplies the claim's text, the folder and
    // the foot's totals.
    if (field == Field::citations || field == Field::item)
        rebuild();
}

void SourcePane::followPane(SourcePaneModel::Field field) {
    using PaneField = SourcePaneModel::Field;
    // The width counts because the head's counter is worked out for it, and freshness because each
    // block is handed its state during a rebuild.
    if (field == PaneField::shownClaim || field == PaneField::fileInPane ||
        field == PaneField::freshness || field == PaneField::sourceWidth)
        rebuild();
}

void SourcePane::rebuild() {
    if (!session_) return;
    // A claim goes before a file when the model has both.
    const std::optional<Claim> claim = session_->sourcePane().claimInPane();
    if (claim) {
        layout_ = Layout::claim;
        setAccessibleName(QStringLiteral("Source"));
        const SourcePaneModel& pane = session_->sourcePane();
        const SourcePaneText::Badge badge = SourcePaneText::badge(pane.citationMark(*claim));
        buildHead(
            badge.word, badge.bold,
            SourcePaneText::counter(session_->citations(), claim->id, pane.sourceWidth()),
            true);
        buildClaim(*claim);
        buildFoot(SourcePaneText::claimHints(pane.shownSource().has_value()),
                  SourcePaneText::totals(session_->item().document));
    } else if (const auto& file = session_->sourcePane().fileInPane()) {
        layout_ = Layout::file;
        setAccessibleName(QStringLiteral("File"));
        buildHead(QStringLiteral("File"), false, std::nullopt, false);
        buildFile(*file);
        buildFoot({{QStringLiteral("Esc"), QStringLiteral("Close")}}, std::nullopt);
    } else {
        layout_ = Layout::none;
        clear(bodyColumn_, false);
        for (QWidget* block : blocks_)
            retire(block);
        // Emptied along with the widgets: a pointer left here would let placeBlocks reuse a block
        // that is about to be deleted.
        blocks_.clear();
        buildHead(QString(), false, std::nullopt, false);
        buildFoot({}, std::nullopt);
    }
}

// Deleting a layout item leaves its widget alone, so kept blocks lose their place but stay
// children of the body. For a claim with a note and two blocks, keepBlocks retires the text and
// the note and leaves the two blocks to be added again.
void SourcePane::clear(QVBoxLayout* layout, bool keepBlocks) {
    if (!layout) return;
    while (QLayoutItem* item = layout->takeAt(0)) {
        QWidget* widget = item->widget();
        const bool block = std::find(blocks_.begin(), blocks_.end(), widget) != blocks_.end();
        if (widget && !(keepBlocks && block)) retire(widget);
        delete item;
    }
}

void SourcePane::buildHead(const QString& badge, bool bold, const std::optional<QString>& counter,
                           bool stepping) {
    // Direct children are enough, as whatever sits inside them is deleted with them.
    for (QWidget* child : head_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        retire(child);
    auto* row = static_cast<QHBoxLayout*>(head_->layout());
    while (QLayoutItem* item = row->takeAt(0))
        delete item;
    row->setContentsMargins(inset, 0, 8, 0);
    row->setSpacing(8);
    // No badge means nothing is shown: the head keeps its fixed height but gets no buttons, not
    // even the close button.
    if (badge.isEmpty()) return;
    row->addWidget(new SourcePaneBadge(badge, bold, head_), 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addSpacing(8);
    if (counter) {
        auto* label = new StyledLabel(&TextStyle::caps, Palette::muted, head_);
        label->setText(*counter);
        label->setElide(Qt::ElideNone);
        row->addWidget(label, 0, Qt::AlignVCenter);
    }
    if (stepping) {
        auto* previous = new SourcePaneButton(QStringLiteral("chevron.up"),
                                              QStringLiteral("Previous citation  ["), head_);
        auto* next = new SourcePaneButton(QStringLiteral("chevron.down"),
                                          QStringLiteral("Next citation  ]"), head_);
        // The lambda asks for the session at the time of the click, and `this` as context ends the
        // connection with the pane.
        connect(previous, &SourcePaneButton::clicked, this, [this] {
            if (session_) session_->sourcePane().stepClaim(-1);
        });
        connect(next, &SourcePaneButton::clicked, this, [this] {
            if (session_) session_->sourcePane().stepClaim(1);
        });
        row->addWidget(previous, 0, Qt::AlignVCenter);
        row->addWidget(next, 0, Qt::AlignVCenter);
    }
    auto* close =
        new SourcePaneButton(QStringLiteral("xmark"), QStringLiteral("Close  Esc"), head_);
    connect(close, &SourcePaneButton::clicked, this, [this] {
        if (session_) session_->sourcePane().closeSourcePane();
    });
    row->addWidget(close, 0, Qt::AlignVCenter);
}

void SourcePane::buildClaim(const Claim& claim) {
    // The blocks are spared here so that placeBlocks can give them their new sources.
    clear(bodyColumn_, true);
    auto* text = SourcePaneStyles::wrapping(
        new StyledLabel(&SourcePaneStyles::claim, Palette::ink, body_), 5);
    text->setText(session_->item().document.text(claim));
    bodyColumn_->addWidget(text);
    if (const std::optional<QString> note = SourcePaneText::note(claim)) {
        auto* label =
            SourcePaneStyles::wrapping(new StyledLabel(&TextStyle::small, Palette::muted, body_));
        label->setText(*note);
        bodyColumn_->addWidget(label);
    }
    placeBlocks(claim.sources, claim.id, SourcePaneText::folder(session_->item()));
    // placeBlocks leaves one block per source, in source order, but puts none in the layout; they
    // are added here, below the claim and its note.
    for (QWidget* block : blocks_)
        bodyColumn_->addWidget(block);
    bodyColumn_->addStretch(1);
}

void SourcePane::buildFile(const SourcePaneModel::PaneFile& file) {
    clear(bodyColumn_, true);
    // A file opened by itself is read in its own folder and carries no freshness.
    placeBlocks({SourcePaneText::paneFileSource(file)}, QString(), file.lines.folder);
    // One source went in, so exactly one block is left and front() is valid.
    bodyColumn_->addWidget(blocks_.front());
    bodyColumn_->addStretch(1);
}

// Matches blocks to sources by position and keeps a block whose kind still fits. With blocks
// passage, file and sources file, file, passage, the first block is replaced, the second is reused
// and a third is appended; if one file source comes next, the first stays and the last two are
// retired.
void SourcePane::placeBlocks(const std::vector<SourceRef>& sources, const QString& claim,
                             const std::optional<QString>& folder) {
    for (std::size_t index = 0; index < sources.size(); ++index) {
        const SourceRef& source = sources[index];
        const bool passage = source.passage.has_value();
        QWidget* kept = index < blocks_.size() ? blocks_[index] : nullptr;
        const bool fits = kept && (passage ? bool(qobject_cast<CitedPassageBlock*>(kept))
                                           : bool(qobject_cast<CitedFileBlock*>(kept)));
        if (!fits) {
            retire(kept);
            QWidget* made = passage
                                ? static_cast<QWidget*>(new CitedPassageBlock(host_, body_))
                                : static_cast<QWidget*>(new CitedFileBlock(host_, body_, reader_));
            if (index < blocks_.size())
                blocks_[index] = made;
            else
                blocks_.push_back(made);
        }
        const auto& freshness = session_->sourcePane().freshness();
        // Freshness is looked up by claim id and source position, so `sources` must keep the
        // claim's own order.
        const auto state = SourcePaneText::stateAt(freshness, claim, index);
        if (auto* block = qobject_cast<CitedPassageBlock*>(blocks_[index]))
            block->set(source, state);
        else if (auto* fileBlock = qobject_cast<CitedFileBlock*>(blocks_[index]))
            fileBlock->set(source, state, folder);
        // In Qt a child made under a parent that is already visible starts hidden, so a new block
        // has to be shown.
        blocks_[index]->show();
    }
    while (blocks_.size() > sources.size()) {
        retire(blocks_.back());
        blocks_.pop_back();
    }
}

void SourcePane::buildFoot(const std::vector<std::pair<QString, QString>>& hints,
                           const std::optional<QString>& totals) {
    for (QWidget* child : foot_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        retire(child);
    auto* column = static_cast<QVBoxLayout*>(foot_->layout());
    while (QLayoutItem* item = column->takeAt(0))
        delete item;
    // The hints decide whether the foot shows; totals on their own don't bring it up.
    foot_->setVisible(!hints.empty());
    if (totals) {
        auto* line =
            SourcePaneStyles::wrapping(new StyledLabel(&TextStyle::caps, Palette::muted, foot_));
        line->setText(*totals);
        column->addWidget(line);
    }
    if (hints.empty()) return;
    auto* row = new QWidget(foot_);
    auto* hintsRow = new QHBoxLayout(row);
    hintsRow->setContentsMargins(0, 0, 0, 0);
    hintsRow->setSpacing(12);
    for (const auto& [key, label] : hints)
        hintsRow->addWidget(new KeyHint(key, label, row), 0, Qt::AlignVCenter);
    hintsRow->addStretch(1);
    column->addWidget(row);
}

// True once each passage and file block has a reading. With no blocks it is true at once, so it
// doesn't tell whether anything is shown.
bool SourcePane::blocksLoaded() const {
    return std::all_of(blocks_.begin(), blocks_.end(), [](const QWidget* block) {
        if (const auto* file = qobject_cast<const CitedFileBlock*>(block)) return file->load().reading().has_value();
        if (const auto* passage = qobject_cast<const CitedPassageBlock*>(block))
            return passage->load().reading().has_value();
        return true;
    });
}

void SourcePane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so the path is moved in by half the 0.5 pen. In a pane 200
    // wide it runs from 0.25 to 199.75, and the stroke fills 0 to 200 without being clipped.
    const QRectF shape = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(QPen(Palette::color(Palette::edge, 0.10), 0.5));
    painter.setBrush(Palette::color(Palette::paper));
    painter.drawRoundedRect(shape, corner, corner);
}

// A click on the pane is the pane's: it never reaches the page under it.
void SourcePane::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

} // namespace lumera
