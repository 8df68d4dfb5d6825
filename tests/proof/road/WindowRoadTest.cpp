// The window's whole road, once: choose a plug-in, load a project, then write every group. Run
// plainly and under valgrind, which must find no error on the way.
#include <QTemporaryDir>
#include <QtTest>

#include "ByteLimitedLineEdit.h"
#include "FakeDialogs.h"
#include "ImageBytes.h"
#include "MemoEdit.h"
#include "PluginImage.h"
#include "QtForm1.h"
#include "UserInput.h"

#include <QPushButton>

namespace talvo {

using namespace testing;  // the plug-in's offsets and fields, whole files, the fake dialogs

// Drives a real window through one plug-in image in a temporary directory, with queued answers
// standing in for the file dialog. The steps build on each other: the chosen file fills the
// fields, the project number decides which name and memo the later clicks write, and the file is
// read back only after the last click. The final comparison covers the whole file, so a stray
// write anywhere fails as surely as a missing one.
class WindowRoadTest : public QObject {
    Q_OBJECT

private slots:
    void choosesLoadsAndWritesEveryGroup() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("road.plg"));
        imagegen::ImageContent content;
        content.suffix = "Old Suffix";
        content.title = gbk("旧标题");
        content.projectCount = 2;
        content.projects[1] = {gbk("01 第一个项目"), {gbk("第一行"), "line 2"}};
        content.projects[2] = {"02 Second", {"a", "b", "c", "d", gbk("第五行")}};
        const Bytes original = imagegen::makeImage(content);
        imagegen::writeImage(original, path.toStdString());

        // Declared before the form so that it is destroyed after it.
        FakeDialogs dialogs;
        QtForm1 form(dialogs);
        form.show();
        // Must be queued before the click: an empty queue returns an empty path, which counts as a
        // cancel.
        dialogs.answers.enqueue(path);
        QTest::mouseClick(form.filebut, Qt::LeftButton);
        // Widths count code page 936 bytes: 3 ASCII bytes plus 5 two-byte characters make 13,
        // leaving 25 spaces of 38.
        QCOMPARE(form.gameNameTxt->text(), QString::fromUtf8("01 第一个项目") + QString(38 - 13, u' '));
        QCOMPARE(lineCount(form.NRtxt), 4);

        form.djhtxt->setText(QStringLiteral("2"));
        // Index 4 is the fifth line, the first of project 2's second page; its 6 bytes leave 34
        // spaces of 40.
        QCOMPARE(lineAt(form.NRtxt, 4), QString::fromUtf8("第五行") + QString(34, u' '));

        form.ntrusrtxt->setText(QStringLiteral("New Suffix"));
        QTest::mouseClick(form.usrbut, Qt::LeftButton);
        form.titleTxt->setText(QString::fromUtf8("新标题"));
        form.gameNumTxt->setText(QStringLiteral("5"));
        QTest::mouseClick(form.listNumbut, Qt::LeftButton);
        form.gameNameTxt->setText(QString::fromUtf8("02 第二个"));
        QTest::mouseClick(form.xiangmuBut, Qt::LeftButton);
        form.form().NRtxt.clear();
        form.form().NRtxt.addLine(u"新的备忘");
        QTest::mouseClick(form.memoBut, Qt::LeftButton);

        QVERIFY2(dialogs.errorTexts().isEmpty(), qPrintable(dialogs.errorTexts().join(u'\n')));
        // One message for each of the four write clicks; title and count share a click.
        QCOMPARE(dialogs.informationTexts().count(QStringLiteral("写入此项目数据完成！")), 4);

        Bytes expected = original;
        splice(expected, kSuffixAt, field(QStringLiteral("New Suffix"), 28));
        splice(expected, kTitleAt, field(QStringLiteral("新标题"), 26));
        splice(expected, kCountAt, quint8(5));
        splice(expected, nameAt(2), field(QStringLiteral("02 第二个"), 38));
        // The memo shrinks from two pages to one, yet the old second page's bytes are expected to
        // stay as they were.
        splice(expected, slotAt(2), quint8(1));
        splice(expected, pageAt(2, 1), page({QStringLiteral("新的备忘")}, 1));
        const QString diff = differences(readFile(path), expected);
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

}  // namespace talvo

QTEST_MAIN(talvo::WindowRoadTest)
#include "WindowRoadTest.moc"
