#pragma once

#include "figures/FigureEngine.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumera {

// What every figure page loads under, set up once per process: a dedicated off-the-record
// profile used by nothing else, requests refused but for our own scheme and the local data
// addresses, the scheme that serves the pages and the KaTeX and Mermaid files installed
// from npm, and the embedded font. Setting up reads files, so it runs off the main thread;
// loads that arrive meanwhile wait and are resumed in order. The web engine's module is
// loaded by the first set-up. Main thread only.
class FigureRules {
public:
    static constexpr const char* scheme = "lumera-figure";
    static constexpr const char* host = "figure";
    // Where the page's script addresses point instead of a public CDN.
    static constexpr const char* cdn = "https://cdn.jsdelivr.net";

    // The rules when set up, at once; otherwise `ready` runs once the set-up ends, with
    // null when it failed. Nothing runs when `receiver` is gone by then.
    static void whenReady(QObject* receiver, std::function<void(FigureRules*)> ready);
    // Forgets the rules (tests); a failing folder of assets makes the next set-up fail.
    static void reset(const QString& assetsFolder = QString());
    static int setups();

    FigureEngineProfile* profile() const { return webProfile; }
    const QString& fontFace() const { return given.font; }
    // Serves `html` at a fresh address of our scheme until `forget` is called.
    QString publish(const QByteArray& html);
    void forget(const QString& address);
    // The page with its script addresses moved from the CDN to our scheme.
    static QString local(const QString& page);
    // The file a path of our scheme names: "/npm/<package>@<version>/<file>" of KaTeX or
    // Mermaid, only inside that package's folder; none for anything else.
    static std::optional<QString> assetFile(const QString& assets, const QString& path);
    // Every page's scripts post to `window.webkit.messageHandlers.figure`, which writes each
    // message to the page's console behind this tag.
    static const QString& messageTag();
    // Requests refused since the process started.
    int refused() const { return refusals.load(); }

private:
    struct Setup {
        QString assets;   // the node_modules folder with katex/ and mermaid/
        QString font;     // the font-face rule
        QStringList allowed; // address prefixes other than our scheme
        QString error;
    };
    static Setup prepare(const QString& assetsFolder);
    FigureRules(const Setup& setup, FigureEngine& engine);
    FigureEngineProfile::Answer serve(const QUrl& url, const QByteArray& method) const;
    bool lets(const QUrl& url) const;

    FigureEngineProfile* webProfile = nullptr;
    Setup given;
    QHash<QString, QByteArray> pages;
    mutable std::atomic<int> refusals{0};
};

} // namespace lumera
