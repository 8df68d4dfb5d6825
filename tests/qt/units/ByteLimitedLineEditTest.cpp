// The single-line boxes whose limit counts code page 936 bytes: the limit holds for what the user
// types, pastes or commits through an input method, never for a text set from code.
#include <QtTest>

#include <functional>
#include <memory>

#include "ByteLimitedLineEdit.h"
#include "UserInput.h"

using talvo::ByteLimitedLineEdit;
using namespace talvo::testing;

using EditAction = std::function<void(ByteLimitedLineEdit&)>;
Q_DECLARE_METATYPE(EditAction)

namespace {

EditAction type(const QString& text) {
    return [text](ByteLimitedLineEdit& e) { typeText(&e, text); };
}
EditAction paste(const QString& text) {
    return [text](ByteLimitedLineEdit& e) { pasteText(&e, text); };
}
EditAction menuPaste(const QString& text) {
    return [text](ByteLimitedLineEdit& e) { menuPasteText(&e, text); };
}
EditAction drop(const QString& text) {
    return [text](ByteLimitedLineEdit& e) { dropText(&e, text); };
}
EditAction commit(const QString& text) {
    return [text](ByteLimitedLineEdit& e) { commitText(&e, text); };
}
EditAction press(Qt::Key key) {
    return [key](ByteLimitedLineEdit& e) { QTest::keyClick(&e, key); };
}
EditAction select(int start, int length) {
    return [start, length](ByteLimitedLineEdit& e) { e.setSelection(start, length); };
}
EditAction caretAt(int position) {
    return [position](ByteLimitedLineEdit& e) { e.setCursorPosition(position); };
}
EditAction then(const QList<EditAction>& steps) {
    return [steps](ByteLimitedLineEdit& e) {
        for (const EditAction& step : steps) step(e);
    };
}

}  // namespace

class ByteLimitedLineEditTest : public QObject {
    Q_OBJECT
private slots:
    void userInput_data();
    void userInput();
    void textFromCodeIsNeverCut_data();
    void textFromCodeIsNeverCut();
    void handlerTextDuringTypingIsNotCut();
    void clickIsReported();

private:
    std::unique_ptr<ByteLimitedLineEdit> makeEdit(int maxBytes, const QString& text);
};

std::unique_ptr<ByteLimitedLineEdit> ByteLimitedLineEditTest::makeEdit(int maxBytes, const QString& text) {
    auto edit = std::make_unique<ByteLimitedLineEdit>(maxBytes);
    edit->resize(240, 24);
    edit->setText(text);
    edit->show();
    if (!QTest::qWaitForWindowExposed(edit.get())) return nullptr;
    edit->setFocus();
    return edit;
}

