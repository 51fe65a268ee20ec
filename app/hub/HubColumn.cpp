/*
 * Builds the main column: a pane for the current place, with up to three strips stacked over its
 * foot for a held document, a notice and running imports. Signals from the strips' source and the
 * model lead to `follow`, which compares what should show with what is showing, so that strips
 * arrive or leave only on a change, and then lays everything out. The order inside `follow`
 * matters, because the layout reads the state that the earlier steps have just stored. The pane's
 * waiting words are kept apart from this and set only when the place changes.
 */
#include "hub/HubColumn.h"

#include "hub/HubLayout.h"
#include "hub/HubModel.h"
#include "hub/ImportStrip.h"
#include "hub/NoticeBanner.h"
#include "detail/HoldLine.h"
#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QPainter>
#include <QTextLayout>

namespace lumera {

EmptyPane::EmptyPane(const QString& name, Edge edge, QWidget* parent)
    : QWidget(parent), edge(edge) {
    setObjectName(name);
    setAttribute(Qt::WA_TranslucentBackground);
}

void EmptyPane::setWaiting(const std::optional<Waiting>& waiting) {
    // Setting the same words again costs no repaint.
    if (waiting == shownWaiting) return;
    shownWaiting = waiting;
    update();
}

EmptyPane::Waiting EmptyPane::waitingFor(HubPlace::Kind place) {
    switch (place) {
    case HubPlace::Kind::project:
        return {QStringLiteral("folder.fill"), QStringLiteral("Project"),
                QStringLiteral("This project's pages, documents and linked folders will be "
                               "listed here.")};
    case HubPlace::Kind::folder:
        return {QStringLiteral("folder.fill"), QStringLiteral("Folder"),
                QStringLiteral("This folder's pages and documents will be listed here.")};
    case HubPlace::Kind::tab:
        return {QStringLiteral("doc.text"), QStringLiteral("Reading"),
                QStringLiteral("The document will be laid out here, section by section, for "
                               "reading.")};
    case HubPlace::Kind::highlights:
        return {QStringLiteral("highlighter"), QStringLiteral("Highlights"),
                QStringLiteral("The sentences you highlight across the library will be "
                               "gathered here.")};
    case HubPlace::Kind::settings:
        return {QStringLiteral("gearshape"), QStringLiteral("Settings"),
                QStringLiteral("General, reading, appearance and agent settings will be here.")};
    case HubPlace::Kind::setup:
        return {QStringLiteral("text.word.spacing"), QStringLiteral("Welcome to Lumera"),
                QStringLiteral("Setup will walk you through agents, a first page and capture "
                               "here. Meanwhile, Escape takes you to your library and Ctrl+K "
                               "searches it.")};
    }
    return {};
}

EmptyPane::Waiting EmptyPane::companionWaiting() {
    return {QStringLiteral("note.text"), QStringLiteral("Companion"),
            QStringLiteral("The overview map, key ideas and notes of this document will be "
                           "here.")};
}

void EmptyPane::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Drawn before the early return, so the edge line is there even when the pane has no words or
    // is too narrow for them.
    if (edge == Edge::trailing)
        painter.fillRect(QRect(width() - 1, 0, 1, height()), Palette::color(Palette::divider));
    if (!shownWaiting || width() < 120) return;

