/*
 * Shows the contents tree at its full height and turns clicks and accessible presses into actions.
 * A press on a numbered chapter only emits a request: the view changes its expansion later, when
 * the model signals another open chapter. Other presses move the session directly. Heights and
 * accessible parts come from walking the shown rows with indexBelow, so the expansion has to match
 * the model before either is asked for.
 */
#include "panes/ContentsView.h"

#include "panes/ContentsModel.h"
#include "panes/ContentsRowDelegate.h"
#include "reader/ReaderSession.h"

#include <QAccessibleActionInterface>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPointer>

namespace lumera {

// Session and model are kept as references and have to outlive the view. The delegate and the
// model are set before the first follow(), which expands and measures rows.
ContentsView::ContentsView(ReaderSession& session, ContentsModel& model, QWidget* parent)
    : QTreeView(parent), AccessibleControl(this, QAccessible::List), session_(session), model_(model) {
    setAccessibleName(QStringLiteral("Contents"));
    setAccessibleParts([this] { return accessibleRows(); },
                       [this](int index, const QString& action) {
                           if (action != QAccessibleActionInterface::pressAction()) return;
                           // The index counts shown rows in the same walk as accessibleRows(), so
                           // the two have to keep the same order. A part counts too, though
                           // activate() does nothing for it.
                           int at = 0;
                           for (QModelIndex row = model_.index(0, 0); row.isValid(); row = indexBelow(row), ++at)
                               if (at == index) return activate(row);
                       });
    setObjectName(QStringLiteral("ContentsView"));
    setFrameShape(QFrame::NoFrame);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTreeView { background: transparent; }"));
    setHeaderHidden(true);
    setRootIsDecorated(false);
    // Without indentation each row has the viewport's full width, the width the delegate measures
    // with.
    setIndentation(0);
    // Stops the user from folding rows through the tree itself; setExpanded() in follow() still
    // works.
    setItemsExpandable(false);
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setItemDelegate(new ContentsRowDelegate(this));
    setModel(&model);
    connect(&model, &ContentsModel::openChapterChanged, this, [this] { follow(); });
    // A move of the reader's place can add or remove a progress bar and so change the height, but
    // not which rows are open.
    connect(&model, &QAbstractItemModel::dataChanged, this, [this] { fit(); });
    follow();
}

// The rows shown, top to bottom: a part's label is a heading and takes no press.
std::vector<AccessiblePart> ContentsView::accessibleRows() const {
    std::vector<AccessiblePart> rows;
    for (QModelIndex row = model_.index(0, 0); row.isValid(); row = indexBelow(row)) {
        AccessiblePart part;
        const ContentsModel::Kind kind = model_.kind(row);
        // Kind, chapter and a detail make the key unique among the rows. The section at index 2 of
        // chapter 4 is "2:4:2" and that chapter "1:4:0". Parts all have chapter -1, so their row
        // tells them apart, as in "0:-1:3".
        part.key = QString::number(int(kind)) + QLatin1Char(':') + QString::number(model_.chapterOf(row)) +
                   QLatin1Char(':') + QString::number(kind == ContentsModel::Kind::part ? row.row() : kind == ContentsModel::Kind::section ? model_.sectionOf(row) : 0);
        part.name = row.data(Qt::AccessibleTextRole).toString();
        part.description = row.data(Qt::AccessibleDescriptionRole).toString();
        part.role = kind == ContentsModel::Kind::part ? QAccessible::Heading : QAccessible::Button;
        part.rect = rowRect(row);
        if (row.data(ContentsModel::CurrentRole).toBool()) part.selected = true;
        // A numbered chapter's press shows or hides its sections.
        if (row.data(ContentsModel::NumberRole).isValid() && model_.rowCount(row) > 0)
            part.expanded = row.data(ContentsModel::OpenRole).toBool();
        if (kind == ContentsModel::Kind::part) part.pressable = false;
        rows.push_back(std::move(part));
    }
    return rows;
}

// Parts are kept expanded. A chapter may stand inside a part or at the top, so both levels are set
// from OpenRole, which also folds the chapter that was open before.
void ContentsView::follow() {
    for (int row = 0; row < model_.rowCount(); ++row) {
        const QModelIndex top = model_.index(row, 0);
        if (model_.kind(top) == ContentsModel::Kind::part) expand(top);
        for (int inner = 0; inner < model_.rowCount(top); ++inner) {
            const QModelIndex held = model_.index(inner, 0, top);
            setExpanded(held, held.data(ContentsModel::OpenRole).toBool());
        }
        if (model_.kind(top) == ContentsModel::Kind::chapter)
            setExpanded(top, top.data(ContentsModel::OpenRole).toBool());
    }
    // Comes after the expansion, because the height counts only rows that show.
    fit();
    tellAccessiblePartsChanged();
}

int ContentsView::heightForWidth(int width) const {
    int sum = 0;
    // indexBelow skips the rows of a folded chapter, so its sections add nothing.
    for (QModelIndex at = model_.index(0, 0); at.isValid(); at = indexBelow(at))
        sum += ContentsRowDelegate::height(at, width);
    return sum;
}

QSize ContentsView::sizeHint() const {
    return QSize(QTreeView::sizeHint().width(), heightForWidth(width()));
}

void ContentsView::fit() {
    const int wanted = heightForWidth(width());
    // Ends the circle in which a new geometry resizes the view and the resize calls fit() again.
    // The height is stored before the signal, so a nested call with the same result stops here.
    // The initial -1 matches no height, so the first call goes through.
    if (wanted == fitted_) return;
    fitted_ = wanted;
    updateGeometry();
    emit rowsResized();
}

void ContentsView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // Titles rewrap at the new width: the rows take their heights again.
    doItemsLayout();
    fit();
}

