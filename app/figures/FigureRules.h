#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWebEngineProfile;

namespace lumera {

class FigureSchemeHandler;
class FigureInterceptor;

// What every figure page loads under, set up once per process: a dedicated off-the-record
// profile used by nothing else, a request interceptor that refuses everything but our own
// scheme and the local data addresses, the scheme that serves the pages and the KaTeX and
// Mermaid files installed from npm, and the embedded font. Setting up reads files, so it
// runs off the main thread; loads that arrive meanwhile wait and are resumed in order.
// Main thread only.
class FigureRules {
public:
    static constexpr const char* scheme = "lumera-figure";
    static constexpr const char* host = "figure";
    // Where the page's script addresses point instead of a public CDN.
    static constexpr const char* cdn = "https://cdn.jsdelivr.net";

    // The scheme must be known before the application object exists; linking this file
    // registers it.
    static void registerScheme();

    // The rules when set up, at once; otherwise `ready` runs once the set-up ends, with
    // null when it failed. Nothing runs when `receiver` is gone by then.
    static void whenReady(QObject* receiver, std::function<void(FigureRules*)> ready);
    // Forgets the rules (tests); a failing folder of assets makes the next set-up fail.
    static void reset(const QString& assetsFolder = QString());
    static int setups();

    QWebEngineProfile* profile() const { return webProfile; }
    const QString& fontFace() const { return font; }
    // Serves `html` at a fresh address of our scheme until `forget` is called.
    QString publish(const QByteArray& html);
    void forget(const QString& address);
    // The page with its script addresses moved from the CDN to our scheme.
    static QString local(const QString& page);
    // The file a path of our scheme names: "/npm/<package>@<version>/<file>" of KaTeX or
    // Mermaid, only inside that package's folder; none for anything else.
    static std::optional<QString> assetFile(const QString& assets, const QString& path);
    // Requests refused since the process started (tests read it).
    int refused() const;

private:
    struct Setup {
        QString assets;   // the node_modules folder with katex/ and mermaid/
        QString font;     // the font-face rule
        QStringList allowed; // address prefixes other than our scheme
        QString error;
    };
    static Setup prepare(const QString& assetsFolder);
    explicit FigureRules(const Setup& setup);

    QWebEngineProfile* webProfile = nullptr;
    FigureSchemeHandler* handler = nullptr;
    FigureInterceptor* interceptor = nullptr;
    QString font;
};

} // namespace lumera
