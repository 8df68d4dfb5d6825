// A second, informative floor of start-up: the empty window of startup_floor showing one Chinese
// caption. Any window with Chinese text pays this much more than an empty one: the font database,
// a CJK font opened and shaped, its glyphs drawn.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget widget;
    auto* layout = new QVBoxLayout(&widget);
    layout->addWidget(new QLabel(QStringLiteral("当前行0 (当前为0项目 总0行共0页)")));
    widget.show();
    QApplication::processEvents();
    return 0;
}
