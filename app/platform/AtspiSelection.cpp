// GLib's headers name a field "signals", which Qt defines as a keyword; the precompiled Qt
// headers come before any include here, so the keyword goes before libatspi's.
#undef signals
#include <atspi/atspi.h>

#include "platform/AtspiSelection.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QStringList>

namespace lumera::AtspiSelection {

namespace {

// Bounds each D-Bus call below and, through atspi_set_timeout(), the calls libatspi makes.
constexpr int requestTimeoutMs = 1000;
// A focused element is found within this many nodes and this long, or not at all.
constexpr int searchBudget = 4000;
constexpr int searchMs = 1000;

const QString busService = QStringLiteral("org.a11y.Bus");
const QString busPath = QStringLiteral("/org/a11y/bus");
const QString statusInterface = QStringLiteral("org.a11y.Status");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

// Only asks whether the service has an owner, which does not start it. The interface pointer is
// null without a connection, so it is tested first.
bool busReachable() {
    QDBusConnection session = QDBusConnection::sessionBus();
    return session.isConnected() && session.interface() &&
           session.interface()->isServiceRegistered(busService).value();
}

bool hasState(AtspiAccessible* node, AtspiStateType state) {
    // The set comes with a reference that must be dropped here. Without a set, the state counts as
    // absent.
    AtspiStateSet* states = atspi_accessible_get_state_set(node);
    if (!states)
        return false;
    bool has = atspi_state_set_contains(states, state);
    g_object_unref(states);
    return has;
}

// Depth first through the application's tree; the caller owns the answer.
AtspiAccessible* focusedIn(AtspiAccessible* node, int& budget, const QElapsedTimer& clock) {
    // The budget is shared by reference through the whole recursion, so it counts nodes in the
    // tree rather than per branch: 4000 are looked at and the next is refused. The time is checked
    // only between nodes.
    if (--budget < 0 || clock.elapsed() > searchMs)
        return nullptr;
    // Takes a reference of its own, because the calling loop drops the one it holds on the child.
    if (hasState(node, ATSPI_STATE_FOCUSED))
        return static_cast<AtspiAccessible*>(g_object_ref(node));
    // Containers that manage their descendants can have a great many short-lived children, so they
    // are not entered. The focus test comes first, so such a container is still found when it has
    // the focus itself.
    if (hasState(node, ATSPI_STATE_MANAGES_DESCENDANTS) || hasState(node, ATSPI_STATE_DEFUNCT))
        return nullptr;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(node, &error);
    if (error) {
        g_error_free(error);
        return nullptr;
    }
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible* child = atspi_accessible_get_child_at_index(node, i, &error);
        if (error) {
            // Clearing also resets the pointer to null, which the next call needs. One failing
            // child does not end the search among its siblings.
            g_clear_error(&error);
            continue;
        }
        if (!child)
            continue;
        AtspiAccessible* found = focusedIn(child, budget, clock);
        g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

// Finds the application on the desktop with this process id. The caller owns the answer, which is
// null when none matches.
AtspiAccessible* application(std::int64_t pid) {
    AtspiAccessible* desktop = atspi_get_desktop(0);
    if (!desktop)
        return nullptr;
    GError* error = nullptr;
    const gint count = atspi_accessible_get_child_count(desktop, &error);
    AtspiAccessible* match = nullptr;
    // A failed count ends the loop before it starts, while a failed child is cleared and skipped.
    for (gint i = 0; !error && i < count && !match; ++i) {
        AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, &error);
        if (error || !app) {
            g_clear_error(&error);
            continue;
        }
        GError* pidError = nullptr;
        // The id counts only when the call reported no error. A match keeps its reference and the
        // others are released at once.
        if (static_cast<std::int64_t>(atspi_accessible_get_process_id(app, &pidError)) == pid && !pidError)
            match = app;
        else
            g_object_unref(app);
        g_clear_error(&pidError);
    }
    g_clear_error(&error);
    g_object_unref(desktop);
    return match;
}

// Collects the text of each selection that isn't empty. An error ends the loop, but the parts read
// before it are kept.
QStringList selections(AtspiText* text) {
    QStringList parts;
    GError* error = nullptr;
    const gint count = atspi_text_get_n_selections(text, &error);
    for (gint i = 0; !error && i < count; ++i) {
        AtspiRange* range = atspi_text_get_selection(text, i, &error);
        if (error || !range)
            break;
        // Equal offsets mean that nothing is selected.
        if (range->end_offset > range->start_offset) {
            gchar* words = atspi_text_get_text(text, range->start_offset, range->end_offset, &error);
            if (words && !error)
                parts << QString::fromUtf8(words);
            g_free(words);
        }
        g_free(range);
    }
    g_clear_error(&error);
    return parts;
}

} // namespace

bool enabled() {
    QDBusMessage call = QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Get"));
    call << statusInterface << QStringLiteral("IsEnabled");
    QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, requestTimeoutMs);
    // An error, a timeout or an empty reply all count as not enabled.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return false;
    // The property arrives wrapped in a D-Bus variant, which has to be opened before the boolean
    // can be read.
    return reply.arguments().first().value<QDBusVariant>().variant().toBool();
}

void enable() {
    QDBusMessage call = QDBusMessage::createMethodCall(busService, busPath, propertiesInterface, QStringLiteral("Set"));
    // Set expects a variant, so the boolean is wrapped; a bare one would give the call the wrong
    // signature. The reply is not looked at, so enabled() is the way to learn the outcome.
    call << statusInterface << QStringLiteral("IsEnabled") << QVariant::fromValue(QDBusVariant(true));
    QDBusConnection::sessionBus().call(call, QDBus::Block, requestTimeoutMs);
}

std::optional<QString> selectedText(std::int64_t pid) {
    // Asked first, so libatspi is not initialised while the bus has no owner.
    if (!busReachable())
        return std::nullopt;
    // A static initialiser runs once, so later calls skip the setup.
    static const bool ready = [] {
        atspi_init();
        atspi_set_timeout(requestTimeoutMs, requestTimeoutMs);
        return true;
    }();
    (void)ready;
    AtspiAccessible* app = application(pid);
    if (!app)
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    int budget = searchBudget;
    AtspiAccessible* focused = focusedIn(app, budget, clock);
    // The focused element holds its own reference and outlasts the application's.
    g_object_unref(app);
    if (!focused)
        return std::nullopt;
    std::optional<QString> answer;
    if (AtspiText* text = atspi_accessible_get_text_iface(focused)) {
        QStringList parts = selections(text);
        // Two selections, "one" and "two", become two lines. With none the answer stays empty
        // rather than an empty string.
        if (!parts.isEmpty())
            answer = parts.join(u'\n');
        g_object_unref(text);
    }
    g_object_unref(focused);
    return answer;
}

} // namespace lumera::AtspiSelection
