/*
 * Serves a book outline to Qt views as a tree of parts, chapters and sections. build() runs once
 * and flattens the tree into rows_, where links between rows are positions in that vector; a
 * QModelIndex carries the same position as its internal id. Since rows are not added or removed
 * afterwards, indexes stay valid for the model's life. What changes with the reader lives in
 * looks_, one entry per row in the same order, which refresh() recomputes and data() reads. The
 * open chapter is kept apart from both and is announced by its own signal.
 */
#include "panes/ContentsModel.h"

#include "panes/BookMeasures.h"
#include "panes/OutlineLabels.h"
#include "reader/ReaderSession.h"

namespace lumera {

ContentsModel::ContentsModel(ReaderSession& session, BookOutline outline, std::optional<int> open,
                             QObject* parent)
    : QAbstractItemModel(parent), session_(&session), outline_(std::move(outline)), open_(open) {
    // The order matters: looks() sizes its result by rows_, and refresh() compares against looks_,
    // so both have to be filled before a signal can arrive.
    build();
    looks_ = looks();
    connect(&session, &ReaderSession::changed, this, [this] { refresh(); });
    // The pace and the sections' read states are drawn in the rows too.
    connect(&session.readingTime(), &ReadingTime::changed, this, [this] { refresh(); });
}

// Part headings open where a run of chapters of one part begins; a chapter whose part is
// not among the parts stands alone.
void ContentsModel::build() {
    // chapterRows_ leads from a chapter's index to its row. This relies on chapter.index being the
    // chapter's place in outline_.chapters, which the lookup of the previous chapter needs as
    // well.
    chapterRows_.assign(outline_.chapters.size(), -1);
    int heading = -1;
    for (const auto& chapter : outline_.chapters) {
        const auto* previous =
            chapter.index > 0 ? &outline_.chapters[std::size_t(chapter.index - 1)] : nullptr;
        const bool validPart = chapter.part && *chapter.part >= 0 &&
                               *chapter.part < int(outline_.parts.size());
        // Chapters with parts 0, 0, 1 get a heading before the first and the third. With parts 0,
        // none, 0 the run is broken, so part 0 gets a second heading.
        if (validPart && (!previous || previous->part != chapter.part)) {
            heading = int(rows_.size());
            rows_.push_back({Kind::part, *chapter.part, -1, -1, -1, int(top_.size()), {}});
            top_.push_back(heading);
        } else if (!validPart) {
            // Without this reset the chapter would be filed under the heading of the part before
            // it.
            heading = -1;
        }
        const int at = int(rows_.size());
        // The place is the number of siblings already filed, so it has to be read before this row
        // joins them.
        const int place = int(heading >= 0 ? rows_[std::size_t(heading)].children.size() : top_.size());
        rows_.push_back({Kind::chapter, chapter.part.value_or(-1), chapter.index, -1, heading,
                         place, {}});
        (heading >= 0 ? rows_[std::size_t(heading)].children : top_).push_back(at);
        chapterRows_[std::size_t(chapter.index)] = at;
        // Unnumbered chapters start reading themselves; their sections never show.
        if (!chapter.number) continue;
        for (const auto& section : chapter.sections) {
            // Rows are reached by position here rather than by reference, because push_back can
            // move the whole vector.
            const int child = int(rows_.size());
            const int place = int(rows_[std::size_t(at)].children.size());
            rows_.push_back({Kind::section, chapter.part.value_or(-1), chapter.index,
                             section.index, at, place, {}});
            rows_[std::size_t(at)].children.push_back(child);
        }
    }
}

// Computes the look of all rows afresh without touching looks_, so that refresh() can compare old
// and new. With the session gone, the looks are blank but still one per row.
std::vector<ContentsModel::Look> ContentsModel::looks() const {
    std::vector<Look> made(rows_.size());
    if (!session_) return made;
    const int position = session_->position();
    const int pace = session_->readingTime().pace().wordsAMinute();
    const int read = outline_.wordsBefore(position);
    // At position 0 no chapter counts as current, yet a section found there does, and that section
    // carries the "Begin" action.
    const auto* current = position > 0 ? outline_.chapter(position) : nullptr;
    const auto found = outline_.section(position);
    for (std::size_t at = 0; at < rows_.size(); ++at) {
        const Row& row = rows_[at];
        Look& look = made[at];
        if (row.kind == Kind::part) {
            int words = 0;
            // A part's time is summed from the words of its chapters and turned into minutes once,
            // which avoids adding up rounded figures.
            for (const auto& chapter : outline_.chapters)
                if (chapter.part == row.part) words += chapter.wordCount;
            look.minutes = minutesLabel(minutesOf(words, pace));
            continue;
        }
        const auto& chapter = outline_.chapters[std::size_t(row.chapter)];
        if (row.kind == Kind::chapter) {
            look.progress = BookMeasures::chapterProgress(outline_, chapter, read);
            look.read = look.progress >= 1;
            look.current = current && current->index == chapter.index;
            look.minutes = minutesLabel(minutesOf(chapter.wordCount, pace));
            continue;
        }
        const auto& section = chapter.sections[std::size_t(row.section)];
        // A position may be found without a section, so both pointers are tested before their
        // indexes are compared.
        look.current = found && found->chapter && found->section &&
                       found->chapter->index == chapter.index &&
                       found->section->index == section.index;
        // The upper bound lies just past the section: for tokens 100 to 200, position 199 is still
        // inside and position 200 makes it read.
        look.read = position >= section.tokens.upper;
        look.minutes = minutesLabel(minutesOf(section.wordCount, pace));
        // Only a section already entered shows what is left. For tokens 100 to 200, position 100
        // still gives the whole time, while position 150 gives the time for the words from 150 to
        // 200.
        if (look.current && section.tokens.lower < position)
            look.minutes = minutesLabel(minutesOf(outline_.wordsFrom(position, section.tokens.upper), pace)) +
                           QStringLiteral(" left");
        if (look.current)
            look.action = position < 1 ? QStringLiteral("Begin") : QStringLiteral("Resume");
    }
    return made;
}

// Announces only the rows whose look differs, so a small move of the reader does not repaint the
// whole list.
void ContentsModel::refresh() {
    auto now = looks();
    std::vector<int> changed;
    for (std::size_t at = 0; at < rows_.size(); ++at)
        if (!(now[at] == looks_[at])) changed.push_back(int(at));
    // The new looks go in before the first signal, because views answer dataChanged by calling
    // data(), which reads looks_.
    looks_ = std::move(now);
    for (int at : changed) {
        const QModelIndex shown = indexOf(at);
        emit dataChanged(shown, shown);
    }
}

// Opening a chapter neither inserts nor removes rows: its sections are in the model all along, and
// openChapterChanged lets a view decide what to unfold. An empty value closes the open chapter.
void ContentsModel::setOpenChapter(std::optional<int> chapter) {
    if (chapter == open_) return;
    const auto before = open_;
    // Stored before the signals below, so data() asked from within them answers for the new state.
    open_ = chapter;
    // Both the chapter that closes and the one that opens change their open state and description.
    // An empty or out-of-range value is kept in open_ but has no row to announce.
    for (const auto& which : {before, open_}) {
        if (!which || *which < 0 || *which >= int(chapterRows_.size())) continue;
        const int at = chapterRows_[std::size_t(*which)];
        const QModelIndex shown = indexOf(at);
        emit dataChanged(shown, shown);
        // The room after the open chapter moves with it.
        const auto& children = rows_[std::size_t(at)].children;
        if (!children.empty()) {
            const QModelIndex last = indexOf(children.back());
            emit dataChanged(last, last);
        }
    }
    emit openChapterChanged(open_);
}

// The gate for indexes coming from outside: an invalid one, one of another model, or one whose id
// lies beyond rows_ gives null, and callers turn that into their own neutral answer.
const ContentsModel::Row* ContentsModel::rowAt(const QModelIndex& index) const {
    if (!index.isValid() || index.model() != this || index.internalId() >= rows_.size())
        return nullptr;
    return &rows_[std::size_t(index.internalId())];
}

// The index's row is the place among siblings, while its id is the position in rows_. A chapter at
// rows_[5] that is second under its heading becomes row 1 with id 5. A position of -1 gives the
// invalid index, which is how parent() reports a top-level row.
QModelIndex ContentsModel::indexOf(int row) const {
    if (row < 0 || row >= int(rows_.size())) return {};
    return createIndex(rows_[std::size_t(row)].place, 0, quintptr(row));
}

ContentsModel::Kind ContentsModel::kind(const QModelIndex& index) const {
    const Row* row = rowAt(index);
    // An index that has no row here answers Kind::part too, so validity has to be checked
    // separately.
    return row ? row->kind : Kind::part;
}

int ContentsModel::chapterOf(const QModelIndex& index) const {
    const Row* row = rowAt(index);
    return row ? row->chapter : -1;
}

int ContentsModel::sectionOf(const QModelIndex& index) const {
    const Row* row = rowAt(index);
    // Parts and chapters answer -1 as well, since their rows store no section.
    return row ? row->section : -1;
}

QModelIndex ContentsModel::chapterIndex(int chapter) const {
    if (chapter < 0 || chapter >= int(chapterRows_.size())) return {};
    return indexOf(chapterRows_[std::size_t(chapter)]);
}

// Unnumbered chapters hold no section rows, so asking for one of their sections gives an invalid
// index.
QModelIndex ContentsModel::sectionIndex(int chapter, int section) const {
    const QModelIndex held = chapterIndex(chapter);
    if (!held.isValid()) return {};
    const auto& children = rows_[std::size_t(held.internalId())].children;
    if (section < 0 || section >= int(children.size())) return {};
    return indexOf(children[std::size_t(section)]);
}

QModelIndex ContentsModel::index(int row, int column, const QModelIndex& parent) const {
    if (column != 0 || row < 0) return {};
    // An invalid parent stands for the root, whose children are the part headings and the chapters
    // without a valid part.
    const std::vector<int>* children = &top_;
    if (parent.isValid()) {
        const Row* holder = rowAt(parent);
        if (!holder) return {};
        children = &holder->children;
    }
    if (row >= int(children->size())) return {};
    return indexOf((*children)[std::size_t(row)]);
}

QModelIndex ContentsModel::parent(const QModelIndex& child) const {
    const Row* row = rowAt(child);
    return row ? indexOf(row->parent) : QModelIndex();
}

int ContentsModel::rowCount(const QModelIndex& parent) const {
    if (!parent.isValid()) return int(top_.size());
    if (parent.column() != 0) return 0;
    const Row* row = rowAt(parent);
    return row ? int(row->children.size()) : 0;
}

int ContentsModel::columnCount(const QModelIndex&) const {
    return 1;
}

// With three sections in the open chapter, the one at place 2 gets the 8. A numbered chapter
// without sections takes it on its own row, and an unnumbered chapter gets none. When open_ is
// empty neither comparison holds.
double ContentsModel::gapBelow(const Row& row) const {
    // The open chapter's rows end with a little room, even when it has no section to show.
    if (row.kind == Kind::section) {
        const Row& chapter = rows_[std::size_t(row.parent)];
        return open_ == row.chapter && row.place + 1 == int(chapter.children.size()) ? 8 : 0;
    }
    if (row.kind == Kind::chapter && open_ == row.chapter && row.children.empty() &&
        outline_.chapters[std::size_t(row.chapter)].number)
        return 8;
    return 0;
}

QVariant ContentsModel::data(const QModelIndex& index, int role) const {
    const Row* row = rowAt(index);
    if (!row) return {};
    const Look& look = looks_[std::size_t(index.internalId())];
    // Null for part rows, whose chapter is -1; the cases below therefore rule out parts before
    // they use it.
    const BookOutline::Chapter* chapter =
        row->chapter >= 0 ? &outline_.chapters[std::size_t(row->chapter)] : nullptr;
    switch (role) {
    case Qt::DisplayRole:
        if (row->kind == Kind::part) return outline_.parts[std::size_t(row->part)].label;
        if (row->kind == Kind::chapter) return chapter->title;
        return chapter->sections[std::size_t(row->section)].title;
    case Qt::AccessibleTextRole:
        if (row->kind == Kind::part) {
            const auto& part = outline_.parts[std::size_t(row->part)];
            return part.label + QStringLiteral(", ") + part.title;
        }
        if (row->kind == Kind::chapter && chapter->number)
            return QStringLiteral("Chapter ") + QString::number(*chapter->number) +
                   QStringLiteral(", ") + chapter->title + QStringLiteral(", ") + look.minutes +
                   (look.read ? QStringLiteral(", read") : QString());
        if (row->kind == Kind::chapter)
            return (look.read ? QStringLiteral("Read, ") : QString()) + chapter->title +
                   QStringLiteral(", ") + look.minutes;
        // A section is named by its whole time, even while it is being read.
        return (look.read ? QStringLiteral("Read, ") : QString()) +
               chapter->sections[std::size_t(row->section)].title + QStringLiteral(", ") +
               minutesLabel(
                   minutesOf(chapter->sections[std::size_t(row->section)].wordCount,
                             session_ ? session_->readingTime().pace().wordsAMinute() : 1));
    case Qt::AccessibleDescriptionRole:
        if (row->kind == Kind::part) return {};
        // Only numbered chapters fold and unfold; unnumbered ones fall through to the same words
        // as a section.
        if (row->kind == Kind::chapter && chapter->number)
            return open_ == row->chapter ? QStringLiteral("Hides its sections")
                                         : QStringLiteral("Shows its sections");
        return QStringLiteral("Starts reading here");
    case KindRole:
        return int(row->kind);
    case NumberRole:
        return row->kind == Kind::chapter && chapter->number ? QVariant(*chapter->number)
                                                             : QVariant();
    case MinutesRole:
        return look.minutes;
    case ReadRole:
        return look.read;
    case CurrentRole:
        return look.current;
    case OpenRole:
        return row->kind == Kind::chapter && chapter->number && open_ == row->chapter;
    case ProgressRole:
        return look.progress;
    case SubtitleRole: {
        if (row->kind != Kind::part) return {};
        const auto& part = outline_.parts[std::size_t(row->part)];
        // A part whose title merely repeats its label has no subtitle, so the same words are not
        // shown twice.
        return part.title != part.label ? QVariant(part.title) : QVariant();
    }
    case ActionRole:
        return look.action.isEmpty() ? QVariant() : QVariant(look.action);
    case GapAboveRole: {
        // Sets a chapter without a part apart from the part that ends before it: the first such
        // chapter gets 16, and those directly after it get 0. The very first chapter has nothing
        // above it to be set apart from.
        if (row->kind != Kind::chapter || chapter->part || chapter->index == 0) return 0.0;
        return outline_.chapters[std::size_t(chapter->index - 1)].part ? 16.0 : 0.0;
    }
    case GapBelowRole:
        return gapBelow(*row);
    default:
        return {};
    }
}

// Part headings carry no flags, so views treat them as disabled. Chapters and sections are enabled
// but not selectable. Rows without children say so outright, which spares views from asking for
// them.
Qt::ItemFlags ContentsModel::flags(const QModelIndex& index) const {
    const Row* row = rowAt(index);
    if (!row) return Qt::NoItemFlags;
    if (row->kind == Kind::part) return Qt::NoItemFlags;
    return row->children.empty() ? Qt::ItemIsEnabled | Qt::ItemNeverHasChildren
                                 : Qt::ItemIsEnabled;
}

} // namespace lumera