QRect ContentsView::rowRect(const QModelIndex& index) const {
    // visualRect answers in the viewport's coordinates; adding the viewport's position gives the
    // view's own.
    return visualRect(index).translated(viewport()->pos());
}

QModelIndex ContentsView::clickable(const QPoint& at) const {
    const QModelIndex index = indexAt(at);
    if (!index.isValid() || model_.kind(index) == ContentsModel::Kind::part) return {};
    // A point in the gap above or below a row hits its index but not its body, and counts as no
    // row.
    return ContentsRowDelegate::body(index, visualRect(index)).contains(at) ? index : QModelIndex();
}

void ContentsView::mousePressEvent(QMouseEvent* event) {
    // The view keeps no current row or selection: a press only marks the row.
    pressed_ = event->button() == Qt::LeftButton ? clickable(event->position().toPoint())
                                                 : QModelIndex();
    event->accept();
}

void ContentsView::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs press and release on the same row. The pressed index is persistent: it follows
    // its row if the model changes in between, and turns invalid if the row goes, which then
    // matches nothing.
    const QModelIndex released = clickable(event->position().toPoint());
    const bool click = event->button() == Qt::LeftButton && released.isValid() &&
                       QModelIndex(pressed_) == released;
    // Cleared before activate(), which may change the rows.
    pressed_ = QModelIndex();
    event->accept();
    if (click) activate(released);
}

void ContentsView::mouseMoveEvent(QMouseEvent* event) {
    const bool over = clickable(event->position().toPoint()).isValid();
    viewport()->setCursor(over ? Qt::PointingHandCursor : Qt::ArrowCursor);
    event->accept();
}

void ContentsView::mouseDoubleClickEvent(QMouseEvent* event) {
    // A second click counts as a click, as on the rows it replaces.
    mousePressEvent(event);
}

void ContentsView::activate(const QModelIndex& index) {
    const int chapter = model_.chapterOf(index);
    const auto& outline = model_.outline();
    // A part has chapter -1 and ends here.
    if (chapter < 0 || chapter >= int(outline.chapters.size())) return;
    const auto& held = outline.chapters[std::size_t(chapter)];
    if (model_.kind(index) == ContentsModel::Kind::chapter && held.number) {
        const bool open = model_.openChapter() == chapter;
        // Pressing chapter 3 while it is open asks for none; pressing it while another or none is
        // open asks for 3.
        emit openAsked(open ? std::nullopt : std::optional<int>(chapter));
        return;
    }
    if (index.data(ContentsModel::CurrentRole).toBool() &&
        model_.kind(index) == ContentsModel::Kind::section) {
        // Goes to the reader's own position rather than the section's start, so resuming keeps the
        // place.
        session_.go(session_.position());
        return;
    }
    // What is left is a section that isn't current, or an unnumbered chapter: reading starts at
    // its first token.
    const int first = model_.kind(index) == ContentsModel::Kind::section
                          ? held.sections[std::size_t(model_.sectionOf(index))].tokens.lower
                          : held.tokens.lower;
    // A start outside the session's tokens does nothing; with no tokens at all, this covers every
    // row.
    if (first < 0 || first >= int(session_.plan().tokens.size())) return;
    session_.go(first);
    session_.save();
}

} // namespace lumera
