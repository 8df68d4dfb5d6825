// Whole numbers typed into the boxes, and the text of the error shown when one does not convert.
#include <QtTest>

#include <limits>

#include "Messages.h"
#include "WholeNumber.h"

using talvo::ConversionError;

class WholeNumberTest : public QObject {
    Q_OBJECT
private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
    void errorText_data();
    void errorText();
    void fullStop_data();
    void fullStop();
};

void WholeNumberTest::accepted_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("leading spaces") << "   12" << 12;
    QTest::newRow("leading zeros") << "007" << 7;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("minus sign") << "-7" << -7;
    QTest::newRow("minus zero") << "-0" << 0;
    QTest::newRow("spaces then sign") << "  -3" << -3;
    QTest::newRow("dollar hex") << "$1F" << 31;
    QTest::newRow("x hex lower") << "x1f" << 31;
    QTest::newRow("X hex upper") << "X1F" << 31;
    QTest::newRow("0x hex") << "0x1f" << 31;
    QTest::newRow("0X hex") << "0X1F" << 31;
    QTest::newRow("negative dollar hex") << "-$10" << -16;
    QTest::newRow("plus 0x hex") << "+0x10" << 16;
    QTest::newRow("spaces then hex") << " $a" << 10;
    QTest::newRow("largest") << "2147483647" << std::numeric_limits<int>::max();
    QTest::newRow("smallest") << "-2147483648" << std::numeric_limits<int>::min();
    QTest::newRow("largest hex") << "$7FFFFFFF" << std::numeric_limits<int>::max();
    QTest::newRow("smallest hex") << "-$80000000" << std::numeric_limits<int>::min();
}

void WholeNumberTest::accepted() {
    QFETCH(QString, text);
    QFETCH(int, value);
    const auto parsed = talvo::parseWholeNumber(text);
    QVERIFY(parsed.has_value());
    QCOMPARE(*parsed, value);
    QCOMPARE(talvo::toWholeNumber(text), value);
}

void WholeNumberTest::refused_data() {
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << "";
    QTest::newRow("space only") << " ";
    QTest::newRow("letters") << "ab";
    QTest::newRow("trailing space") << "1 ";
    QTest::newRow("trailing letter") << "12a";
    QTest::newRow("sign only") << "-";
    QTest::newRow("space after sign") << "- 5";
    QTest::newRow("two signs") << "+-5";
    QTest::newRow("dollar only") << "$";
    QTest::newRow("x only") << "x";
    QTest::newRow("0x only") << "0x";
    QTest::newRow("sign after dollar") << "$-5";
    QTest::newRow("not a hex digit") << "$1G";
    QTest::newRow("hex digit without prefix") << "1F";
    QTest::newRow("decimal point") << "1.5";
    QTest::newRow("one past largest") << "2147483648";
    QTest::newRow("one past smallest") << "-2147483649";
    QTest::newRow("hex past 32 bits") << "$100000000";
    QTest::newRow("past 64 bits") << "99999999999999999999";
    QTest::newRow("full-width digit") << QStringLiteral("１");
    QTest::newRow("Chinese numeral") << QStringLiteral("十");
}

void WholeNumberTest::refused() {
    QFETCH(QString, text);
    QVERIFY(!talvo::parseWholeNumber(text).has_value());
    QVERIFY_THROWS_EXCEPTION(ConversionError, talvo::toWholeNumber(text));
}

// The error names the offending text as it was, and is shown with a full stop.
void WholeNumberTest::errorText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letters") << "ab" << "'ab' is not a valid integer value.";
    QTest::newRow("empty") << "" << "'' is not a valid integer value.";
    QTest::newRow("spaces kept") << " 1 " << "' 1 ' is not a valid integer value.";
    QTest::newRow("Chinese") << QStringLiteral("五十") << QStringLiteral("'五十' is not a valid integer value.");
}

void WholeNumberTest::errorText() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    try {
        talvo::toWholeNumber(text);
        QFAIL("no error");
    } catch (const ConversionError& error) {
        const QString message = QString::fromStdString(error.what());
        QCOMPARE(message, QString(shown).chopped(1));
        QCOMPARE(talvo::withFullStop(message), shown);
    }
}

void WholeNumberTest::fullStop_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");

    QTest::newRow("letter") << "File not found" << "File not found.";
    QTest::newRow("digit") << "I/O error 5" << "I/O error 5.";
    QTest::newRow("slash, just after the full stop") << "path a/" << "path a/.";
    QTest::newRow("Chinese exclamation mark") << QStringLiteral("写入失败！") << QStringLiteral("写入失败！.");
    QTest::newRow("full stop") << "Done." << "Done.";
    QTest::newRow("quote") << "named 'ab'" << "named 'ab'";
    QTest::newRow("closing bracket") << "Access denied (5)" << "Access denied (5)";
    QTest::newRow("hyphen, just before the full stop") << "range a-" << "range a-";
    QTest::newRow("exclamation mark") << "Stop!" << "Stop!";
    QTest::newRow("trailing space") << "error " << "error ";
    QTest::newRow("empty") << "" << "";
}

void WholeNumberTest::fullStop() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(talvo::withFullStop(text), shown);
}

QTEST_MAIN(WholeNumberTest)
#include "WholeNumberTest.moc"
