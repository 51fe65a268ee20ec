#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QtPlugin>
#include <functional>

class QVariant;
class QWidget;

namespace lumera {

// The web engine's side of the figure pages, built as a module of its own and loaded the
// first time a figure is shown (FigureEngines::load): a start that shows no figure maps
// none of the engine's libraries and makes no GL context for it. Only this header is
// shared with the module, so nothing here may hold state of its own. Main thread only.

// One figure page in a view of its own. It lives as long as its view, which belongs to the
// parent widget it was made for.
class FigureEnginePage {
public:
    struct Hooks {
        std::function<bool(const QUrl&)> allows;     // whether the page may go to an address
        std::function<void(const QString&)> logged; // each console line of the page
        std::function<void()> loaded;
        std::function<void()> ended; // the page's process went away
    };

    virtual ~FigureEnginePage() = default;
    virtual QWidget* view() = 0;
    virtual void load(const QUrl& address) = 0;
    virtual void stop() = 0;
    virtual QUrl address() const = 0;
    // Runs a script in the page; `done` hears its value unless the page goes first.
    virtual void evaluate(const QString& script, std::function<void(const QVariant&)> done) = 0;
};

// A private, off-the-record profile that the pages load under.
class FigureEngineProfile {
public:
    // What a request of our scheme gets.
    struct Answer {
        enum class Kind { denied, missing, found };
        Kind kind = Kind::missing;
        QByteArray mime;
        QByteArray bytes;
    };
    struct Rules {
        QString scheme;
        std::function<Answer(const QUrl&, const QByteArray& method)> serve;
        // Whether any request, of whatever kind, may go out; the refused are blocked.
        std::function<bool(const QUrl&)> lets;
        QString bridge; // a script every page runs first, in its own world
    };

    virtual ~FigureEngineProfile() = default;
    virtual FigureEnginePage* page(QWidget* parent, FigureEnginePage::Hooks hooks, bool takesFocus) = 0;
};

class FigureEngine {
public:
    virtual ~FigureEngine() = default;
    // Registers the rules' scheme first when this is the first profile. The profile lives
    // as long as the process.
    virtual FigureEngineProfile* profile(FigureEngineProfile::Rules rules) = 0;
};

} // namespace lumera

#define LumeraFigureEngine_iid "com.orvanek.lumera.FigureEngine/1"
Q_DECLARE_INTERFACE(lumera::FigureEngine, LumeraFigureEngine_iid)
