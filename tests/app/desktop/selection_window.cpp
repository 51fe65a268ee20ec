// A small window holding a text with a selection, for the capture tests: it shows the
// text given as its first argument with the words of the second one selected and focused.
#include <QApplication>
#include <QTextCursor>
#include <QTextEdit>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 3)
        return 2;
    QTextEdit edit;
    edit.setWindowTitle(QStringLiteral("Selection window"));
    edit.setPlainText(arguments[1]);
    const int start = arguments[1].indexOf(arguments[2]);
    QTextCursor cursor(edit.document());
    cursor.setPosition(start);
    cursor.setPosition(start + static_cast<int>(arguments[2].size()), QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    edit.resize(480, 200);
    edit.move(40, 60);
    edit.show();
    edit.activateWindow();
    edit.setFocus();
    return app.exec();
}
