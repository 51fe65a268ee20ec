/*
 * Turns an alert description into a message box and keeps at most one on screen, driven by the
 * model's pending targets. A change in the model leads to `follow`, which picks a target and
 * passes the description to `show`, along with a function that clears that target. When the box
 * finishes, the target is cleared, the box is released and `follow` is queued again, so a second
 * pending confirmation gets its turn. The guarded `box` pointer is the state that ties these steps
 * together.
 */
#include "hub/HubAlertsView.h"

#include "figures/FigureCover.h"
#include "hub/HubController.h"
#include "hub/HubModel.h"
#include "style/Palette.h"
#include "style/TextStyle.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace lumera {

namespace {

// Each button carries its position in the alert's list under this property, which is how a press
// is matched to its action.
constexpr const char* indexProperty = "lumeraAlertButton";

QMessageBox::ButtonRole roleOf(HubAlert::Button::Role role) {
    switch (role) {
    case HubAlert::Button::Role::destructive: return QMessageBox::DestructiveRole;
    case HubAlert::Button::Role::cancel: return QMessageBox::RejectRole;
    case HubAlert::Button::Role::plain: return QMessageBox::AcceptRole;
    }
    return QMessageBox::AcceptRole;
}

} // namespace

HubAlertsView::HubAlertsView(HubController& actions, QWidget* window)
    : QObject(window), actions(actions), window(window) {
    connect(&actions.model(), &HubModel::alertsChanged, this, &HubAlertsView::follow);
    // A target may already be pending when the view is made, and no signal would tell of it.
    follow();
}

// The alert in the application's own colours and type.
static QString alertSheet() {
    // Names the colour as #AARRGGBB, so the opacity survives in the sheet's text.
    const auto hex = [](Palette::Member member, double opacity = 1.0) {
        return Palette::color(member, opacity).name(QColor::HexArgb);
    };
    // The chained `arg` calls fill the lowest markers left: the first takes %1 to %6, the size
    // takes %7, and the last pair takes %8 and %9. Moving a call or renumbering a marker shifts
    // the values after it.
    return QStringLiteral(
               "QMessageBox { background: %1; border: 1px solid %9; }"
               "QLabel { color: %2; }"
               "QLabel#qt_msgbox_label { color: %3; font-size: %7px; font-weight: 600; }"
               "QLabel#qt_msgbox_informativelabel { color: %2; min-width: 340px; }"
               "QPushButton { background: %4; color: %3; border: none; border-radius: 8px;"
               "  padding: 6px 16px; min-width: 64px; min-height: 18px; }"
               "QPushButton:hover { background: %5; }"
               "QPushButton:default { background: %6; color: %1; }"
               "QPushButton#destructive { color: %8; }")
        .arg(hex(Palette::surface), hex(Palette::muted), hex(Palette::ink), hex(Palette::chip),
             hex(Palette::hairline), hex(Palette::solid))
        .arg(TextStyle::large().size)
        .arg(hex(Palette::warning), hex(Palette::edge, 0.14));
}

QMessageBox* HubAlertsView::make(const HubAlert& alert, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    box->setFont(TextStyle::body().font());
    box->setStyleSheet(alertSheet());
    box->setWindowTitle(alert.title);
    box->setText(alert.title);
    box->setInformativeText(alert.message);
    box->setTextFormat(Qt::PlainText);
    box->setIcon(QMessageBox::NoIcon);
    box->setWindowModality(Qt::WindowModal);
    for (size_t i = 0; i < alert.buttons.size(); ++i) {
        const HubAlert::Button& button = alert.buttons[i];
        auto* made = new QPushButton(button.title, box);
        // Named before the alert styles it, so the destructive colour applies.
        if (button.role == HubAlert::Button::Role::destructive)
            made->setObjectName(QStringLiteral("destructive"));
        made->setProperty(indexProperty, qulonglong(i));
        made->setCursor(Qt::PointingHandCursor);
        box->addButton(made, roleOf(button.role));
        if (button.role == HubAlert::Button::Role::cancel) {
            // Return and Escape both end on this button. An alert without a cancel button gets
            // neither setting.
            box->setDefaultButton(made);
            box->setEscapeButton(made);
        }
    }
    return box;
}

void HubAlertsView::follow() {
    // One alert at a time: a change that comes while a box is up is passed over here and picked up
    // by the queued call made when that box finishes.
    if (box) return;
    HubModel& model = actions.model();
    HubHost* app = actions.app();
    if (!app) return;
    // A project waiting for deletion goes before a document waiting to be forgotten; the
    // document's alert follows once the first is done.
    if (const auto& project = model.deletingProject())
        show(deleteProjectAlert(*project, *app),
             [&model] { model.setDeletingProject(std::nullopt); });
    else if (const auto& document = model.forgettingDocument())
        show(forgetDocumentAlert(*document, model.forgettingAlso(), *app),
             [&model] { model.setForgettingDocument(std::nullopt); });
}

void HubAlertsView::show(const HubAlert& alert, std::function<void()> clear) {
    box = make(alert, window);
    FigureCover::shared().cover(box);
    // The handlers run long after this call returns and `alert` is a temporary in `follow`, so the
    // buttons are copied into the handler.
    const std::vector<HubAlert::Button> buttons = alert.buttons;
    connect(box, &QMessageBox::buttonClicked, this,
            [buttons, clear](QAbstractButton* pressed) {
                const size_t index = pressed->property(indexProperty).toULongLong();
                const std::function<void()> action =
                    index < buttons.size() ? buttons[index].action : nullptr;
                // The target is cleared before the action runs, so the action works from what it
                // captured and not from the model. `box` is still set here, so a `follow` set off
                // by either step does nothing.
                clear();
                if (action) action();
            });
    // Closed by a button or by the window's own close: the target goes, the alert goes,
    // and a confirmation asked meanwhile comes up.
    connect(box, &QMessageBox::finished, this, [this, clear] {
        clear();
        if (box) FigureCover::shared().setCovering(box, false);
        if (box) box->deleteLater();
        box = nullptr;
        // Queued, so the next alert is opened after this handler has returned, with `box` already
        // null.
        QMetaObject::invokeMethod(this, &HubAlertsView::follow, Qt::QueuedConnection);
    });
    // `open` returns at once, without a loop of its own, so the box can be centred right after it
    // is shown.
    box->open();
    centre(*box, *window);
}

// Over the middle of the window, wherever the desktop (or none) would put a dialog.
void HubAlertsView::centre(QWidget& box, const QWidget& over) {
    // The box must have its final size first, since half of its width and height is taken off the
    // middle point.
    box.adjustSize();
    const QPoint middle = over.mapToGlobal(over.rect().center());
    box.move(middle - QPoint(box.width() / 2, box.height() / 2));
}

} // namespace lumera
