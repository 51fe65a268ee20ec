/*
 * Decides what figure pages may load and serves it to them. A worker thread checks the library
 * folder, the allowed address prefixes and the font; the main thread then builds a single rules
 * object around an engine profile and resumes the waiting callers. After that, a page is published
 * under a fresh path, its library addresses are moved to the local scheme, and the profile asks
 * the rules about its requests. The rules pointer, the waiters and the set-up flag live in one
 * process-wide state.
 */
#include "figures/FigureRules.h"

#include "Quiz/Writers/FigurePages.h"
#include "Reading/FigurePage.h"
#include "figures/FigureEngines.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMimeDatabase>
#include <QUuid>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace lumera {

namespace {

// The figure libraries the pages may load, each served from its npm folder.
const QStringList packages = [] {
    QStringList names;
    for (const FigurePage::Library& library : FigurePage::libraries)
        names << QString::fromUtf8(library.package.data(), qsizetype(library.package.size()));
    return names;
}();
const QString fontFile =
    QStringLiteral("@fontsource/source-serif-4/files/source-serif-4-latin-400-normal.woff2");

// A folder that lacks a library can still be returned when no assets folder was compiled in;
// `prepare` then reports which package is absent.
QString defaultAssets() {
    // A build folder has a "figures" folder of its own beside the program (generated
    // sources): only one holding the figure libraries is an installed copy.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/figures");
    const QDir besideDir(beside);
    if (std::all_of(packages.begin(), packages.end(), [&](const QString& name) { return besideDir.exists(name); }))
        return beside;
#ifdef LUMERA_ASSETS_DIR
    return QStringLiteral(LUMERA_ASSETS_DIR);
#else
    return beside;
#endif
}

bool ours(const QUrl& url) {
    return url.scheme() == QLatin1String(FigureRules::scheme) &&
           url.host() == QLatin1String(FigureRules::host);
}

QString mimeOf(const QString& path) {
    // The usual web types are answered here, so they don't depend on the MIME database; other
    // files are judged by extension alone, without being read.
    if (path.endsWith(QLatin1String(".js"))) return QStringLiteral("text/javascript");
    if (path.endsWith(QLatin1String(".css"))) return QStringLiteral("text/css");
    if (path.endsWith(QLatin1String(".woff2"))) return QStringLiteral("font/woff2");
    if (path.endsWith(QLatin1String(".woff"))) return QStringLiteral("font/woff");
    if (path.endsWith(QLatin1String(".ttf"))) return QStringLiteral("font/ttf");
    return QMimeDatabase().mimeTypeForFile(path, QMimeDatabase::MatchExtension).name();
}

// The page's scripts post to `window.webkit.messageHandlers.figure`; this handler writes
// each message to the console behind the tag, where the figure's view picks it up.
QString bridge() {
    // A one-element JSON array gives the tag as a quoted, escaped string, and cutting the outer
    // brackets leaves a ready script literal: ["a:"] becomes "a:" with its quotes.
    const QString tag = QString::fromLatin1(
        QJsonDocument(QJsonArray{FigureRules::messageTag()}).toJson(QJsonDocument::Compact));
    // A property defined this way can't be reassigned, and the frozen objects under it can't be
    // changed, so page scripts can't swap the handler. A message that can't be turned into JSON,
    // such as a cyclic one, is dropped.
    return QStringLiteral(R"JS((() => {
  const post = (message) => { try { console.log(%1 + JSON.stringify(message)); } catch (e) {} };
  const handler = Object.freeze({postMessage: post});
  Object.defineProperty(window, 'webkit', {value: Object.freeze({messageHandlers: Object.freeze({%2: handler})})});
})();)JS")
        .arg(tag.mid(1).chopped(1), QString::fromLatin1(FigurePage::handler));
}

struct State {
    FigureRules* rules = nullptr;
    bool settingUp = false;
    int setups = 0;
    QString assets;
    // Each waiter keeps a guarded pointer that turns null when its receiver is destroyed, which is
    // how its callback gets skipped.
    std::vector<std::pair<QPointer<QObject>, std::function<void(FigureRules*)>>> waiters;
};

