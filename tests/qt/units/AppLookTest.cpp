// The window's look where it carries meaning: every sign that stands for a stray byte is drawn
// from the fonts the memo and the window ask for, and each group box's caption sits in its
// frame's top edge with all the group's controls inside the frame, at 100% and at 200%.
#include <QFontDatabase>
#include <QGroupBox>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include "AppLook.h"
#include "FakeDialogs.h"
#include "FileApi.h"
#include "QtForm1.h"

namespace talvo {
namespace {

// Each control byte's sign (the zero byte's too), DEL's, and every Braille pattern from U+2840
// on: the invalid bytes 0x81..0xFF show as U+2800 + byte, and the rest may be used as well.
QList<char32_t> byteSigns() {
    QList<char32_t> signs;
    for (char32_t c = 0x2400; c <= 0x241F; ++c) signs << c;
    signs << 0x2421;
    for (char32_t c = 0x2840; c <= 0x28FF; ++c) signs << c;
    return signs;
}

QString hex(char32_t c) { return QStringLiteral("U+%1").arg(uint(c), 4, 16, QChar(u'0')).toUpper(); }

// How one group box draws itself, without its controls, at a device pixel ratio: the rows and
// columns of its frame, and the caption's ink. The palette paints text in pure red and all else
// in blue, so that the caption's ink tells apart from the frame, whatever colours the frame has.
struct DrawnGroup {
    QImage image;
    int topFirst = -1, topLast = -1, bottomFirst = -1;  // frame rows, device pixels
    int leftLast = -1, rightFirst = -1;                 // frame columns
    QRect ink;                                          // the caption's ink

    bool isInk(int x, int y) const {
        const QRgb p = image.pixel(x, y);
        return qAlpha(p) > 0 && qRed(p) > 0 && qGreen(p) == 0 && qBlue(p) == 0;
    }
    // Lines, not the faint shading that some styles (Fusion) put inside the frame.
    bool isFrame(int x, int y) const { return qAlpha(image.pixel(x, y)) >= 32 && !isInk(x, y); }
};

DrawnGroup draw(QGroupBox* box, qreal scale) {
    QPalette palette = box->palette();
    for (int role = 0; role < QPalette::NColorRoles; ++role)
        for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            palette.setColor(group, QPalette::ColorRole(role), QColor(0, 0, 255));
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::WindowText, QColor(255, 0, 0));
    const QPalette saved = box->palette();
    box->setPalette(palette);

    DrawnGroup g;
    g.image = QImage(box->size() * scale, QImage::Format_ARGB32);
    g.image.setDevicePixelRatio(scale);
    g.image.fill(Qt::transparent);
    box->render(&g.image, QPoint(), QRegion(), QWidget::RenderFlags());  // the box alone
    box->setPalette(saved);

    const int w = g.image.width(), h = g.image.height();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (g.isInk(x, y)) g.ink |= QRect(x, y, 1, 1);
    // Frame rows: the frame covers at least half of the width the caption leaves free.
    QList<int> rows;
    for (int y = 0; y < h; ++y) {
        int n = 0;
        for (int x = 0; x < w; ++x) n += g.isFrame(x, y);
        if (n >= (w - g.ink.width()) / 2) rows << y;
    }
    if (rows.isEmpty()) return g;
    g.topFirst = g.topLast = rows.first();
    while (rows.contains(g.topLast + 1)) ++g.topLast;
    g.bottomFirst = rows.last();
    while (rows.contains(g.bottomFirst - 1)) --g.bottomFirst;
    // Frame columns, looked for between the top and bottom rows.
    QList<int> columns;
    const int span = g.bottomFirst - g.topLast - 1;
    for (int x = 0; x < w && span > 0; ++x) {
        int n = 0;
        for (int y = g.topLast + 1; y < g.bottomFirst; ++y) n += g.isFrame(x, y);
        if (n >= span / 2) columns << x;
    }
    if (!columns.isEmpty()) {
        g.leftLast = columns.first();
        while (columns.contains(g.leftLast + 1)) ++g.leftLast;
        g.rightFirst = columns.last();
        while (columns.contains(g.rightFirst - 1)) --g.rightFirst;
    }
    return g;
}

}  // namespace

class AppLookTest : public QObject {
    Q_OBJECT

private slots:
    void byteSignsAreDrawnFromTheFontsAskedFor_data() {
        QTest::addColumn<QFont>("font");
        QTest::newRow("memo, 13 px") << memoFont(13);
        QTest::newRow("memo, 12 px") << memoFont(12);
        QTest::newRow("window") << windowFont();
    }

