#include <QtTest>

#include "WholeNumber.h"

class WindowUnitsTest : public QObject {
    Q_OBJECT
private slots:
    void wholeNumbers() { QCOMPARE(talvo::toWholeNumber(QStringLiteral(" $1F")), 31); }
};

QTEST_MAIN(WindowUnitsTest)
#include "WindowUnitsTest.moc"