State& state() {
    static State made;
    return made;
}

} // namespace

std::optional<QString> FigureRules::assetFile(const QString& assets, const QString& path) {
    // The path "/npm/katex@x/dist/a.js" splits into an empty part, "npm", "katex@x", "dist" and
    // "a.js", so a usable path has at least four parts. What follows the "@" is ignored: the
    // installed copy is served whichever version the page names.
    const QStringList parts = path.split('/');
    if (parts.size() < 4 || !parts[0].isEmpty() || parts[1] != QLatin1String("npm")) return std::nullopt;
    const QString package = parts[2].section('@', 0, 0);
    if (!packages.contains(package)) return std::nullopt;
    // Canonical paths have links and ".." resolved and are empty for a file that doesn't exist.
    // Both sides are resolved, so a linked package folder still matches its own files.
    const QString folder = QFileInfo(assets + '/' + package).canonicalFilePath();
    const QString file = QFileInfo(folder + '/' + parts.mid(3).join('/')).canonicalFilePath();
    // The empty folder is ruled out first, since the prefix would then be a bare "/" that fits any
    // absolute path. The added slash keeps a sibling such as "katex-more" from passing as "katex".
    if (folder.isEmpty() || !file.startsWith(folder + '/') || !QFileInfo(file).isFile())
        return std::nullopt;
    return file;
}

// Runs on a worker thread, so it must not touch the shared state; all it finds goes back in the
// result. The first failure fills `error` and ends the work.
FigureRules::Setup FigureRules::prepare(const QString& assetsFolder) {
    Setup setup;
    setup.assets = assetsFolder;
    for (const QString& package : packages)
        if (!QFileInfo(assetsFolder + '/' + package + QStringLiteral("/package.json")).isFile()) {
            setup.error = QStringLiteral("no %1 in %2").arg(package, assetsFolder);
            return setup;
        }
    // The local addresses the page may use, as the rule list lets them through; the
    // list's web hosts are left out, since no page ever leaves this computer.
    QJsonParseError parsed;
    const auto rules = QJsonDocument::fromJson(FigurePage::contentRules().toUtf8(), &parsed);
    if (parsed.error != QJsonParseError::NoError || !rules.isArray()) {
        setup.error = parsed.errorString();
        return setup;
    }
    // Only anchored exceptions count, and the anchor is cut off: "^abc:" becomes the prefix
    // "abc:". The remainder is later compared as plain text, not as a pattern.
    for (const QJsonValue& rule : rules.array()) {
        const QString filter = rule[QStringLiteral("trigger")][QStringLiteral("url-filter")].toString();
        const QString action = rule[QStringLiteral("action")][QStringLiteral("type")].toString();
        if (action == QLatin1String("ignore-previous-rules") && filter.startsWith('^') &&
            !filter.startsWith(QLatin1String("^https")))
            setup.allowed << filter.mid(1);
    }
    // Embedded as base64, the font needs no request of its own. If the file can't be opened the
    // rule stays empty and the set-up still succeeds.
    QFile font(assetsFolder + '/' + fontFile);
    if (font.open(QIODevice::ReadOnly))
        setup.font = QStringLiteral("@font-face { font-family: \"Source Serif 4\"; src: "
                                    "url(data:font/woff2;base64,") +
                     QString::fromLatin1(font.readAll().toBase64()) +
                     QStringLiteral(") format(\"woff2\"); font-weight: 200 900; }");
    return setup;
}

// The profile's callbacks capture `this`, so the rules must live as long as the profile does;
// `reset` therefore only drops the pointer.
FigureRules::FigureRules(const Setup& setup, FigureEngine& engine) : given(setup) {
    FigureEngineProfile::Rules rules;
    rules.scheme = QString::fromLatin1(scheme);
    rules.serve = [this](const QUrl& url, const QByteArray& method) { return serve(url, method); };
    rules.lets = [this](const QUrl& url) { return lets(url); };
    rules.bridge = bridge();
    webProfile = engine.profile(std::move(rules));
}

