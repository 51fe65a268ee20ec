// Another program's window that drags the file locations given on its command line, as a
// file manager does: a press anywhere in it starts the drag. With LUMERA_DRAG_LOG set it
// writes "shown" there once drawn on screen and "drag" when a press starts the drag, so a
// test presses only once the window can take it, however slowly it came up.

#include <QApplication>
#include <QDrag>
#include <QFile>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

void noteDragSource(const char* line) {
    const QString path = qEnvironmentVariable("LUMERA_DRAG_LOG");
    if (path.isEmpty()) return;
    QFile log(path);
    if (log.open(QIODevice::Append)) log.write(QByteArray(line) + '\n');
}

class Source : public QWidget {
public:
    QList<QUrl> urls;

protected:
    void paintEvent(QPaintEvent*) override {
        if (drawn) return;
        drawn = true;
        noteDragSource("shown");
    }

    void mousePressEvent(QMouseEvent*) override {
        noteDragSource("drag");
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    }

private:
    bool drawn = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    Source source;
    for (int i = 1; i < argc; ++i) source.urls << QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i]));
    source.setWindowTitle(QStringLiteral("drag source"));
    source.setGeometry(600, 100, 200, 200);
    source.show();
    return application.exec();
}
