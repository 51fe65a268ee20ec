#pragma once

#include "Platform/AppIdentity.h"

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace lumera {

// The program's own update check: it reads a small feed over HTTPS and, when it names a
// newer version, offers that version's download page. Nothing downloaded is ever run.
class UpdateChecker : public QObject {
    Q_OBJECT
public:
    struct Offer {
        QString version;
        QUrl page;
        friend bool operator==(const Offer&, const Offer&) = default;
    };
    static constexpr std::chrono::hours interval{24};
    // Where the feed's address is kept among the program's resources.
    static constexpr const char* feedResource = ":/lumera/update-feed";

    // A feed is a JSON object {"version": "1.5", "page": "https://…"}; it offers only a
    // newer version with an https page (UpdateFeed.cpp, which needs no network).
    static std::optional<Offer> offer(const QByteArray& feed, const QString& current);

    UpdateChecker(QUrl feed, QString current, QObject* parent = nullptr);
    ~UpdateChecker() override;

    bool automaticChecks() const;
    void setAutomaticChecks(bool on);
    void checkNow();

signals:
    void found(const UpdateChecker::Offer& offer);

private:
    QUrl feed_;
    QString current_;
    std::unique_ptr<QNetworkAccessManager> network_;
    QTimer daily_;
};

// What the views show of the update checks.
class UpdateModel : public QObject {
    Q_OBJECT
public:
    const std::optional<QString>& available() const { return available_; }
    bool checksDaily() const { return checksDaily_; }
    UpdateChecker* controller() const { return controller_.get(); }

    // Only the release build with a feed address checks; starting twice makes one checker.
    void start(std::optional<QUrl> feed = feedAddress(),
               AppIdentity identity = AppIdentity::current());
    void setChecksDaily(bool on);
    // Opens the offered version's page.
    void openOffer();
    // The reader put the offer aside.
    void dismiss();

    static std::optional<QUrl> feedAddress();
    // "1.4 (27)", with " Dev" for the dev build.
    static QString versionText(AppIdentity identity = AppIdentity::current());

signals:
    void availableChanged();
    void checksDailyChanged();

private:
    void setAvailable(const std::optional<QString>& version);

    std::optional<QString> available_;
    std::optional<QUrl> page_;
    bool checksDaily_ = false;
    std::unique_ptr<UpdateChecker> controller_;
};

} // namespace lumera