// The published pages and the figure libraries; nothing else, and only by GET.
FigureEngineProfile::Answer FigureRules::serve(const QUrl& url, const QByteArray& method) const {
    using Answer = FigureEngineProfile::Answer;
    if (!ours(url) || method != "GET") return {Answer::Kind::denied, {}, {}};
    // Pages sit under "/page/" and library files under "/npm/", so the two lookups can't claim the
    // same path.
    const QString path = url.path();
    if (const auto page = pages.constFind(path); page != pages.constEnd())
        return {Answer::Kind::found, "text/html", *page};
    if (const auto file = assetFile(given.assets, path)) {
        QFile read(*file);
        if (read.open(QIODevice::ReadOnly)) return {Answer::Kind::found, mimeOf(*file).toUtf8(), read.readAll()};
    }
    return {};
}

// Our scheme and the local data addresses; every other request, whatever its kind, is refused.
bool FigureRules::lets(const QUrl& url) const {
    if (ours(url)) return true;
    const QString address = url.toString();
    for (const QString& prefix : given.allowed)
        if (address.startsWith(prefix)) return true;
    // Counts refusals made here; a request that `serve` denies leaves the number alone.
    ++refusals;
    return false;
}

void FigureRules::whenReady(QObject* receiver, std::function<void(FigureRules*)> ready) {
    State& s = state();
    // With the rules already there the callback runs before this call returns, so the caller's own
    // state must be ready for it.
    if (s.rules) return ready(s.rules);
    // Queued before the flag is checked, so a caller arriving during a set-up joins it instead of
    // starting a second one.
    s.waiters.emplace_back(receiver, std::move(ready));
    if (s.settingUp) return;
    s.settingUp = true;
    ++s.setups;
    const QString folder = s.assets.isEmpty() ? defaultAssets() : s.assets;
    auto* watcher = new QFutureWatcher<Setup>();
    // The watcher belongs to the thread that made it, so this runs there and not on the worker,
    // and the state needs no lock.
    QObject::connect(watcher, &QFutureWatcher<Setup>::finished, watcher, [watcher] {
        const Setup setup = watcher->result();
        watcher->deleteLater();
        State& s = state();
        if (!setup.error.isEmpty()) qWarning("figure rules: %s", qUtf8Printable(setup.error));
        else if (FigureEngine* engine = FigureEngines::load()) s.rules = new FigureRules(setup, *engine);
        // The flag is cleared and the list taken out before a callback runs: one that calls
        // `whenReady` again then can't change the list being walked, and after a failure it starts
        // a new set-up.
        s.settingUp = false;
        auto waiting = std::exchange(s.waiters, {});
        for (auto& [target, resume] : waiting)
            if (target) resume(s.rules);
    });
    watcher->setFuture(QtConcurrent::run(&FigureRules::prepare, folder));
}

void FigureRules::reset(const QString& assetsFolder) {
    State& s = state();
    s.rules = nullptr; // its profile lives on for the pages still made from it
    s.assets = assetsFolder;
}

int FigureRules::setups() { return state().setups; }

const QString& FigureRules::messageTag() {
    static const QString tag = QStringLiteral("lumera-figure-message:");
    return tag;
}

// The page is kept under its path, while the caller gets the full address. Its bytes stay in
// memory until that address is passed to `forget`.
QString FigureRules::publish(const QByteArray& html) {
    const QString path =
        QStringLiteral("/page/") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    pages.insert(path, html);
    return QStringLiteral("%1://%2%3").arg(scheme, host, path);
}

void FigureRules::forget(const QString& address) { pages.remove(QUrl(address).path()); }

// Only the front of each address changes, so the "/npm/" path behind it arrives at `assetFile` as
// written.
QString FigureRules::local(const QString& page) {
    QString moved = page;
    return moved.replace(QLatin1String(cdn), QStringLiteral("%1://%2").arg(scheme, host));
}

} // namespace lumera