    // Laid out in the font, each sign's glyph comes from one of the font's own families and is a
    // real glyph: not the empty box, and not from a font that Qt had to search the system for.
    void byteSignsAreDrawnFromTheFontsAskedFor() {
        QFETCH(QFont, font);
        const QStringList families = font.families();
        QVERIFY(!families.isEmpty());
        // The first family may be a name the system resolves (a generic "Sans Serif"); the
        // fallbacks count only when installed under their own names.
        QFont first(families.first());
        first.setPixelSize(font.pixelSize());
        QStringList fonts{QRawFont::fromFont(first).familyName()};
        for (const QString& family : families.mid(1))
            if (QFontDatabase::families().contains(family)) fonts << family;

        QStringList faults;
        for (const char32_t sign : byteSigns()) {
            QTextLayout layout(QString::fromUcs4(&sign, 1), font);
            layout.beginLayout();
            layout.createLine();
            layout.endLayout();
            const QList<QGlyphRun> runs = layout.glyphRuns();
            QString fault = runs.isEmpty() ? QStringLiteral("nothing laid out") : QString();
            for (const QGlyphRun& run : runs) {
                const QRawFont raw = run.rawFont();
                if (!fonts.contains(raw.familyName())) {
                    fault = QStringLiteral("drawn from ") + raw.familyName();
                    break;
                }
                for (const quint32 glyph : run.glyphIndexes())
                    if (glyph == 0 || raw.pathForGlyph(glyph).isEmpty())
                        fault = QStringLiteral("no glyph in ") + raw.familyName();
            }
            if (!fault.isEmpty()) faults << hex(sign) + QStringLiteral(": ") + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("fonts %1\n%2")
                                                  .arg(fonts.join(u", "), faults.join(u'\n'))));
    }

    void groupCaptionsSitInTheFrameEdge_data() {
        QTest::addColumn<qreal>("scale");
        QTest::newRow("100%") << 1.0;
        QTest::newRow("200%") << 2.0;
    }

    // Every group box of the window: the caption's ink straddles the frame's top line, centred
    // on it, with the line broken under it, and each control of the group, where the window
    // places it, lies wholly inside the frame.
    void groupCaptionsSitInTheFrameEdge() {
        QFETCH(qreal, scale);
        testing::FakeDialogs dialogs;
        QtForm1 form(dialogs, systemFileApi());
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        const QList<QGroupBox*> boxes = form.findChildren<QGroupBox*>();
        QVERIFY(!boxes.isEmpty());
        for (QGroupBox* box : boxes) {
            const QString name = box->objectName();
            const DrawnGroup g = draw(box, scale);
            QVERIFY2(g.topFirst >= 0 && g.leftLast >= 0 && g.rightFirst > g.leftLast,
                     qPrintable(name + QStringLiteral(": no frame found")));
            QVERIFY2(!g.ink.isEmpty(), qPrintable(name + QStringLiteral(": no caption drawn")));

            const qreal inkMiddle = (g.ink.top() + g.ink.bottom() + 1) / 2.0;
            const qreal lineMiddle = (g.topFirst + g.topLast + 1) / 2.0;
            QVERIFY2(g.ink.top() < g.topFirst && g.ink.bottom() > g.topLast &&
                         qAbs(inkMiddle - lineMiddle) <= 2 * scale,
                     qPrintable(QStringLiteral("%1: caption's ink at rows %2..%3, line at %4..%5")
                                    .arg(name).arg(g.ink.top()).arg(g.ink.bottom())
                                    .arg(g.topFirst).arg(g.topLast)));
            QVERIFY2(g.ink.left() > g.leftLast && g.ink.right() < g.rightFirst,
                     qPrintable(name + QStringLiteral(": caption outside the frame")));
            for (int y = g.topFirst; y <= g.topLast; ++y)
                for (int x = g.ink.left() - 1; x <= g.ink.right() + 1; ++x)
                    QVERIFY2(!g.isFrame(x, y),
                             qPrintable(QStringLiteral("%1: frame line under the caption at %2,%3")
                                            .arg(name).arg(x).arg(y)));

            for (QWidget* control : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                const QRect r = control->geometry();
                const bool inside = r.top() * scale > g.topLast && r.left() * scale > g.leftLast &&
                                    (r.bottom() + 1) * scale <= g.bottomFirst &&
                                    (r.right() + 1) * scale <= g.rightFirst;
                QVERIFY2(inside, qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 crosses %6's frame "
                                                           "(rows %7, %8, columns %9, %10)")
                                                .arg(control->objectName()).arg(r.x()).arg(r.y())
                                                .arg(r.width()).arg(r.height()).arg(name)
                                                .arg(g.topLast).arg(g.bottomFirst)
                                                .arg(g.leftLast).arg(g.rightFirst)));
            }
        }
    }
};

}  // namespace talvo

QTEST_MAIN(talvo::AppLookTest)
#include "AppLookTest.moc"
