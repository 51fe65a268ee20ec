/*
 * Builds the top of a project or folder page: the trail of crumbs, the title, the count line and
 * the linked folders, with a name field in the title's place during a rename. setFacts() updates
 * the words in place when the page keeps its shape and otherwise calls build(), which replaces
 * every part. The pointers to the optional parts double as the record of what is on screen, so
 * build() clears them before making new ones. It ends in followRenaming(), which swaps title and
 * field to match the host.
 */
#include "project/PageHead.h"

#include "project/LinkedFolderRow.h"
#include "project/PageNameField.h"
#include "style/Labels.h"
#include "style/Motion.h"
#include "style/Palette.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumera {

namespace {

constexpr double titleRadius = 8;

} // namespace

PageCrumb::PageCrumb(const QString& name, QWidget* parent) : Pressable(parent), text(name) {
    setObjectName(QStringLiteral("PageCrumb"));
    setAccessibleName(QStringLiteral("Back to ") + name);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize PageCrumb::sizeHint() const {
    // Measures the text as shown() gives it, the same form paintEvent() draws; measuring the raw
    // name could give a width that does not fit.
    const TextStyle style = TextStyle::caps();
    return {int(std::ceil(style.width(style.shown(text)))) + 1, int(std::ceil(style.line))};
}

void PageCrumb::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const TextStyle style = TextStyle::caps();
    style.draw(painter, QRectF(rect()), style.shown(text),
               Palette::color(hovering() ? Palette::ink : Palette::muted));
}

PageTitle::PageTitle(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("PageTitle"));
    setToolTip(QStringLiteral("Double-click to rename"));
    setCursor(Qt::IBeamCursor);
    setAttribute(Qt::WA_Hover);
    setAccessibleDescription(QStringLiteral("Heading"));
    label = new StyledLabel(&PageHead::titleStyle, Palette::ink, this);
    label->setMaximumLines(3);
    // The label covers most of the title, so without this it would be the one under the pointer
    // instead of the widget that handles the double-click.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The title wraps, so its height depends on its width; this flag makes the layout ask
    // heightForWidth().
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PageTitle::setText(const QString& text) {
    label->setText(text);
    setAccessibleName(text);
    updateGeometry();
}

QString PageTitle::text() const { return label->text(); }

int PageTitle::heightForWidth(int width) const {
    // The same width resizeEvent() gives the label, so the height asked for fits the lines it
    // wraps to. At least 1, for a widget narrower than its two bleeds.
    return label->heightForWidth(std::max(1, width - 2 * bleed));
}

QSize PageTitle::sizeHint() const {
    const QSize text = label->sizeHint();
    return {text.width() + 2 * bleed, text.height()};
}

void PageTitle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    label->setGeometry(bleed, 0, std::max(1, width() - 2 * bleed), height());
}

void PageTitle::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    over = true;
    // The maximum keeps a half-faded wash from dropping when the pointer returns: at 0.6 it stays
    // there until p passes 0.6, then rises to 1.
    Motion::play(this, Motion::quick, [this](double p) { wash = std::max(wash, p); update(); }, true);
}

void PageTitle::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    over = false;
    const double from = wash;
    Motion::play(this, Motion::quick, [this, from](double p) {
        // The pointer is back, so the fade stops writing and leaves the wash to enterEvent().
        // Otherwise a wash of 0.8 would be at 0.4 by p = 0.5.
        if (over) return;
        wash = from * (1 - p);
        update();
    }, true);
}

void PageTitle::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) emit doubleClicked();
}

void PageTitle::paintEvent(QPaintEvent*) {
    if (wash <= 0) return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::color(Palette::chip, wash));
    painter.drawRoundedRect(QRectF(rect()), titleRadius, titleRadius);
}

PageHead::PageHead(const ProjectPageFacts& facts, ProjectPageHost& host, QWidget* parent)
    : QWidget(parent), facts(facts), host(&host) {
    setObjectName(QStringLiteral("PageHead"));
    column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    build();
}

TextStyle PageHead::titleStyle() {
    TextStyle style = TextStyle::inFace(QStringLiteral("SourceSerif4Roman-Regular"), 34, 40, 380);
    style.tracking = -0.016;
    return style;
}

ProjectPageHost::Renaming PageHead::renameTarget() const {
    if (facts.folder) return {ProjectPageHost::Renaming::Kind::folder, facts.folder->id};
    return {ProjectPageHost::Renaming::Kind::project, facts.project.id};
}

// Compares the next facts with the parts now standing. The trail is empty on a project page, so
// renaming the project there only changes the title; on a folder page the project's name is a
// crumb, and a new name rebuilds the head. Renaming the open folder itself keeps the shape, as its
// name is in the title and not in the trail.
void PageHead::setFacts(const ProjectPageFacts& next) {
    const auto names = [](const ProjectPageFacts& f) {
        QStringList trail;
        if (!f.folder) return trail;
        trail << f.project.name;
        for (const ProjectFolder& above : f.ancestors()) trail << above.name;
        return trail;
    };
    // Has to match the test in build() for the linked folders; if the two drift apart, the row is
    // missed or the head is rebuilt each time.
    const bool linksShown = !next.folder && !next.project.linkedFolders().empty();
    // The same parts in the same places: only their words and chips change.
    const bool same = names(next) == names(facts) && next.folder.has_value() == facts.folder.has_value() &&
                      next.countLine().has_value() == (count != nullptr) &&
                      linksShown == (onThisComputer != nullptr);
    // Only after the comparison, which needs the old facts, and before build(), which reads the
    // new ones.
    facts = next;
    if (!same) return build();
    titleView->setText(facts.title());
    if (count) count->setText(*facts.countLine());
    if (onThisComputer) onThisComputer->setProject(facts.project);
}

