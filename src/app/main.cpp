#include "core/fb/FbConnection.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorva"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Quorva 4.4.2.2"));
    window.resize(1024, 700);
    window.show();
    const int result = QApplication::exec();
    // Databases are closed and the embedded engine stopped before the process goes.
    ShutdownFirebirdClient();
    return result;
}
