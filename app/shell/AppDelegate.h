#pragma once

#include "platform/FrontWindow.h"
#include "platform/OpenedURLs.h"
#include "platform/SingleInstance.h"

#include <QObject>
#include <functional>
#include <optional>

namespace lumera {

class DesktopHost;

// The application's answers to the desktop: the end of launching, a launch while it runs
// (with its files, URLs or text), and quitting. Everything runs on the main thread.
class AppDelegate : public QObject {
    Q_OBJECT
public:
    static constexpr const char* setupShownKey = "setupShown";
    static constexpr const char* noReadableText = "No readable text";
    static constexpr const char* readTextOption = "--read-text";
    // Given by lumera-mcp when it starts the application for an agent.
    static constexpr const char* backgroundOption = "--background";

    // Asks the reader before a URL from outside acts; answers whether to go on.
    using Consent = std::function<bool(OpenedURLs::Host host, const std::optional<FrontApp>& front)>;

    explicit AppDelegate(DesktopHost& desktop, QObject* parent = nullptr);

    void setConsent(Consent ask) { consent = std::move(ask); }

    // Before anything shows: the default settings, the bundled fonts and the theme.
    static void willFinishLaunching();
    // Shortcuts, the library, then the hub window, or Setup on the very first launch.
    void didFinishLaunching();
    // A launch while running, with no files or URLs: the hub window comes forward.
    void reopen();
    // Saves the tabs, ends subprocesses, closes the agent socket and lets go of imports.
    void willTerminate();

    // Files first, as one list, then each "lumera" URL by its host. A URL comes from
    // outside (any program or web page may open one), so reading a selection or starting
    // Setup again waits for the reader's consent.
    void openURLs(const OpenedURLs::Split& opened);
    // Text handed over by another program in place of a Services menu: read like a
    // selection, with the capture exclusions. Answers the refusal's sentence.
    std::optional<QString> readText(const QString& text);
    // One hand-over from a later launch.
    void handOver(const SingleInstance::Request& request, const SingleInstance::Answer& answer);

    // The consent the application asks with: a small question in front of everything.
    static bool askReader(OpenedURLs::Host host, const std::optional<FrontApp>& front);

private:
    void act(const QString& url);

    DesktopHost& desktop;
    Consent consent = &AppDelegate::askReader;
    bool terminated = false;
};

} // namespace lumera
