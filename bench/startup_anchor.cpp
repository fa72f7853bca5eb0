// The start-up benchmark's anchor: the least a Qt Widgets program shows, one empty 800 x 600 window.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.resize(800, 600);
    window.show();
    return app.exec();
}
