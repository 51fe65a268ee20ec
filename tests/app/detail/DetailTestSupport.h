#pragma once

// A linked folder of real files in a scratch folder, and a source pane host that loads
// entries from a real library and writes every other call to `calls`.

#include "detail/SourcePaneHost.h"
#include "reader/ReaderSession.h"

#include <QDir>
#include <QFile>
#include <QPromise>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>

namespace lumera::test {

class LinkedFolder {
public:
    QTemporaryDir scratch;
    QString path = scratch.filePath("project");

    LinkedFolder() { QDir().mkpath(path); }

    QString file(const QString& relative) const { return QDir(path).filePath(relative); }
    void write(const QString& relative, const QString& text) const {
        QDir().mkpath(QFileInfo(file(relative)).absolutePath());
        QFile out(file(relative));
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(text.toUtf8());
    }
    // A file outside the folder, for links that lead out of it.
    QString outside(const QString& name, const QString& text) const {
        const QString at = scratch.filePath(name);
        QFile out(at);
        out.open(QIODevice::WriteOnly | QIODevice::Truncate);
        out.write(text.toUtf8());
        return at;
    }
};

// Lines "line 1" ... "line n", with `cited` put in at line `at`.
inline QString numberedLines(int count, int at = 0, const QString& cited = {}) {
    QStringList lines;
    for (int n = 1; n <= count; ++n)
        lines << (n == at ? cited : QStringLiteral("line %1").arg(n));
    return lines.join(u'\n') + u'\n';
}

inline Block paragraph(const QString& id, const QString& text) {
    return Block{id, Block::Kind::paragraph(), {Run{text}}, {}, {}, {}};
}
inline Block heading(const QString& id, const QString& text) {
    return Block{id, Block::Kind::heading(2), {Run{text}}, {}, {}, {}};
}

// Entries come from a real library in a scratch folder, loaded off the main thread; with
// `holds` they wait until the test lets them go. The store lives in LibraryPaneHost.cpp.
class LibraryPaneHost : public SourcePaneHost {
public:
    LibraryPaneHost();
    ~LibraryPaneHost() override;

    QStringList calls;
    bool holds = false;

    QFuture<std::optional<LibraryEntry>> entry(const QUuid& document) override;
    // Lets a held entry go, as the library holds it now.
    void release(const QUuid& document);
    void openSource(const SourceRef& source) override {
        calls << QStringLiteral("open ") + (source.passage ? source.passage->block : source.path);
    }
    void showInFiles(const QString& path) override { calls << QStringLiteral("files ") + path; }
    Document save(Document document);
    void forget(const QUuid& document);

private:
    struct Library;
    std::unique_ptr<Library> library_;
    std::map<QUuid, std::shared_ptr<QPromise<std::optional<LibraryEntry>>>> held_;
};

inline Document documentOf(std::vector<Block> blocks,
                           const QString& title = QStringLiteral("Notes")) {
    Document made;
    made.id = QUuid::createUuid();
    made.title = title;
    made.source.kind = Source::Kind::paste;
    made.blocks = std::move(blocks);
    return made;
}

} // namespace lumera::test
