/*
 * Turns the typed text and the hub's state into the palette's rows and keeps track of the selected
 * one. Readers of the rows go through current(), which builds them on demand and keeps them until
 * itemsChanged drops them or a comparison of list addresses, sizes and reading state finds a
 * difference. Document rows are gathered in steps, from the best title matches to the loosest,
 * until a limit is met. A search answer that comes late raises itemsChanged, so the next reader
 * gets rows that include it. The caches are mutable members filled from const methods without a
 * lock, so calls must stay on one thread.
 */
#include "hub/HubPalette.h"
#include "reader/GuideState.h"

#include "commands/Commands.h"
#include "hub/HubMenus.h"
#include "hub/PaletteTitles.h"
#include "sidebar/DocumentRow.h"

#include "Library/Search/TitleSearch.h"

#include <algorithm>

namespace lumera {

namespace {

using Group = HubPalette::Item::Group;

const QString separator = QStringLiteral(" \u00B7 ");

bool containsText(const QString& title, const QString& text) {
    // Empty text passes every title, so an untouched field shows the full list.
    return text.isEmpty() || title.contains(text, Qt::CaseInsensitive);
}

} // namespace

// The search is handed functions instead of a store, so each call looks up the app afresh and
// yields null, or reports nothing, while there is none. Both lambdas hold the hub by reference, so
// the hub must outlive the palette.
HubPalette::HubPalette(HubController& hub, QObject* parent)
    : QObject(parent), hub_(hub),
      search_([&hub]() -> LibraryStore* { return hub.app() ? &hub.app()->store() : nullptr; },
              [&hub](const QString& sentence) {
                  if (hub.app())
                      hub.app()->report(sentence);
              }) {
    // First of all the receivers: the rows are built again for whoever asks next.
    connect(this, &HubPalette::itemsChanged, this, [this] { built_.reset(); });
    // An answer only announces a change; the rows are rebuilt when next read, and the search is
    // then asked again for the same text.
    connect(&search_, &PaletteSearch::answered, this, &HubPalette::itemsChanged);
    HubModel* model = &hub.model();
    for (auto signal : {&HubModel::tabsChanged, &HubModel::placeChanged, &HubModel::paletteChanged})
        connect(model, signal, this, &HubPalette::itemsChanged);
    connect(&hub, &HubController::libraryChanged, this, &HubPalette::libraryChanged);
    connect(&hub, &HubController::projectsChanged, this, [this] {
        // A project may change in place, leaving the list's address and size as they were, so the
        // index of homes is dropped by hand before anyone rebuilds the rows.
        homesOf_ = nullptr;
        emit itemsChanged();
    });
    // The titles are made ready while the palette opens, before its first key.
    hub.prepareTitles();
}

HubPalette::~HubPalette() = default;

QString HubPalette::header(Item::Group group) {
    switch (group) {
    case Group::actions: return QStringLiteral("Actions");
    case Group::documents: return QStringLiteral("Documents");
    case Group::places: return QStringLiteral("Go to");
    }
    // Reached only by a value outside the enumeration.
    return {};
}

// The inverse of header(): it compares against the same strings, so a renamed header needs no
// change here. Text that is no header gives nullopt.
std::optional<HubPalette::Item::Group> HubPalette::group(const QString& text) {
    for (Group group : {Group::actions, Group::documents, Group::places})
        if (header(group) == text)
            return group;
    return std::nullopt;
}

QString HubPalette::symbol(const Source& source) { return DocumentRow::symbolFor(source); }

void HubPalette::setQuery(const QString& query) {
    const bool changed = query_ != query;
    query_ = query;
    // Dropped before the selection moves: setSelected may emit selectionChanged, and a receiver
    // reading the rows then must not get those of the previous query.
    if (changed) built_.reset();
    setSelected(0);
    if (changed)
        emit itemsChanged();
}

// Projects are looked at where they are: one may file thousands of documents.
const Project* HubPalette::project() const {
    // Null also when the model names a project that is no longer in the list; build(), prompt(),
    // returnHint() and footer() then behave as in search-or-run mode.
    const auto& id = hub_.model().paletteProject();
    if (!id || !hub_.app())
        return nullptr;
    for (const Project& project : hub_.app()->projects())
        if (project.id == *id)
            return &project;
    return nullptr;
}

// Returns a copy, which stays valid when the kept rows are rebuilt.
std::vector<HubPalette::Item> HubPalette::items() const { return current().rows; }

bool HubPalette::awaitingSearch() const { return current().awaiting; }

// The returned reference points into built_ and lasts only until the next reset or rebuild.
// Comparing address and size catches a list that was replaced or has grown; an edit that keeps
// both must be announced through itemsChanged to be seen.
const HubPalette::Built& HubPalette::current() const {
    HubHost* app = hub_.app();
    const LibrarySummary* library = app ? app->libraryItems().data() : nullptr;
    const std::size_t librarySize = app ? app->libraryItems().size() : 0;
    const Project* projects = app ? app->projects().data() : nullptr;
    const std::size_t projectsSize = app ? app->projects().size() : 0;
    const QString reading = readingState();
    if (!built_ || built_->library != library || built_->librarySize != librarySize ||
        built_->projects != projects || built_->projectsSize != projectsSize ||
        built_->reading != reading) {
        // documentItems() raises this flag during build(), so it is cleared before and copied into
        // Built after. The rows are built in a statement of their own to keep that order.
        awaiting_ = false;
        std::vector<Item> rows = build();
        built_ = Built{library, librarySize, projects, projectsSize, reading, std::move(rows), awaiting_};
    }
    return *built_;
}

// A fingerprint of what the titles in actionItems() depend on: which tab is shown, its style, the
// guide's pace (-1 for none) and reading aloud. A new reading action whose title depends on other
// state must add that state here, or its row keeps the old title.
QString HubPalette::readingState() const {
    const auto tab = readingTab();
    if (!tab) return {};
    ReaderSession& session = tab->session();
    return QStringLiteral("%1 %2 %3 %4")
        .arg(quintptr(tab.get()))
        .arg(int(session.style()))
        .arg(session.guide().pace() ? int(*session.guide().pace()) : -1)
        .arg(session.readAloud().readingAloud());
}

std::vector<HubPalette::Item> HubPalette::build() const {
    const QString text = query_.trimmed();
    auto passes = [&](const Item& item) { return containsText(item.title, text); };
    std::vector<Item> rows;
    const auto adding = project();
    if (adding) {
        HubHost* app = hub_.app();
        // The row's closure keeps the id, not the Project pointer, since the project list may move
        // before the row is run.
        const QUuid target = adding->id;
        Item add{QStringLiteral("file"), Group::actions, QStringLiteral("Import File…"), {}, {},
                 QStringLiteral("doc"), std::nullopt,
                 [app, target] { app->chooseFilesToAdd(target, std::nullopt); }};
        if (passes(add))
            rows.push_back(std::move(add));
        auto documents = documentItems(text, adding);
        std::move(documents.begin(), documents.end(), std::back_inserter(rows));
        return rows;
    }
    for (Item& item : actionItems())
        if (passes(item))
            rows.push_back(std::move(item));
    // These rows skip the title filter: documentItems() has already matched them, and one found
    // through its text need not have the query in its title.
    for (Item& item : documentItems(text, nullptr))
        rows.push_back(std::move(item));
    for (Item& item : placeItems())
        if (passes(item))
            rows.push_back(std::move(item));
    return rows;
}

// Maps an id to its row through a hash of positions. Null means the library has no such document,
// as when a search answer names one that is gone.
const LibrarySummary* HubPalette::listed(const std::vector<LibrarySummary>& library,
                                         const QUuid& id) const {
    // The index follows the list; a row found at another place than indexed means the
    // list changed in place, and the index is made again.
    auto at = [&](const QUuid& wanted) -> const LibrarySummary* {
        const auto place = index_.constFind(wanted);
        // The index may still describe a longer list at this point, so the position is checked
        // against the present size before use.
        if (place == index_.constEnd() || *place >= library.size())
            return nullptr;
        return &library[*place];
    };
    const LibrarySummary* row = at(id);
    // The first lookup may have used an old index; its result counts only if the address, the size
    // and the row's own id agree. An id missing from an unchanged list is not stale, so it gives
    // null without a rebuild.
    const bool stale = indexedData_ != library.data() || indexedSize_ != library.size() ||
                       (row && row->id != id);
    if (stale) {
        index_.clear();
        index_.reserve(qsizetype(library.size()));
        for (std::size_t i = 0; i < library.size(); ++i)
            index_.insert(library[i].id, i);
        indexedData_ = library.data();
        indexedSize_ = library.size();
        row = at(id);
    }
    return row;
}

std::shared_ptr<ReadingTab> HubPalette::readingTab() const {
    return hub_.model().currentTab();
}

std::vector<HubPalette::Item> HubPalette::actionItems() const {
    HubHost* app = hub_.app();
    HubController* hub = &hub_;
    std::vector<Item> rows;
    // Every action needs the app, so without it the group is empty.
    if (!app)
        return rows;
    auto action = [](QString id, QString title, QString keys, QString symbol,
                     std::function<void()> run) {
        return Item{std::move(id), Group::actions, std::move(title), {}, std::move(keys),
                    std::move(symbol), std::nullopt, std::move(run)};
    };
    const Commands& commands = app->commands();
    for (const char* id : {"file", "project", "folder"})
        if (const Command* command = commands.find(QString::fromLatin1(id)))
            rows.push_back(action(command->id, command->text, command->keysLabel(),
                                  command->symbol, [&commands, id = command->id] {
                                      commands.trigger(id);
                                  }));
    if (!hub_.model().tabs().empty())
        rows.push_back(action("resume", "Resume Reading", app->resumeShortcutLabel(), "play",
                              [hub] { hub->resume(); }));
    const auto tab = readingTab();
    if (!tab)
        return rows;
    // Rows are kept between builds, so they hold the tab weakly: a closed tab is not kept alive by
    // its rows, and running such a row does nothing.
    const std::weak_ptr<ReadingTab> weak = tab;
    ReaderSession& session = tab->session();
    const bool page = session.style() == ReaderSession::Style::dizera;
    // Offered in both styles, with the title naming where the switch leads; the guide and reading
    // aloud below are offered only in the page style.
    rows.push_back(action("style", page ? "Speed Read" : "Back to Page", "R", "bolt", [weak] {
        if (const auto t = weak.lock())
            t->session().toggleStyle();
    }));
    if (!page)
        return rows;
    rows.push_back(action("guide", session.guide().pace() ? "Guide Off" : "Guide", "G",
                          "text.line.first.and.arrowtriangle.forward", [hub, weak] {
                              if (const auto t = weak.lock())
                                  hub->toggleGuide(t->session());
                          }));
    rows.push_back(action("aloud", session.readAloud().readingAloud() ? "Stop Reading Aloud" : "Read Aloud",
                          "A", "speaker.wave.2", [weak] {
                              if (const auto t = weak.lock())
                                  t->session().readAloud().toggle();
                          }));
    return rows;
}

std::vector<HubPalette::Item> HubPalette::placeItems() const {
    HubController* hub = &hub_;
    HubModel* model = &hub_.model();
    std::vector<Item> rows;
    rows.push_back({"highlights", Group::places, "Highlights", {}, {}, "highlighter", std::nullopt,
                    [model] { model->go(HubPlace::highlights()); }});
    // Only the project rows depend on the app; the fixed places are listed without it.
    if (hub_.app())
        for (const Project& project : hub_.app()->projects()) {
            const QUuid id = project.id;
            rows.push_back({id.toString(QUuid::WithoutBraces), Group::places, project.name, {}, {},
                            "folder.fill", project.dot,
                            [model, id] { model->go(HubPlace::project(id)); }});
        }
    rows.push_back({"settings", Group::places, "Settings…", {}, "Ctrl+,", "gearshape",
                    std::nullopt, [model] { model->setPlace(HubPlace::settings()); }});
    rows.push_back({"setup", Group::places, "Set up", {}, {}, "checklist", std::nullopt,
                    [hub] { hub->showSetup(); }});
    return rows;
}

std::vector<HubPalette::Item> HubPalette::documentItems(const QString& text,
                                                        const Project* adding) const {
    HubHost* app = hub_.app();
    if (!app)
        return {};
    const auto& library = app->libraryItems();
    // What the target project holds: its plain documents and its pages.
    QSet<QUuid> held;
    if (adding) {
        for (const QUuid& id : adding->documentSources())
            held.insert(id);
        for (const ProjectPage& page : adding->pages)
            held.insert(page.documentID);
    }
    auto candidate = [&](const LibrarySummary& row) { return !held.contains(row.id); };

    // Each step stops once the list is full.
    std::vector<const LibrarySummary*> chosen;
    // With nothing typed the list holds 5 rows, or 8 when adding to a project; with text it holds
    // up to 8 in either mode.
    const std::size_t most = text.isEmpty()
                                 ? std::size_t(adding ? documentsShownWhenAdding : documentsShown)
                                 : std::size_t(documentsFound);
    // The steps below can find the same document more than once; it keeps the place of its first,
    // better match.
    QSet<QUuid> taken;
    auto take = [&](const LibrarySummary& row) {
        chosen.push_back(&row);
        taken.insert(row.id);
    };
    // Skips documents already held or taken but does not check the limit, so each loop must test
    // it before offering a row.
    const auto offer = [&](const LibrarySummary& row) {
        if (candidate(row) && !taken.contains(row.id)) take(row);
    };
    if (text.isEmpty()) {
        for (std::size_t i = 0; i < library.size() && chosen.size() < most; ++i)
            offer(library[i]);
    } else {
        const std::vector<TitleSearch::Term> terms = TitleSearch::terms(text);
        // Titles holding the words lead, ranked here at once; only as many as can be shown.
        for (std::size_t i : rankedTitles(library, text, terms, most + std::size_t(held.size()))) {
            // The ranking was asked for extra rows, one for each held document. With 3 held and a
            // limit of 8 it may return 11, so 8 can remain even if the held ones lead. The surplus
            // is cut here.
            if (chosen.size() >= most) break;
            offer(library[i]);
        }
        // The documents' text is searched only while the titles leave room, and only for a
        // word of a few characters: a letter or two begins a word in nearly every document,
        // and the index would rank every one of them to find a few. Until the search
        // answers, the title matches stand alone.
        if (chosen.size() < most && TitleSearch::longestWord(terms) >= textSearchFrom) {
            // Null means there is no answer yet, while an empty answer is a finished search that
            // found nothing. Only the first marks the rows as awaiting.
            if (const auto found = search_.found(text, int(most) + int(held.size()))) {
                for (const QUuid& id : *found) {
                    if (chosen.size() >= most) break;
                    if (const LibrarySummary* row = listed(library, id)) offer(*row);
                }
            } else {
                awaiting_ = true;
            }
        }
        // Titles holding the text anywhere fill what room is left; none is looked for when
        // there is none.
        if (chosen.size() < most)
            for (std::size_t i : titleMatches(library, text)) {
                if (chosen.size() >= most) break;
                offer(library[i]);
            }
    }

    std::vector<Item> rows;
    for (const LibrarySummary* row : chosen) {
        QStringList parts;
        // The detail line joins the parts that exist: the project's name, the source's label, then
        // the progress. A document in no project starts with its label.
        if (const Project* home = homeOf(row->id))
            parts << home->name;
        parts << sourceLabel(row->source);
        if (const auto progress = progressLabel(*row))
            parts << *progress;
        const QUuid id = row->id;
        const std::optional<QUuid> target = adding ? std::optional(adding->id) : std::nullopt;
        rows.push_back({id.toString(QUuid::WithoutBraces), Group::documents, row->title,
                        parts.join(separator), {}, symbol(row->source), std::nullopt,
                        [app, id, target] { openOrAdd(*app, id, target); }});
    }
    return rows;
}

// The cache needs the same list, text and limit. The rows are cut at the limit, so a longer text
// cannot be answered by narrowing them, as titleMatches() does. The reference lasts until the next
// call that ranks again.
const std::vector<std::size_t>&
HubPalette::rankedTitles(const std::vector<LibrarySummary>& library, const QString& text,
                         const std::vector<TitleSearch::Term>& terms, std::size_t limit) const {
    const bool sameLibrary = ranked_.library == library.data() && ranked_.size == library.size();
    if (sameLibrary && ranked_.text == text && ranked_.limit == limit) return ranked_.rows;
    const std::shared_ptr<const PaletteTitles> titles = hub_.paletteTitles();
    ranked_ = Matches{library.data(), library.size(), text,
                      titles ? titles->words().ranked(terms, limit) : std::vector<std::size_t>(), limit};
    return ranked_.rows;
}

const std::vector<std::size_t>& HubPalette::titleMatches(const std::vector<LibrarySummary>& library,
                                                        const QString& text) const {
    const QString folded = text.toCaseFolded();
    const bool sameLibrary = matches_.library == library.data() && matches_.size == library.size();
    if (sameLibrary && matches_.text == folded) return matches_.rows;
    const std::shared_ptr<const PaletteTitles> titles = hub_.paletteTitles();
    std::vector<std::size_t> rows;
    // After "ma", typing "mar" looks only through the rows of "ma", since a title holding the
    // longer text holds the shorter one. Going back to "m" looks through the whole list. An empty
    // remembered text lies within any string but stands for no earlier matches, so it must not
    // narrow.
    if (titles)
        rows = sameLibrary && !matches_.text.isEmpty() && folded.contains(matches_.text)
                   ? titles->holding(folded, matches_.rows)
                   : titles->holding(folded);
    // Replaced only now, because the narrowed lookup above still reads the old rows.
    matches_ = Matches{library.data(), library.size(), folded, std::move(rows)};
    return matches_.rows;
}

const Project* HubPalette::homeOf(const QUuid& document) const {
    HubHost* app = hub_.app();
    if (!app) return nullptr;
    const std::vector<Project>& projects = app->projects();
    // Positions are stored, not pointers, and they hold only for the list they were made from, so
    // a new address or size rebuilds the index.
    if (homesOf_ != projects.data() || homesSize_ != projects.size()) {
        // The first project that holds a document, as a page or a plain document.
        homes_.clear();
        const auto add = [&](const QUuid& id, std::size_t at) {
            // The first entry wins: a document that is a source in project 0 and a page in project
            // 2 belongs to project 0.
            if (!homes_.contains(id)) homes_.insert(id, at);
        };
        for (std::size_t at = 0; at < projects.size(); ++at) {
            for (const ProjectPage& page : projects[at].pages) add(page.documentID, at);
            for (const ProjectSource& source : projects[at].sources)
                if (const auto id = source.documentID()) add(*id, at);
        }
        homesOf_ = projects.data();
        homesSize_ = projects.size();
    }
    const auto found = homes_.constFind(document);
    return found == homes_.cend() ? nullptr : &projects[*found];
}

// Static, with the app passed in by the row's closure, because it runs after the palette has
// closed and the HubPalette may already be gone.
void HubPalette::openOrAdd(HubHost& app, const QUuid& document,
                           const std::optional<QUuid>& adding) {
    if (adding) {
        app.move(document, *adding, std::nullopt);
        return;
    }
    // An open tab's entry is at hand; any other listed document is loaded as a row is.
    if (const auto entry = app.entry(document))
        app.open(*entry, true);
    else
        app.open(document);
}

// The index is not checked against the rows, which can shrink after it is set; runSelected() makes
// that check.
void HubPalette::setSelected(int index) {
    if (selected_ == index)
        return;
    selected_ = index;
    emit selectionChanged();
}

void HubPalette::selectNext() {
    const int count = int(items().size());
    // With 5 rows, row 4 leads to (4 + 5 + 1) % 5 = 0. A selection left beyond a shortened list
    // also lands back inside it.
    if (count > 0)
        setSelected((selected_ + count + 1) % count);
}

void HubPalette::selectPrevious() {
    const int count = int(items().size());
    // Adding the count keeps the sum from going negative: with 5 rows, row 0 leads to (0 + 5 - 1)
    // % 5 = 4.
    if (count > 0)
        setSelected((selected_ + count - 1) % count);
}

bool HubPalette::runSelected() {
    const auto rows = items();
    if (selected_ < 0 || selected_ >= int(rows.size()))
        return false;
    // Closing comes first: what the row opens shows while the palette goes. The view may
    // drop this model as it closes, so the row is taken out before.
    const auto run = rows[std::size_t(selected_)].run;
    hub_.closePalette();
    // After closePalette() only locals may be used, since this object may no longer exist.
    run();
    return true;
}

QString HubPalette::prompt() const {
    const auto adding = project();
    return adding ? QStringLiteral("Add to ") + adding->name : QStringLiteral("Search or run");
}

QString HubPalette::returnHint() const {
    return project() ? QStringLiteral("add") : QStringLiteral("open");
}

QString HubPalette::footer() const {
    return project() ? QStringLiteral("Opens nothing, sends nothing")
                     : QStringLiteral("Documents match title and text");
}

void HubPalette::libraryChanged() {
    // The new titles are asked for and the old answers dropped before the signal at the end,
    // because a receiver may read the rows, and so rebuild them, while it is being sent.
    hub_.prepareTitles();
    search_.clear();
    homesOf_ = nullptr;
    // A null address makes listed() rebuild its index even if the list kept its place and size.
    indexedData_ = nullptr;
    // A title may change in place, which the list's address and size do not show.
    ranked_ = {};
    matches_ = {};
    emit itemsChanged();
}

} // namespace lumera