// The column's other parts line up with the text, inside the title's bleed.
QWidget* PageHead::inset(QWidget* widget, int above, int side) {
    auto* holder = new QWidget(this);
    auto* line = new QHBoxLayout(holder);
    line->setContentsMargins(side, above, side, 0);
    line->setSpacing(0);
    line->addWidget(widget);
    return holder;
}

void PageHead::build() {
    // A field made again for the same rename must not end it on its way out.
    if (field) field->retire();
    // Taking an item out of the layout neither hides nor deletes its widget. The widgets are
    // hidden at once so old and new parts are not seen together, and deleted later because this
    // can run inside a signal from one of them, such as a crumb's click.
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    // The widgets behind these are on their way out. A field left set would make followRenaming()
    // believe the rename is already on screen.
    trail = nullptr;
    count = nullptr;
    onThisComputer = nullptr;
    field = nullptr;
    fieldHolder = nullptr;
    QPointer<ProjectPageHost> to = host;

    if (facts.folder) {
        auto* steps = new QWidget(this);
        steps->setObjectName(QStringLiteral("PageTrail"));
        auto* line = new QHBoxLayout(steps);
        line->setContentsMargins(0, 0, 0, 10);
        line->setSpacing(6);
        const auto separator = [steps] {
            auto* mark = new StyledLabel(&TextStyle::caps, Palette::muted, steps);
            mark->setText(QStringLiteral("/"));
            mark->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
            return mark;
        };
        auto* home = new PageCrumb(facts.project.name, steps);
        // The ids are captured by value, so a click does not depend on facts, which setFacts() can
        // replace meanwhile.
        connect(home, &Pressable::clicked, this, [to, id = facts.project.id] {
            if (to) to->goToProject(id);
        });
        line->addWidget(home);
        for (const ProjectFolder& above : facts.ancestors()) {
            line->addWidget(separator());
            auto* crumb = new PageCrumb(above.name, steps);
            connect(crumb, &Pressable::clicked, this, [to, id = above.id, project = facts.project.id] {
                if (to) to->goToFolder(id, project);
            });
            line->addWidget(crumb);
        }
        line->addWidget(separator());
        line->addStretch(1);
        trail = inset(steps, 0, PageTitle::bleed);
        column->addWidget(trail);
    }

    titleView = new PageTitle(this);
    titleView->setText(facts.title());
    connect(titleView, &PageTitle::doubleClicked, this, [this] {
        if (host) host->renameOnPage(facts.project, facts.folder);
    });
    column->addWidget(titleView);

    if (const auto line = facts.countLine()) {
        count = new Label12(*line, Palette::muted, this);
        column->addWidget(inset(count, 8, PageTitle::bleed));
    }
    if (!facts.folder && !facts.project.linkedFolders().empty() && host) {
        onThisComputer = new LinkedFolderRow(facts.project, *host, this);
        column->addWidget(inset(onThisComputer, 12, PageTitle::bleed));
    }
    // Last, since it needs the new title in the column; a rename still under way gets a new field
    // here.
    followRenaming();
}

// Can be called at any time: it acts only when the host's rename and the field on screen disagree.
// A rename of something other than this page's own project or folder counts as none, so the title
// stays.
void PageHead::followRenaming() {
    const bool renames = host && host->renaming() == std::optional(renameTarget());
    if (renames && !field) {
        field = new PageNameField(facts.folder ? QStringLiteral("Folder") : QStringLiteral("Project"),
                                  titleStyle(), *host, renameTarget(), this);
        field->setFixedHeight(int(titleStyle().line));
        // The field's text stands where the title's did; its fill reaches a little beyond.
        fieldHolder = inset(field, 0, PageTitle::bleed - PageNameField::bleed);
        // The hidden title keeps its place in the column and the field goes right after it, above
        // the count line, so ending the rename only has to show the title again.
        const int at = column->indexOf(titleView);
        titleView->hide();
        column->insertWidget(at + 1, fieldHolder);
        fieldHolder->show();
    } else if (!renames && field) {
        field = nullptr;
        column->removeWidget(fieldHolder);
        fieldHolder->hide();
        // Deleted later, since the end of a rename may be reported from within the field's own
        // event.
        fieldHolder->deleteLater();
        fieldHolder = nullptr;
        titleView->show();
    }
}

std::vector<PageCrumb*> PageHead::crumbs() const {
    if (!trail) return {};
    // The trail is the holder made by inset() and the crumbs sit one level further down, which the
    // recursive search reaches. The project's crumb was made first, so it comes first.
    const auto found = trail->findChildren<PageCrumb*>();
    return {found.begin(), found.end()};
}

} // namespace lumera
