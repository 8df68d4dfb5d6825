// The window's look where it carries meaning: every sign that stands for a stray byte is drawn
// from the fonts the memo and the window ask for.
#include <QFontDatabase>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>

#include "AppLook.h"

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
};

}  // namespace talvo

QTEST_MAIN(talvo::AppLookTest)
#include "AppLookTest.moc"
