// The window's whole road, once: choose a plug-in, load a project, then write every group. Run
// plainly and under valgrind, which must find no error on the way.
#include <QTemporaryDir>
#include <QtTest>

#include "ByteLimitedLineEdit.h"
#include "Cp936.h"
#include "FakeDialogs.h"
#include "FieldCoding.h"
#include "MemoEdit.h"
#include "PluginImage.h"
#include "PluginLayout.h"
#include "Unit1.h"

#include <QPushButton>

namespace talvo {
namespace {

Bytes gbk(const char* utf8) { return cp936::encode(QString::fromUtf8(utf8)).value(); }

Bytes readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

}  // namespace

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

        testing::FakeDialogs dialogs;
        TForm1 form(dialogs);
        form.show();
        dialogs.answers.enqueue(path);
        QTest::mouseClick(form.filebut, Qt::LeftButton);
        QCOMPARE(form.gameNameTxt->text(), QString::fromUtf8("01 第一个项目") + QString(38 - 13, u' '));
        QCOMPARE(form.NRtxt->lineCount(), 4);

        form.djhtxt->setText(QStringLiteral("2"));
        QCOMPARE(form.NRtxt->line(4), QString::fromUtf8("第五行") + QString(34, u' '));

        form.ntrusrtxt->setText(QStringLiteral("New Suffix"));
        QTest::mouseClick(form.usrbut, Qt::LeftButton);
        form.titleTxt->setText(QString::fromUtf8("新标题"));
        form.gameNumTxt->setText(QStringLiteral("5"));
        QTest::mouseClick(form.listNumbut, Qt::LeftButton);
        form.gameNameTxt->setText(QString::fromUtf8("02 第二个"));
        QTest::mouseClick(form.xiangmuBut, Qt::LeftButton);
        form.NRtxt->clearLines();
        form.NRtxt->addLine(QString::fromUtf8("新的备忘"));
        QTest::mouseClick(form.memoBut, Qt::LeftButton);

        QVERIFY2(dialogs.errorTexts().isEmpty(), qPrintable(dialogs.errorTexts().join(u'\n')));
        QCOMPARE(dialogs.informationTexts().count(QStringLiteral("写入此项目数据完成！")), 4);

        Bytes expected = original;
        const auto put = [&](Offset offset, const Bytes& bytes) { expected.replace(offset, bytes.size(), bytes); };
        put(kMenuSuffixOffset, padToWidth("New Suffix", kMenuSuffixWidth));
        put(kMenuTitleOffset, padToWidth(gbk("新标题"), kMenuTitleWidth));
        put(kProjectCountOffset, "\x05");
        put(nameOffset(2), padToWidth(gbk("02 第二个"), kNameWidth));
        put(pageCountSlotOffset(2), "\x01");
        put(pageOffset(2, 1), padToWidth(gbk("新的备忘"), kPageWidth));
        QVERIFY(readFile(path) == expected);
    }
};

}  // namespace talvo

QTEST_MAIN(talvo::WindowRoadTest)
#include "WindowRoadTest.moc"