    // A quiet block a little above the middle: symbol, title, then the sentence wrapped.
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves 24 on each side and stops growing at 340: a pane 300 wide wraps at 252, and from 388
    // on the measure stays at 340.
    const double measure = std::min(340.0, width() - 48.0);
    const TextStyle title = TextStyle::large();
    const TextStyle sentence = TextStyle::body();
    QTextLayout layout(shownWaiting->sentence, sentence.font());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double textHeight = 0;
    // `createLine` gives an invalid line once the text is used up, which ends the loop. Lines are
    // set apart by the style's own line height, so `textHeight` is both the next line's position
    // and, at the end, the height of the whole text.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(measure);
        line.setPosition(QPointF(0, textHeight));
        textHeight += sentence.line;
    }
    layout.endLayout();

    const double symbolSide = 22, gap = 12;
    const double block = symbolSide + gap + title.line + 6 + textHeight;
    // Puts 42 percent of the free height above the block: a block of 150 in a pane of 500 starts
    // at 147. In a pane of 200 that would be 21, so the minimum of 24 applies, and a block that is
    // too tall runs off the foot and not the top.
    const double top = std::max(24.0, (height() - block) * 0.42);
    const double left = (width() - measure) / 2;
    const QColor quiet = Palette::color(Palette::muted);
    Icons::draw(painter, QRectF(left, top, measure, symbolSide), shownWaiting->symbol,
                Palette::color(Palette::muted, 0.7), symbolSide);
    const double titleTop = top + symbolSide + gap;
    title.draw(painter, QRectF(left, titleTop, measure, title.line), shownWaiting->title,
               Palette::color(Palette::ink, 0.82), Qt::AlignHCenter | Qt::AlignVCenter);
    // The text layout draws in the painter's pen, so the pen is set right before it.
    painter.setPen(quiet);
    layout.draw(&painter, QPointF(left, titleTop + title.line + 6));
}

HubColumn::HubColumn(HubModel& model, ColumnStrips& strips, QWidget* parent)
    : QWidget(parent), model(model), strips(strips) {
    setAttribute(Qt::WA_TranslucentBackground);
    place = new EmptyPane(QStringLiteral("HubPlaceView"), EmptyPane::Edge::none, this);
    place->setWaiting(EmptyPane::waitingFor(model.place().kind));
    noticeBanner = new NoticeBanner(this);
    noticeBanner->hide();
    imports = new ImportStrip(strips, this);
    imports->hide();
    hold = new SecretHoldLine(this);
    hold->hide();
    connect(noticeBanner, &NoticeBanner::dismiss, &strips, &ColumnStrips::dismissNotice);
    connect(hold, &SecretHoldLine::send, this, [this] {
        // The line acts on the document it was last shown for. Once the hold is gone the id is
        // empty, so a press while the line is leaving sends nothing.
        if (heldDocument) emit this->strips.sendHeld(*heldDocument);
    });
    connect(hold, &SecretHoldLine::dismiss, this, [this] {
        if (heldDocument) emit this->strips.dismissHold(*heldDocument);
    });
    connect(&strips, &ColumnStrips::noticeChanged, this, &HubColumn::follow);
    connect(&strips, &ColumnStrips::importsChanged, this, &HubColumn::follow);
    connect(&strips, &ColumnStrips::secretHoldsChanged, this, &HubColumn::follow);
    // The place's quiet words change only with the place: the reading views clear them over a
    // tab after this column has set them.
    connect(&model, &HubModel::placeChanged, this, [this] {
        place->setWaiting(EmptyPane::waitingFor(this->model.place().kind));
        follow();
    });
    // These reach `follow` because they bear on its answers: folded panes hide the imports strip,
    // and the open tabs and their screen decide whether the hold line shows.
    for (auto signal : {&HubModel::panesChanged, &HubModel::tabsChanged, &HubModel::screenChanged})
        connect(&model, signal, this, &HubColumn::follow);
    follow();
}

HubColumn::Shown HubColumn::shown(const std::optional<QString>& notice, bool importItems,
                                  bool folding) {
    // A notice shows whether or not the panes are folded; the imports strip gives way while they
    // are.
    return {notice.has_value(), importItems && !folding};
}

std::optional<QStringList> HubColumn::heldKinds(const HubPlace& place, const ReaderSession* session,
                                                const QHash<QUuid, QStringList>& holds,
                                                bool readsWithClaude) {
    if (!place.isTab()) return std::nullopt;
    // On the page the margin's own head line tells of the hold.
    if (session && session->screen() == ReaderSession::Screen::page) return std::nullopt;
    const auto found = holds.find(place.id);
    // Being held isn't enough: with `readsWithClaude` off the line stays away, though the hold
    // itself is left in the table.
    if (found == holds.end() || !readsWithClaude) return std::nullopt;
    return *found;
}