void ByteLimitedLineEditTest::userInput_data() {
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("initial");  // set from code, caret at the end
    QTest::addColumn<EditAction>("action");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("changes");

    // Typing, one key at a time.
    QTest::newRow("type within the limit") << 28 << "" << type("Cheat HotKey List") << "Cheat HotKey List" << 17;
    QTest::newRow("type past the limit") << 2 << "" << type("123") << "12" << 2;
    QTest::newRow("type into a full box") << 2 << "47" << type("1") << "47" << 0;
    QTest::newRow("type into the middle of a full box")
        << 3 << "abc" << then({caretAt(1), type("X")}) << "abc" << 0;
    QTest::newRow("one Chinese fills two bytes") << 2 << "" << type(QStringLiteral("中文")) << QStringLiteral("中") << 1;
    QTest::newRow("no ASCII after a Chinese in two bytes") << 2 << "" << type(QStringLiteral("中a")) << QStringLiteral("中") << 1;
    QTest::newRow("no Chinese in the last byte") << 2 << "" << type(QStringLiteral("a中b")) << "ab" << 2;
    QTest::newRow("Chinese counted in a longer box")
        << 26 << QStringLiteral("金手指热键列表") << type(QStringLiteral("金手指热键列表")) << QStringLiteral("金手指热键列表金手指热键列")
        << 6;
    QTest::newRow("type an emoji") << 10 << "ab" << type(QStringLiteral("😀c")) << "abc" << 1;
    QTest::newRow("type Thai") << 10 << "ab" << type(QStringLiteral("\u0E01c")) << "abc" << 1;
    QTest::newRow("type after deleting") << 2 << "47" << then({press(Qt::Key_Backspace), type("5")}) << "45" << 2;
    QTest::newRow("replace a selection in a full box")
        << 2 << "47" << then({select(0, 2), type("9")}) << "9" << 1;

    // An input method hands over several characters at once: as many as fit are kept.
    QTest::newRow("commit Chinese") << 5 << "" << commit(QStringLiteral("最大金币")) << QStringLiteral("最大") << 1;
    QTest::newRow("commit with an emoji") << 10 << "" << commit(QStringLiteral("中😀")) << "" << 0;

    // Pasting keeps as much of the pasted text as fits, cut between whole characters.
    QTest::newRow("paste within the limit") << 5 << "ab" << paste("cde") << "abcde" << 1;
    QTest::newRow("paste past the limit") << 5 << "" << paste("abcdefgh") << "abcde" << 1;
    QTest::newRow("paste Chinese past the limit") << 5 << "" << paste(QStringLiteral("中文字")) << QStringLiteral("中文") << 1;
    QTest::newRow("paste into the middle") << 6 << "abcd" << then({caretAt(2), paste("XYZW")}) << "abXYcd" << 1;
    QTest::newRow("paste that starts like the text after the caret")
        << 3 << "ab" << then({caretAt(1), paste("bXb")}) << "abb" << 1;
    QTest::newRow("paste that ends like the text before the caret")
        << 3 << "ab" << paste("Xab") << "abX" << 1;
    QTest::newRow("paste over a selection")
        << 4 << "abc" << then({select(1, 1), paste("bXY")}) << "abXc" << 1;
    QTest::newRow("paste over all") << 2 << "47" << then({select(0, 2), paste("123")}) << "12" << 1;
    QTest::newRow("paste into a full box") << 2 << "47" << paste("1") << "47" << 0;
    QTest::newRow("paste with an emoji") << 10 << "" << paste(QStringLiteral("ab😀")) << "" << 0;
    // A single-line box takes a pasted text up to its first line break.
    QTest::newRow("paste of several lines") << 10 << "ab" << paste("cd\nef") << "abcd" << 1;
    QTest::newRow("paste of Windows lines") << 10 << "" << then({paste("cd\r\nef")}) << "cd" << 1;
    QTest::newRow("paste starting with a line break") << 10 << "ab" << paste("\nef") << "ab" << 0;
    // The right-click menu's Paste, which runs after the right click was handled, and a drop.
    QTest::newRow("menu paste past the limit") << 28 << "" << menuPaste(QString(40, u'C')) << QString(28, u'C') << 1;
    QTest::newRow("menu paste of Korean") << 26 << "ab" << menuPaste(QStringLiteral("한글")) << "ab" << 0;
    QTest::newRow("menu paste of lone CR lines") << 10 << "" << menuPaste("cd\ref") << "cd" << 1;
    QTest::newRow("drop past the limit") << 5 << "ab" << drop("cdefgh") << "abcde" << 1;
    QTest::newRow("drop of Korean") << 26 << "ab" << drop(QStringLiteral("한")) << "ab" << 0;
    QTest::newRow("drop of several lines") << 10 << "ab" << drop("cd\r\nef") << "abcd" << 1;
    // Taking back a change is one too; the text set from code is the one it goes back to.
    QTest::newRow("undo after typing") << 5 << "ab" << then({type("c"), [](ByteLimitedLineEdit& e) { e.undo(); }})
                                       << "ab" << 2;

    // A text set from code may be longer than the limit: the user can still shorten it, but not
    // lengthen it.
    QTest::newRow("Backspace in an over-long box")
        << 2 << "Cheat HotKey List" << press(Qt::Key_Backspace) << "Cheat HotKey Lis" << 1;
    QTest::newRow("Delete in an over-long box")
        << 2 << "Cheat" << then({press(Qt::Key_Home), press(Qt::Key_Delete)}) << "heat" << 1;
    QTest::newRow("type into an over-long box") << 2 << "Cheat" << type("s") << "Cheat" << 0;
    QTest::newRow("paste into an over-long box") << 2 << "Cheat" << paste("s") << "Cheat" << 0;
    QTest::newRow("type after shortening an over-long box")
        << 2 << "Cheat"
        << then({press(Qt::Key_Backspace), type("s"), press(Qt::Key_Backspace), press(Qt::Key_Backspace),
                 press(Qt::Key_Backspace), type("xy")})
        << "Cx" << 5;
}

