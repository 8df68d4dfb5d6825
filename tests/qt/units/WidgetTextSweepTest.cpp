// Every byte pair, as a field's bytes, shown in the boxes that show fields and read back from
// them, encodes to the same bytes: the boxes themselves change nothing of a decoded text.
#include <QtTest>

#include "ByteLimitedLineEdit.h"
#include "FieldCoding.h"
#include "FormControls.h"
#include "MemoEdit.h"
#include "QtCp936.h"

namespace talvo {

class WidgetTextSweepTest : public QObject {
    Q_OBJECT

private slots:
    void everyPairSurvivesTheBoxes() {
        ByteLimitedLineEdit nameBox(38);
        MemoEdit memo;
        form::Memo lines(memo, 40);
        long patterns = 0;
        QStringList failures;
        for (int pair = 0; pair < 0x10000; ++pair) {
            // A name field and a memo line with the pair in the middle and a lone byte at the end,
            // where a lead byte is cut off by the field's width.
            for (const int width : {38, 40}) {
                std::string field(static_cast<std::size_t>(width), 'A');
                field[static_cast<std::size_t>(width / 2)] = static_cast<char>(pair >> 8);
                field[static_cast<std::size_t>(width / 2 + 1)] = static_cast<char>(pair & 0xFF);
                field[static_cast<std::size_t>(width - 1)] = static_cast<char>(pair >> 8);
                const std::string bytes = decodeField(field);
                QString shown;
                if (width == 38) {
                    nameBox.setText(testing::decodeCp936(bytes));
                    shown = nameBox.text();
                } else {
                    lines.clear();
                    lines.addLine(cp936::decode(bytes));
                    shown = lines.lineCount() == 1 ? toQString(lines.line(0)) : QStringLiteral("<split>");
                }
                ++patterns;
                if (testing::encodeCp936(shown) != bytes && failures.size() < 10)
                    failures.append(QString::fromLatin1(QByteArray::fromStdString(field).toHex(' ')));
            }
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join(u'\n')));
        qInfo("figure: %ld field patterns shown in the boxes and read back unchanged", patterns);
    }
};

}  // namespace talvo

QTEST_MAIN(talvo::WidgetTextSweepTest)
#include "WidgetTextSweepTest.moc"
