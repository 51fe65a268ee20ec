/*
 * Lays out the tool row of a project page and turns what the reader does in it into calls on the
 * host. Edits travel out through the clicks, the typed text and the menu's items; followOrder
 * brings the host's filter and order back into the field and the sort button. setFacts replaces
 * the facts that the add and new folder clicks read when they happen. The host is held through a
 * QPointer, so those calls are skipped once it is gone.
 */
#include "project/PageTools.h"

#include "project/LinkedFolderRow.h"
#include "project/ProjectPageHost.h"
#include "style/Appearance.h"
#include "style/FloatingStrip.h"
#include "style/Icons.h"
#include "style/Palette.h"
#include "style/TextField.h"
#include "style/TextStyle.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>

namespace lumera {

namespace {

constexpr double fieldRadius = 8;
constexpr int fieldPadding = 9;
constexpr double chevronSide = 9;

// The filter's rounded well with its magnifier; the line edit sits inside it.
class FilterWell : public QWidget {
public:
    explicit FilterWell(QWidget* parent) : QWidget(parent) {
        setFixedSize(PageTools::filterWidth, PageTools::toolHeight);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Palette::color(Palette::chip));
        painter.drawRoundedRect(QRectF(rect()), fieldRadius, fieldRadius);
        // The side is a double, so halving the leftover height keeps its fraction and the glyph
        // stays centred.
        const double side = TextStyle::label().size + 1;
        Icons::draw(painter, QRectF(fieldPadding, (height() - side) / 2, side, side),
                    QStringLiteral("magnifyingglass"), Palette::color(Palette::muted), side);
    }
};

} // namespace

PageSortButton::PageSortButton(QWidget* parent) : Pressable(parent) {
    setObjectName(QStringLiteral("PageSortButton"));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// An unchanged title stops here, so followOrder can run often without a new layout or repaint.
void PageSortButton::setTitle(const QString& title) {
    if (title == words) return;
    words = title;
    setAccessibleName(QStringLiteral("Sort by ") + title);
    updateGeometry();
    update();
}

// Title, a gap of 4, the chevron's 9 and 8 spare at the right, rounded up: a title 50.2 wide gives
// 71.2, so 72.
QSize PageSortButton::sizeHint() const {
    const double width = TextStyle::small().width(words) + 4 + chevronSide + 8;
    return {int(std::ceil(width)), PageTools::toolHeight};
}

void PageSortButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor quiet = Palette::color(hovering() ? Palette::text : Palette::muted);
    const TextStyle small = TextStyle::small();
    const double text = small.width(words);
    small.draw(painter, QRectF(0, 0, text + 1, height()), words, quiet);
    // The offset of 4 is the gap that sizeHint counts; change both together or the chevron leaves
    // its room.
    Icons::draw(painter, QRectF(text + 4, (height() - chevronSide) / 2, chevronSide, chevronSide),
                QStringLiteral("chevron.down"), quiet, chevronSide);
}

