#pragma once

#include "reader/ReaderHost.h"

namespace lumera {

class AppModel;

// The app model as every reading session reaches it. It lives as long as the services
// that make the sessions; a session is told to forget it before it goes.
class AppModelReaderHost : public ReaderHost {
public:
    explicit AppModelReaderHost(AppModel& model) : model(model) {}

    void captureNothing(const QString& message) override;
    LibraryStore& store() override;
    bool forgetting() const override;
    void toggleHighlights(const std::vector<Highlight>& highlights) override;
    void holdSecrets(const std::vector<QString>& kinds, const QUuid& document) override;
    std::optional<std::vector<QString>> secretHold(const QUuid& document) const override;
    std::optional<LibrarySummary> summary(const QUuid& document) const override;
    std::vector<FolderSource> linkedFolders(const QUuid& document) const override;
    bool isShowing(const QUuid& document) const override;
    void open(const LibraryEntry& entry, bool activate) override;
    void showSettings(const QString& tab) override;
    QCoro::Task<std::optional<LibraryEntry>> entry(QUuid document) override;
    void announce(const QString& text) override;
    QCoro::Task<bool> setWhy(QUuid highlight, std::optional<QString> why) override;
    void confirmSecrets(const QUuid& document) override;
    void dismissSecrets(const QUuid& document) override;
    void goToBlock(const QUuid& document, int block) override;
    QCoro::Task<MemoryRoute> memoryRoute() override;
    void saveAnswerPage(const MarginThread::Message& answer, const QString& typed, const QString& sentence,
                        const ReaderSession& session, std::function<void(std::optional<QUuid>)> then) override;

private:
    AppModel& model;
};

} // namespace lumera
