// How a memo line longer than 40 bytes of code page 936 is cut into the lines that are counted,
// shown and written.
#include <QtTest>

#include <QRandomGenerator>

#include "Cp936.h"
#include "MemoLines.h"

namespace {

constexpr int kWidth = 40;

QString ascii(int count, char c = 'a') { return QString(count, QLatin1Char(c)); }
QString chinese(int count) { return QStringLiteral("中").repeated(count); }

}  // namespace

class MemoLinesTest : public QObject {
    Q_OBJECT
private slots:
    void wrap_data();
    void wrap();
    void longLineWrapsIntoFullPieces();
};

void MemoLinesTest::wrap_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("pieces");

    QTest::newRow("empty") << "" << QStringList{""};
    QTest::newRow("short") << "03 Max MP = Select" << QStringList{"03 Max MP = Select"};
    QTest::newRow("40 ASCII") << ascii(40) << QStringList{ascii(40)};
    QTest::newRow("20 Chinese") << chinese(20) << QStringList{chinese(20)};
    QTest::newRow("40 bytes ending in spaces") << ascii(38) + "  " << QStringList{ascii(38) + "  "};
    QTest::newRow("41 ASCII without spaces") << ascii(41) << QStringList{ascii(40), "a"};
    QTest::newRow("81 ASCII without spaces") << ascii(81) << QStringList{ascii(40), ascii(40), "a"};
    QTest::newRow("space keeps the word whole")
        << ascii(30) + " " + ascii(15, 'b') << QStringList{ascii(30) + " ", ascii(15, 'b')};
    QTest::newRow("last space that fits")
        << "alpha beta gamma delta epsilon zeta eta theta iota"
        << QStringList{"alpha beta gamma delta epsilon zeta eta ", "theta iota"};
    QTest::newRow("space as byte 40")
        << ascii(39) + " " + ascii(5, 'b') << QStringList{ascii(39) + " ", ascii(5, 'b')};
    QTest::newRow("space as byte 41 does not fit")
        << ascii(40) + " b" << QStringList{ascii(40), " b"};
    QTest::newRow("spaces only") << QString(45, u' ') << QStringList{QString(40, u' '), QString(5, u' ')};
    QTest::newRow("21 Chinese") << chinese(21) << QStringList{chinese(20), chinese(1)};
    QTest::newRow("Chinese straddling byte 40")
        << ascii(39) + QStringLiteral("文") << QStringList{ascii(39), QStringLiteral("文")};
    QTest::newRow("Chinese straddling byte 40, then more")
        << ascii(1) + chinese(20) + "xy" << QStringList{ascii(1) + chinese(19), chinese(1) + "xy"};
    QTest::newRow("Chinese words and a space")
        << QStringLiteral("测试").repeated(9) + " " + "abcdef"
        << QStringList{QStringLiteral("测试").repeated(9) + " ", "abcdef"};
    QTest::newRow("space after 19 Chinese")
        << chinese(19) + " " + chinese(2) << QStringList{chinese(19) + " ", chinese(2)};
}

void MemoLinesTest::wrap() {
    QFETCH(QString, line);
    QFETCH(QStringList, pieces);
    QCOMPARE(talvo::wrapLine(line, kWidth), pieces);
}

// A long mix of words, runs without spaces, Chinese and double spaces: every piece fits, nothing
// is lost or added, and a piece is cut short of 40 bytes only where the next word would not fit.
void MemoLinesTest::longLineWrapsIntoFullPieces() {
    const QStringList words = {"a", "to", "memo", "configuration", QStringLiteral("中文"), QStringLiteral("金手指热键列表"),
                               ascii(47, 'z'), chinese(23), "x" + chinese(20), "", "Start+"};
    QRandomGenerator random(936);
    QString line;
    while (line.size() < 3000) line += words[random.bounded(int(words.size()))] + u' ';

    const QStringList pieces = talvo::wrapLine(line, kWidth);
    QVERIFY(pieces.size() > 60);
    QCOMPARE(pieces.join(QString()), line);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces[i];
        QVERIFY2(!piece.isEmpty(), qPrintable(QString::number(i)));
        QVERIFY2(talvo::cp936::byteLength(piece) <= kWidth, qPrintable(piece));
        if (i + 1 == pieces.size()) break;
        const QString& next = pieces[i + 1];
        if (piece.endsWith(u' ')) {
            // The next piece's first word, with its space, would not have fitted as well.
            const qsizetype space = next.indexOf(u' ');
            const QString nextWord = space < 0 ? next : next.left(space + 1);
            QVERIFY2(talvo::cp936::byteLength(piece + nextWord) > kWidth || space < 0, qPrintable(piece));
        } else {
            // Cut inside a word: only when the piece holds no space, and is as full as it can be.
            QVERIFY2(!piece.contains(u' '), qPrintable(piece));
            QVERIFY2(talvo::cp936::byteLength(piece + next.front()) > kWidth, qPrintable(piece));
        }
    }
}

QTEST_MAIN(MemoLinesTest)
#include "MemoLinesTest.moc"