PageTools::PageTools(const ProjectPageFacts& facts, ProjectPageHost& host, QWidget* parent)
    : QWidget(parent), facts(facts), host(&host) {
    setObjectName(QStringLiteral("PageTools"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);

    add = new ReaderButton(QStringLiteral("Add document"), ReaderButton::Kind::primary,
                           ReaderButton::Size::small, this);
    newFolder = new ReaderButton(QStringLiteral("New folder"), ReaderButton::Kind::ghost,
                                 ReaderButton::Size::small, this);
    row->addWidget(add, 0, Qt::AlignVCenter);
    row->addWidget(newFolder, 0, Qt::AlignVCenter);
    // Settled once, at construction: on a folder's page `link` stays null, and setFacts neither
    // adds nor removes the button.
    if (!facts.folder) {
        link = LinkedFolderRow::linkButton(facts.project.id, host, this);
        row->addWidget(link, 0, Qt::AlignVCenter);
    }
    // Comes on top of the layout's own spacing of 8, so the buttons and the filter stay at least
    // 12 apart when the stretch has shrunk to nothing.
    row->addSpacing(12 - 8);
    row->addStretch(1);

    // The well is 136 wide in a frame of 140, which leaves 4 free at its right.
    auto* frame = new QWidget(this);
    frame->setFixedSize(filterFrame, toolHeight);
    auto* well = new FilterWell(frame);
    filter = new TextField(TextField::Focus::onClick, well);
    filter->setObjectName(QStringLiteral("PageFilter"));
    filter->setPlaceholderText(QStringLiteral("Filter"));
    filter->setAccessibleName(QStringLiteral("Filter"));
    filter->setFrame(false);
    filter->setFont(TextStyle::body().font());
    // Together with the style sheet below, this lets the well's rounded fill show through the line
    // edit.
    filter->setAttribute(Qt::WA_TranslucentBackground);
    filter->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; }"));
    // The colours are read inside the closure, so each run takes the palette as it is then; the
    // capture holds the field itself and not the tools.
    followAppearance(filter, [filter = filter] {
        QPalette colours = filter->palette();
        colours.setColor(QPalette::Text, Palette::color(Palette::text));
        colours.setColor(QPalette::PlaceholderText, Palette::color(Palette::muted));
        filter->setPalette(colours);
    });
    // Text starts after the padding, the magnifier and a gap of 6. With a label size of 12 that is
    // 9 + 13 + 6 = 28, leaving 136 - 28 - 9 = 99 for the field.
    const int textLeft = fieldPadding + int(TextStyle::label().size + 1) + 6;
    filter->setGeometry(textLeft, 0, filterWidth - textLeft - fieldPadding, toolHeight);
    filter->installEventFilter(this);
    row->addWidget(frame, 0, Qt::AlignVCenter);

    // A fixed frame around a button of varying width: a longer or shorter order title does not
    // shift the filter.
    auto* sortFrameWidget = new QWidget(this);
    sortFrameWidget->setFixedSize(sortFrame, toolHeight);
    sort = new PageSortButton(sortFrameWidget);
    row->addWidget(sortFrameWidget, 0, Qt::AlignVCenter);

    QPointer<ProjectPageHost> to(&host);
    connect(add, &ReaderButton::clicked, this, [this, to] {
        // `this->facts` is the member, which setFacts keeps current; the bare name would be the
        // constructor's parameter, gone by the time of a click.
        if (to) to->chooseFilesToAdd(this->facts.project.id, this->facts.folder ? std::optional(this->facts.folder->id) : std::nullopt);
    });
    connect(newFolder, &ReaderButton::clicked, this, [this, to] {
        if (to) to->newFolderOnPage(this->facts.project.id, this->facts.folder ? std::optional(this->facts.folder->id) : std::nullopt);
    });
    // Typed text goes to the host as it is; the listing trims it.
    connect(filter, &QLineEdit::textEdited, this, [to](const QString& text) {
        // textEdited is emitted for the reader's edits only, so the setText in followOrder does
        // not send the host its own text back.
        if (to) to->setPageFilter(text);
    });
    connect(sort, &Pressable::clicked, this, [this] {
        QMenu* menu = sortMenu();
        if (!menu) return;
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(sort->mapToGlobal(QPoint(0, sort->height() + 2)));
    });
    setFixedHeight(toolHeight);
    // These two calls come last because they use the new folder button, the filter and the sort
    // button, which must exist by then.
    setFacts(facts);
    followOrder();
}

void PageTools::setFacts(const ProjectPageFacts& next) {
    facts = next;
    newFolder->setEnabled(facts.allowsNewFolder());
}

void PageTools::followOrder() {
    if (!host) return;
    // Setting equal text again would throw the cursor to the end while the reader types in the
    // middle of a word.
    if (filter->text() != host->pageFilter()) filter->setText(host->pageFilter());
    sort->setTitle(host->sort().menuTitle());
    // No layout manages the button inside its frame, so a new title needs this resize to take
    // effect.
    sort->resize(sort->sizeHint());
}

QMenu* PageTools::sortMenu() {
    if (!host) return nullptr;
    QMenu* menu = host->emptyMenu(this);
    QPointer<ProjectPageHost> to = host;
    for (const auto order : LibrarySort::allCases) {
        QAction* item = menu->addAction(LibrarySort(order).menuTitle());
        item->setCheckable(true);
        // Checked before the connection is made, so building the menu does not itself set the
        // order.
        item->setChecked(host->sort() == LibrarySort(order));
        // Only an item turning on acts: the current order's item changes nothing.
        connect(item, &QAction::toggled, menu, [to, order](bool on) {
            if (on && to) to->setSort(LibrarySort(order));
        });
    }
    return menu;
}

bool PageTools::eventFilter(QObject* watched, QEvent* event) {
    // Escape empties the filter, also when it is empty, and goes no further.
    if (watched == filter && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        filter->clear();
        // clear() emits no textEdited, so the host has to be told here.
        if (host) host->setPageFilter(QString());
        return true;
    }
    // The window's keys would take Escape before the field sees it.
    if (watched == filter && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        event->accept();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace lumera
