#pragma once

#include "figures/FigureLook.h"

#include <QByteArray>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>
#include <functional>

class QVariant;

namespace lumera {

class FigureEnginePage;
class FigureRules;

// One figure page in a locked-down web view. Its users size and place it; everything it
// learns goes out through the three callbacks. The page may report its height and the
// sentences under the pointer; every message is checked before use.
class FigureWeb : public QWidget {
    Q_OBJECT
public:
    struct Options {
        QString source;   // the figure's SVG or HTML
        FigureLook look;
        bool drawsIn = false;
        QSet<QString> sentences; // the sentence ids its cite messages may name
        bool staged = false;     // on a stage, the page scrolls itself
        std::function<void(double)> height;
        std::function<void(const QStringList&)> cite;
        std::function<void()> failed;
    };

    explicit FigureWeb(Options options, QWidget* parent = nullptr);
    // Taking a figure down clears what it marked as cited.
    ~FigureWeb() override;

    // New options; the page loads again only when its source or look changed.
    void setOptions(Options options);
    // Keeps the look's light or dark in step with the application's appearance.
    void followAppearance();
    const Options& options() const { return given; }
    bool isLoading() const { return loading; }
    // The address of the page shown, empty before the first load.
    QString address() const { return shownAddress; }
    // The web engine's view, none before the first load.
    QWidget* view() const { return web; }
    // Where the page is now, which a navigation would change; empty before the first load.
    QString pageAddress() const;
    // Runs a script in the page; `done` hears its value. Nothing runs before the first load.
    void evaluate(const QString& script, std::function<void(const QVariant&)> done);

    // A message from the page, as the page posted it (FigureMessage); anything malformed is
    // dropped.
    void receive(const QByteArray& message);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void load();
    // Swaps the live view for a still picture of it while the page is covered, and back.
    void followCover();
    void present(const QString& html);
    void watch(QObject* child);

    Options given;
    QWidget* web = nullptr;
    FigureEnginePage* page = nullptr; // the engine's side of `web`, which owns it
    FigureRules* rules = nullptr;
    QString shownAddress;
    QPixmap still; // what the view showed when the page was covered
    bool loading = false;
    int generation = 0;
};

} // namespace lumera
