#pragma once
// Input as the user gives it to the window's boxes: keys, the clipboard and an input method.

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QTest>

namespace talvo::testing {

// Types the text one key per character. ASCII goes through its own key; any other character
// (Chinese, an emoji as its surrogate pair, ...) comes as the text of a key Qt has no code for, the
// way a keyboard layout delivers it. A line break is the Enter key.
inline void typeText(QWidget* widget, const QString& text) {
    for (qsizetype i = 0; i < text.size();) {
        const QChar c = text[i];
        const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        if (c == u'\n')
            QTest::keyClick(widget, Qt::Key_Return);
        else if (c.unicode() >= 0x20 && c.unicode() < 0x7F)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, text.mid(i, units), Qt::NoModifier);
        i += units;
    }
}

// Puts the text on the clipboard and pastes it with the platform's paste keys.
inline void pasteText(QWidget* widget, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keySequence(widget, QKeySequence::Paste);
}

// An input method (as used for Chinese) handing over finished text in one go.
inline void commitText(QWidget* widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

}  // namespace talvo::testing
