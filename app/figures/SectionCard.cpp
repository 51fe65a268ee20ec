/*
 * Turns one layout box into a child widget and lays that widget and its button out inside the
 * card. The constructor, and later refresh(), run build(), which looks the block up in the
 * session's current plan, picks a view by box kind and hands over to placeContent(). Citation
 * marks and their open state are read while a view is made, so changes in the session or its
 * source pane reach code and tables by a rebuild. Figures are kept through such changes, and
 * adopt() moves an embed to a new layout. Session and margin are both checked before use, as the
 * session can go first and the margin can be null.
 */
#include "figures/SectionCard.h"

#include "Reading/TableGrid.h"
#include "figures/CitedPart.h"
#include "figures/DefinitionRows.h"
#include "figures/MarginActionButton.h"
#include "figures/PageCodeView.h"
#include "figures/PageEmbed.h"
#include "figures/PageImage.h"
#include "Library/Store/ImageAssets.h"
#include "figures/PageGrid.h"
#include "figures/PageMargin.h"
#include "reader/ReaderSession.h"
#include "style/Palette.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

namespace lumera {

namespace {

using Case = SectionLayout::Box::Kind::Case;

// The result points into the plan's own block list, so callers look it up again for each use
// instead of keeping it across a change of plan.
const Block* blockOf(const ReaderSession& session, int index) {
    const auto& blocks = session.plan().document.blocks;
    // A layout made from an earlier plan can name a block the document no longer has.
    if (index < 0 || size_t(index) >= blocks.size()) return nullptr;
    return &blocks[size_t(index)];
}

} // namespace

SectionCard::SectionCard(ReaderSession& session, SectionLayout::Box box, int index,
                         LayoutStyle style, PageMargin* margin, QWidget* parent)
    : QWidget(parent), session(&session), shown(std::move(box)), at(index),
      style(std::move(style)), margin(margin) {
    // Copy reads this member at the click, so a setCopy() after the button was made still takes
    // effect.
    copier = [](const QString& text) { QGuiApplication::clipboard()->setText(text); };
    connect(&session, &ReaderSession::changed, this, [this](ReaderSession::Field field) {
        using F = ReaderSession::Field;
        // A new plan can change the block's text, new citations its badges, and a new marked block
        // the tint that paintEvent() draws.
        if (field == F::plan || field == F::citations || field == F::markedBlock)
            refresh();
    });
    // A badge's open state is fixed when its view is built, so opening or closing a claim in the
    // source pane needs a refresh to show.
    connect(&session.sourcePane(), &SourcePaneModel::changed, this,
            [this](SourcePaneModel::Field field) {
                if (field == SourcePaneModel::Field::shownClaim)
                    refresh();
            });
    build();
}

SectionCard* SectionCard::make(ReaderSession& session, const SectionLayout::Box& box, int index,
                               const LayoutStyle& style, PageMargin* margin, QWidget* parent) {
    if (!wants(box)) return nullptr;
    return new SectionCard(session, box, index, style, margin, parent);
}

// A table box with tokens and no lines passes; the same box with one text line fails, and so does
// an image without a media rectangle.
bool SectionCard::wants(const SectionLayout::Box& box) {
    if (!box.lines.isEmpty() || box.tokens.isEmpty()) return false;
    switch (box.kind.which) {
    case Case::table:
    case Case::code:
    case Case::embed: return true;
    case Case::image: return box.media.has_value();
    default: return false;
    }
}

// Only the left edge moves: a frame from x 100 to 500 becomes one from 100 - room to 500, so the
// content keeps its right edge.
QRectF SectionCard::placement(const QRectF& frame) {
    return frame.adjusted(-CitationBadge::room, 0, 0, 0);
}

void SectionCard::refresh() {
    // Figures read no citations: keep their views (and loaded pages), only cover or uncover.
    if (auto* embed = qobject_cast<PageEmbed*>(view)) {
        // Covered while the margin shows a page figure or its larger view fills the window;
        // without a margin the embed is never covered. embedView() applies the same test to a new
        // embed.
        embed->setCovered(margin && (margin->pageFigure() || margin->largerFillsWindow()));
        return update();
    }
    if (qobject_cast<PageImage*>(view)) return update();
    delete view;
    delete copy;
    delete fullSize;
    // build() sets just the pointers its box kind needs: a grid leaves both buttons null. A
    // leftover pointer would be moved and raised after its widget was deleted.
    view = copy = fullSize = nullptr;
    build();
    update();
}

bool SectionCard::marked() const { return session && session->markedBlock() == shown.block; }

// The mark and the open state are values of this moment, while the toggle runs later. It therefore
// holds the claim's id by value and a guarded session pointer, and does nothing once the session
// is gone.
std::optional<PageCitation> SectionCard::citation(const std::optional<Claim>& claim) const {
    if (!claim || !session) return std::nullopt;
    QPointer<ReaderSession> target = session;
    const QString id = claim->id;
    const SourcePaneModel& pane = session->sourcePane();
    return PageCitation{pane.citationMark(*claim), pane.shownClaim() == id, [target, id] {
                            if (target) target->sourcePane().toggleClaim(id);
                        }};
}

std::optional<PageCitation> SectionCard::rowCitation(int row) const {
    if (!session || !session->citations()) return std::nullopt;
    return citation(session->citations()->claimOnRow(shown.block, row));
}

// Leaves the card without a view when the session or the block is gone, or when the view's maker
// returns null; the steps after the switch accept null pointers for that reason.
void SectionCard::build() {
    if (!session) return;
    const Block* block = blockOf(*session, shown.block);
    if (!block) return;
    switch (shown.kind.which) {
    case Case::code: view = codeView(block->text()); break;
    case Case::table:
        // The box comes from a layout and the block from the current plan, so the two kinds can
        // differ; rows are read from a table block alone.
        if (!block->kind.is(Block::Kind::Case::table)) break;
        view = shown.kind.form == SectionLayout::Box::TableForm::grid
                   ? gridView(block->kind.rows)
                   : definitionsView(block->kind.rows);
        break;
    case Case::image: view = imageView(*block); break;
    case Case::embed: view = embedView(*block); break;
    default: break;
    }
    // Runs after the views are made because the figure's width depends on whether there is a
    // full-size button and how wide it is.
    placeContent();
    // Qt leaves a child hidden when it is added to a parent already on screen, which is the case
    // after a refresh.
    for (QWidget* child : {view, copy, fullSize})
        if (child) child->show();
    // The code view takes the card's full width, so Copy lies over its top right corner and has to
    // be above it.
    if (copy) copy->raise();
    if (fullSize) fullSize->raise();
}

// Splitting and joining at the same character gives the text back whole: "a\nb" is shown as two
// lines and copied as "a\nb". One claim covers the whole block, unlike tables, which ask row by
// row.
QWidget* SectionCard::codeView(const QString& text) {
    const QStringList lines = text.split('\n');
    auto* code = new PageCodeView(lines, style.codeBlock.face.size, style.codeBlock.line);
    std::optional<Claim> claim;
    if (session->citations()) claim = session->citations()->claimOnBlock(shown.block);
    auto* part = new CitedPart(code, citation(claim), true, this);
    auto* button = MarginActionButton::text(QStringLiteral("Copy"), Palette::strong, this);
    button->setAccessibleName(QStringLiteral("Copy code"));
    const QString joined = lines.join('\n');
    connect(button, &Pressable::clicked, this, [this, joined] {
        if (copier) copier(joined);
    });
    copy = button;
    return part;
}

QWidget* SectionCard::gridView(const std::vector<std::vector<QString>>& rows) {
    // Needed before front() and begin() + 1 below, which an empty table does not have.
    if (rows.empty()) return nullptr;
    const Block& block = *blockOf(*session, shown.block);
    PageGrid::Options options;
    options.header = rows.front();
    // The first row is the header: of four rows, three go into the body.
    options.rows.assign(rows.begin() + 1, rows.end());
    options.numeric = TableGrid::numericColumns(rows);
    options.line = Palette::color(Palette::rule);
    options.lineLimit = 1;
    options.size = 13;
    options.citation = [this](int row) { return rowCitation(row); };
    const Boxed<TableDetail>& detail = block.table;
    const auto body = options.rows;
    // Holds its own copies of the detail and the body, since options is moved into the grid and
    // the plan's block can be replaced. A row of -1 turns into a huge size_t, so the one
    // comparison refuses negative and too large indices alike.
    options.styled = [detail, body](int row, int column) -> std::optional<std::vector<Run>> {
        if (!detail || size_t(row) >= body.size() || size_t(column) >= body[size_t(row)].size())
            return std::nullopt;
        // The body starts after the header, so body row 0 is row 1 of the detail.
        return detail->runs(row + 1, column, body[size_t(row)][size_t(column)]);
    };
    if (detail) options.alignments = detail->alignments;
    return new PageGrid(std::move(options), this);
}

QWidget* SectionCard::definitionsView(const std::vector<std::vector<QString>>& rows) {
    std::vector<QRectF> rects;
    // Row rectangles share the frame's vertical origin and are made relative to the card's top: a
    // row at y 230 in a frame at y 200 lands at 30. x is passed on as it stands.
    for (const LayoutRect& rect : shown.rows)
        rects.emplace_back(rect.x, rect.y - shown.frame.y, rect.width, rect.height);
    return new DefinitionRows(rows, std::move(rects), style,
                              [this](int row) { return rowCitation(row); }, this);
}

QWidget* SectionCard::imageView(const Block& block) {
    if (!shown.media || !block.kind.is(Block::Kind::Case::image)) return nullptr;
    const auto path = ImageAssets::standard().url(block, session->plan().document.id);
    if (!path) return nullptr;
    auto* image = new PageImage(*path, QSizeF(shown.media->width, shown.media->height),
                                block.kind.alt, style.line, this);
    // Made after the early returns, so an image without a path gets no button either.
    fullSize = fullSizeButton([this] { openFigure(); }, this);
    return image;
}

QWidget* SectionCard::embedView(const Block& block) {
    const double height = shown.media ? shown.media->height : shown.frame.height;
    const bool covered = margin && (margin->pageFigure() || margin->largerFillsWindow());
    auto* embed = new PageEmbed(shown.kind.embedKind, block.text(), height, covered, this);
    QPointer<ReaderSession> target = session;
    const Block::Embed kind = shown.kind.embedKind;
    const QString text = block.text();
    const double width = shown.frame.width;
    // Captures values and the guarded session, not the card, which may be gone when the queued
    // call runs. Kind, text and width travel with the height to say which figure it was measured
    // for.
    embed->drawn = [target, kind, text, width](double drawn) {
        // Laid out again, the page may take this card down: not from inside its own call.
        QMetaObject::invokeMethod(
            target, [target, kind, text, width, drawn] {
                if (target) target->figureReported(kind, text, width, drawn);
            },
            Qt::QueuedConnection);
    };
    fullSize = fullSizeButton([this] { openFigure(); }, this);
    return embed;
}

// Every test comes before the first assignment, so a refusal leaves the card as it was. A box of
// the same block and kind, 600 wide before and after, is taken over even if its height went from
// 300 to 420; one now 580 wide is refused.
bool SectionCard::adopt(const SectionLayout::Box& box, int index) {
    auto* embed = qobject_cast<PageEmbed*>(view);
    if (!embed || !session || !box.kind.is(Case::embed) || !shown.kind.is(Case::embed) ||
        box.block != shown.block || box.kind.embedKind != shown.kind.embedKind ||
        box.frame.width != shown.frame.width)
        return false;
    const Block* block = blockOf(*session, box.block);
    // The same index can hold other text in a newer document, so the loaded page is compared with
    // the block's current text.
    if (!block || block->text() != embed->text())
        return false;
    shown = box;
    at = index;
    embed->setBoxHeight(shown.media ? shown.media->height : shown.frame.height);
    return true;
}

void SectionCard::openFigure() {
    if (margin) margin->openPageFigure(shown.block);
}

void SectionCard::placeContent() {
    const bool figure = shown.kind.is(Case::image) || shown.kind.is(Case::embed);
    // Figures start where the text column starts and end before their full-size button, so
    // it never lies over what they draw; the cited views keep the badge room.
    const int buttonRoom = fullSize ? fullSize->width() + int(fullSizeGap) : 0;
    // With a 24 wide button a figure in a 640 wide card gets 640 - room - 28; in a card too narrow
    // for that the width stops at 0.
    if (view) view->setGeometry(figure ? int(CitationBadge::room) : 0, 0,
                                figure ? std::max(0, width() - int(CitationBadge::room) - buttonRoom) : width(),
                                height());
    const int right = width();
    if (copy) copy->move(right - copy->width(), 0);
    if (fullSize) fullSize->move(right - fullSize->width(), 0);
}

void SectionCard::resizeEvent(QResizeEvent* event) {
    // Given exactly its box, the card reaches left for the badge room of its cited parts.
    if (width() == int(std::round(shown.frame.width)) && !reaching) {
        // setGeometry() can deliver the next resize event inside this call; the flag sends that
        // one on to the layout below instead of widening again.
        reaching = true;
        setGeometry(geometry().adjusted(-int(CitationBadge::room), 0, 0, 0));
        reaching = false;
        return;
    }
    placeContent();
    QWidget::resizeEvent(event);
}

void SectionCard::paintEvent(QPaintEvent*) {
    if (!marked()) return;
    QPainter painter(this);
    // The tint starts after the badge room, so it covers the box itself and not the strip the card
    // reaches into.
    painter.fillRect(QRectF(CitationBadge::room, 0, width() - CitationBadge::room, height()),
                     Palette::color(Palette::claude, markedTint));
}

// The base class is not called, as it would ignore the event and pass the press to the parent;
// accepted here, the release comes back to this card.
void SectionCard::mousePressEvent(QMouseEvent* event) {
    pressed = event->button() == Qt::LeftButton;
}

void SectionCard::mouseReleaseEvent(QMouseEvent* event) {
    // The exchange clears the flag on every release, so a press that ends outside the card is no
    // click and leaves nothing behind for the next one.
    const bool click = std::exchange(pressed, false) && rect().contains(event->position().toPoint());
    if (click && margin) margin->tapPage();
}

} // namespace lumera