void ByteLimitedLineEditTest::userInput() {
    QFETCH(int, maxBytes);
    QFETCH(QString, initial);
    QFETCH(EditAction, action);
    QFETCH(QString, result);
    QFETCH(int, changes);
    const auto edit = makeEdit(maxBytes, initial);
    QVERIFY(edit);

    QSignalSpy changed(edit.get(), &QLineEdit::textChanged);
    action(*edit);
    QCOMPARE(edit->text(), result);
    QCOMPARE(changed.size(), changes);
    if (changes > 0) QCOMPARE(changed.last().at(0).toString(), result);
}

void ByteLimitedLineEditTest::textFromCodeIsNeverCut_data() {
    QTest::addColumn<int>("maxBytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ASCII") << 2 << "Cheat HotKey List";
    QTest::newRow("Chinese") << 26 << QStringLiteral("金手指热键列表金手指热键列表金手指");
    QTest::newRow("a byte over") << 38 << QStringLiteral("01 怪物猎人4G日版   JAP 0011D7") + "xxxxxxxx";
}

// A text set from code is kept whole and is one change; setting the same text again is none.
void ByteLimitedLineEditTest::textFromCodeIsNeverCut() {
    QFETCH(int, maxBytes);
    QFETCH(QString, text);
    const auto edit = makeEdit(maxBytes, QString());
    QVERIFY(edit);

    QSignalSpy changed(edit.get(), &QLineEdit::textChanged);
    edit->setText(text);
    QCOMPARE(edit->text(), text);
    QCOMPARE(changed.size(), 1);
    edit->setText(text);
    QCOMPARE(changed.size(), 1);
}

// A change handler run by the user's typing sets a longer text (like a box that corrects the
// number typed): that text is code's and is kept whole, and the box's limit holds again after.
void ByteLimitedLineEditTest::handlerTextDuringTypingIsNotCut() {
    const auto edit = makeEdit(2, QString());
    QVERIFY(edit);
    connect(edit.get(), &QLineEdit::textChanged, this, [&](const QString& text) {
        if (text == "50") edit->setText("at most 47");
    });
    typeText(edit.get(), "50");
    QCOMPARE(edit->text(), "at most 47");
    typeText(edit.get(), "1");
    QCOMPARE(edit->text(), "at most 47");
}

void ByteLimitedLineEditTest::clickIsReported() {
    const auto edit = makeEdit(2, "12");
    QVERIFY(edit);
    QSignalSpy clicked(edit.get(), &ByteLimitedLineEdit::clicked);
    QTest::mousePress(edit.get(), Qt::LeftButton, {}, QPoint(5, 10));
    QCOMPARE(clicked.size(), 0);
    QTest::mouseRelease(edit.get(), Qt::LeftButton, {}, QPoint(5, 10));
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(edit->text(), "12");
}

QTEST_MAIN(ByteLimitedLineEditTest)
#include "ByteLimitedLineEditTest.moc"