void HubColumn::follow() {
    const Shown next = shown(strips.notice(), strips.imports().hasItems, model.foldsPanes());
    // The text is set before the banner arrives. When the notice is gone the old text is left
    // alone, so a leaving banner keeps its words.
    if (strips.notice()) noticeBanner->setText(*strips.notice());
    noticeBanner->setMarked(!strips.noticeIsProgress());
    // Compared with the last state, so a notice that replaces another only changes the text and
    // the banner doesn't arrive a second time.
    if (next.notice != showing.notice) {
        if (next.notice)
            noticeBanner->arrive();
        else
            noticeBanner->leave();
    }
    if (next.imports != showing.imports) {
        if (next.imports)
            imports->arrive();
        else
            imports->leave();
    }
    // Stored before the layout, which reads `showing` to decide which strips take up room.
    showing = next;
    followHold();
    placeStrips();
}

void HubColumn::followHold() {
    const HubPlace& at = model.place();
    const auto tab = at.isTab() ? model.tab(at.id) : nullptr;
    // The tab may be missing from the model; the session is then null and the hold is judged by
    // the place alone.
    const auto kinds = heldKinds(at, tab ? &tab->session() : nullptr, strips.secretHolds(), model.readsWithClaude());
    // Read before `heldDocument` is replaced. Going from one held tab to another therefore swaps
    // the id and the kinds in place, without the line leaving and arriving again.
    const bool was = heldDocument.has_value();
    heldDocument = kinds ? std::optional<QUuid>(at.id) : std::nullopt;
    if (kinds) hold->setKinds(*kinds);
    if (kinds && !was)
        hold->arrive();
    else if (!kinds && was)
        hold->leave();
}

void HubColumn::placeStrips() {
    // The strips stack up from the column's foot, the hold line lowest, and the place ends
    // above them: over it they would lie on its controls (a page's foot bar, the buttons at
    // the end of Settings) until they went.
    const QRectF area = HubLayout::stripsArea(QRectF(rect()));
    const int width = int(area.width());
    int bottom = int(area.bottom()) - int(HubLayout::stripsTop);
    // Places a strip with its foot at `bottom`, then moves `bottom` up past it and the gap. With
    // `bottom` at 500, a strip 40 high spans 460 to 500 and the next one ends a gap above 460. The
    // order of the calls below is thus the order from the foot upwards.
    const auto stack = [&](QWidget* strip, int h) {
        strip->setGeometry(int(area.left()), bottom - h, width, h);
        bottom -= h + int(HubLayout::stripsGap);
    };
    // `heightForWidth` is -1 for a widget whose height doesn't depend on its width, so the size
    // hint serves as the least height.
    if (heldDocument) stack(hold, std::max(hold->heightForWidth(width), hold->sizeHint().height()));
    if (showing.notice)
        stack(noticeBanner, noticeBanner->heightForWidth(width) > 0 ? noticeBanner->heightForWidth(width)
                                                                    : noticeBanner->sizeHint().height());
    if (showing.imports) stack(imports, imports->sizeHint().height());
    // A strip that is leaving isn't counted: it keeps its last geometry while the place takes back
    // the room at once.
    const bool any = heldDocument || showing.notice || showing.imports;
    // `bottom` already lies a gap above the topmost strip, so the place ends clear of it. In a
    // very low column it could fall below zero, hence the limit.
    place->setGeometry(QRect(0, 0, this->width(), any ? std::max(0, bottom) : height()));
}

void HubColumn::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Size alters only the geometry, not which strips show, so the layout alone is enough and no
    // strip arrives or leaves.
    placeStrips();
}

} // namespace lumera
