// Another program's window that drags the file locations given on its command line, as a
// file manager does: a press anywhere in it starts the drag.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {

class Source : public QWidget {
public:
    QList<QUrl> urls;

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(urls);
        drag->setMimeData(mime);
        drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, Qt::CopyAction);
    }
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
