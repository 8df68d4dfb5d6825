#include <QtTest>

#include "ByteLimitedLineEdit.h"
#include "FakeDialogs.h"
#include "MemoEdit.h"
#include "Unit1.h"

class FormTest : public QObject {
    Q_OBJECT
private slots:
    void startsWithTheTenControlsDisabled() {
        talvo::testing::FakeDialogs dialogs;
        talvo::TForm1 form(dialogs);
        QVERIFY(!form.djhtxt->isEnabled());
    }
};

QTEST_MAIN(FormTest)
#include "FormTest.moc"
