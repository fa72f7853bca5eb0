// The start-up benchmark's anchor: the least a Qt Widgets program shows with the application's own settings, a
// frameless, translucent 800 x 600 main window holding one label, with high-DPI scaling and pixmaps on.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowFlags(Qt::FramelessWindowHint);
    window.setAttribute(Qt::WA_TranslucentBackground);
    window.setCentralWidget(new QLabel(QStringLiteral("Ostreva"), &window));
    window.setFixedSize(800, 600);
    window.show();
    return app.exec();
}
