// The desktop files match the program: the PNG icons written at build time are exactly what
// talvo::appIcon() draws, the hand-written SVG draws the same picture, and the menu entry names
// the window class the program's windows get on X11.
#include <QtTest>

#include <QFile>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <algorithm>
#include <cstdlib>

#include "AppLook.h"
#include "Messages.h"
#include "QtText.h"

namespace {

const QString kPngFolder = QStringLiteral(TALVO_ICON_PNG_DIR);
const QString kSvgFile = QStringLiteral(TALVO_ICON_SVG_FILE);
const QString kAppId = QStringLiteral(TALVO_APP_ID);
const QString kDesktopFile = QStringLiteral(TALVO_DESKTOP_FILE);

QImage drawn(int size) {
    return talvo::appIcon()
        .pixmap(QSize(size, size), 1.0)
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage svgAt(int size) {
    QSvgRenderer renderer(kSvgFile);
    if (!renderer.isValid()) return {};
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    painter.end();
    return image;
}

struct Difference {
    int largest = 0;        // the largest difference of one channel, 0 to 255
    double share = 0;       // the share of pixels where some channel differs by more than 8
};

Difference compare(const QImage& a, const QImage& b) {
    Difference d;
    qint64 far = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int most = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                       std::abs(qBlue(p) - qBlue(q)),
                                       std::abs(qAlpha(p) - qAlpha(q))});
            d.largest = std::max(d.largest, most);
            if (most > 8) ++far;
        }
    }
    d.share = double(far) / (a.width() * a.height());
    return d;
}

// One row for each size the icon is installed at.
void addSizeRows() {
    QTest::addColumn<int>("size");
    for (const int size : {TALVO_ICON_SIZES}) QTest::newRow(qPrintable(QString::number(size))) << size;
}

}  // namespace

class DesktopMatchTest : public QObject {
    Q_OBJECT
private slots:
    void pngIsTheDrawing_data();
    void pngIsTheDrawing();
    void svgDrawsTheSamePicture_data();
    void svgDrawsTheSamePicture();
    void svgIsSquareOnTheDrawingsGrid();
    void comparisonSeesAChangedDrawing();
    void menuEntryNamesTheWindowClass();
};

void DesktopMatchTest::pngIsTheDrawing_data() { addSizeRows(); }

void DesktopMatchTest::pngIsTheDrawing() {
    QFETCH(int, size);
    const QString file = QStringLiteral("%1/%2x%2/apps/%3.png").arg(kPngFolder).arg(size).arg(kAppId);
    const QImage png(file);
    QVERIFY2(!png.isNull(), qPrintable(file));
    QCOMPARE(png.size(), QSize(size, size));
    QVERIFY(png.hasAlphaChannel());
    QCOMPARE(png.convertToFormat(QImage::Format_ARGB32_Premultiplied), drawn(size));
}

void DesktopMatchTest::svgDrawsTheSamePicture_data() { addSizeRows(); }

// Both go through QPainter, so at most a few pixels at the edges of strokes may round apart.
void DesktopMatchTest::svgDrawsTheSamePicture() {
    QFETCH(int, size);
    const QImage svg = svgAt(size);
    QVERIFY2(!svg.isNull(), qPrintable(kSvgFile));
    const Difference d = compare(svg, drawn(size));
    QVERIFY2(d.share < 0.001, qPrintable(QStringLiteral("%1% of the pixels differ, by up to %2")
                                            .arg(d.share * 100)
                                            .arg(d.largest)));
}

void DesktopMatchTest::svgIsSquareOnTheDrawingsGrid() {
    QSvgRenderer renderer(kSvgFile);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBoxF(), QRectF(0, 0, 64, 64));
    QCOMPARE(renderer.defaultSize(), QSize(64, 64));
}

// The comparison is not blind: the red line two units longer, or slightly less red, is seen.
void DesktopMatchTest::comparisonSeesAChangedDrawing() {
    for (const int size : {16, 64, 256}) {
        QImage longer = drawn(size);
        QPainter painter(&longer);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 64.0, size / 64.0);
        painter.setPen(QPen(QColor(0xd0, 0x3a, 0x2f), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(36, 22), QPointF(38, 22));
        painter.end();
        QVERIFY2(compare(svgAt(size), longer).share >= 0.001, qPrintable(QString::number(size)));

        QImage paler = drawn(size);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x)
                if (paler.pixel(x, y) == qRgb(0xd0, 0x3a, 0x2f))
                    paler.setPixel(x, y, qRgb(0xd0, 0x4a, 0x2f));
        QVERIFY2(compare(svgAt(size), paler).share >= 0.001, qPrintable(QString::number(size)));
    }
}

// Qt's X11 platform gives each window the class QCoreApplication::applicationName(), and the
// desktop matches windows to the menu entry (its icon, its name) by StartupWMClass.
void DesktopMatchTest::menuEntryNamesTheWindowClass() {
    QFile file(kDesktopFile);
    QVERIFY2(file.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(kDesktopFile));
    QStringList classes;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'['))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (inEntry && line.startsWith(QStringLiteral("StartupWMClass=")))
            classes << line.mid(line.indexOf(u'=') + 1);
    }
    QCOMPARE(classes, QStringList{talvo::toQString(talvo::form::kApplicationTitle)});
}

QTEST_MAIN(DesktopMatchTest)
#include "DesktopMatchTest.moc"
