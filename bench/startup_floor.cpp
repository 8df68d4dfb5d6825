// The floor of start-up: an application showing an empty widget, then exit.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget widget;
    widget.show();
    QApplication::processEvents();
    return 0;
}
