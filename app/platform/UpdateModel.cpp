#include "platform/UpdateModel.h"

#include <QDesktopServices>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSettings>

#ifndef LUMERA_VERSION
#define LUMERA_VERSION ""
#endif
#ifndef LUMERA_BUILD
#define LUMERA_BUILD ""
#endif

namespace lumera {

namespace {

const QString automaticKey = QStringLiteral("updateChecksDaily");

} // namespace

UpdateChecker::UpdateChecker(QUrl feed, QString current, QObject* parent)
    : QObject(parent), feed_(std::move(feed)), current_(std::move(current)),
      network_(std::make_unique<QNetworkAccessManager>()) {
    daily_.setInterval(std::chrono::duration_cast<std::chrono::milliseconds>(interval));
    connect(&daily_, &QTimer::timeout, this, &UpdateChecker::checkNow);
    if (automaticChecks()) daily_.start();
}

UpdateChecker::~UpdateChecker() = default;

bool UpdateChecker::automaticChecks() const {
    return QSettings().value(automaticKey, true).toBool();
}

void UpdateChecker::setAutomaticChecks(bool on) {
    QSettings().setValue(automaticKey, on);
    if (on)
        daily_.start();
    else
        daily_.stop();
}

void UpdateChecker::checkNow() {
    // The feed is only ever fetched over HTTPS.
    if (feed_.scheme() != QStringLiteral("https")) return;
    QNetworkRequest request(feed_);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = network_->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (reply->error() != QNetworkReply::NoError) return;
        if (auto found = offer(reply->readAll(), current_)) emit this->found(*found);
    });
}

void UpdateModel::start(std::optional<QUrl> feed, AppIdentity identity) {
    if (controller_ || !identity.checksForUpdates() || !feed) return;
    controller_ = std::make_unique<UpdateChecker>(*feed, QStringLiteral(LUMERA_VERSION));
    connect(controller_.get(), &UpdateChecker::found, this,
            [this](const UpdateChecker::Offer& offer) {
                page_ = offer.page;
                setAvailable(offer.version);
            });
    setChecksDaily(controller_->automaticChecks());
    if (checksDaily_) controller_->checkNow();
}

void UpdateModel::setChecksDaily(bool on) {
    if (controller_)
        controller_->setAutomaticChecks(on);
    else
        on = false;
    if (on == checksDaily_) return;
    checksDaily_ = on;
    emit checksDailyChanged();
}

void UpdateModel::openOffer() {
    if (page_) QDesktopServices::openUrl(*page_);
}

void UpdateModel::dismiss() {
    setAvailable(std::nullopt);
}

void UpdateModel::setAvailable(const std::optional<QString>& version) {
    if (version == available_) return;
    available_ = version;
    emit availableChanged();
}

std::optional<QUrl> UpdateModel::feedAddress() {
    QFile file(QString::fromLatin1(UpdateChecker::feedResource));
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    const QUrl address(QString::fromUtf8(file.readAll()).trimmed(), QUrl::StrictMode);
    if (!address.isValid() || address.scheme() != QStringLiteral("https")) return std::nullopt;
    return address;
}

QString UpdateModel::versionText(AppIdentity identity) {
    return identity.version(QStringLiteral(LUMERA_VERSION), QStringLiteral(LUMERA_BUILD));
}

} // namespace lumera
