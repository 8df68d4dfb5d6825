#pragma once
// Input as the user gives it to the window's boxes: keys, the clipboard (by keys and by the
// right-click menu), a drop, an input method and a click on a memo line; and the lines a memo box
// holds.

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include "MemoEdit.h"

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

// Puts the text on the clipboard and chooses Paste in the box's right-click menu. The menu is a
// popup: its Paste runs after the right click has been handled.
inline void menuPasteText(QWidget* widget, const QString& text) {
    QApplication::clipboard()->setText(text);
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(4, 4), widget->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(widget, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    // Qt's own entry, untranslated in the tests: "&Paste", a tab and the keys.
    for (QAction* action : menu->actions())
        if (action->text().startsWith(QLatin1String("&Paste"))) action->trigger();
    menu->close();
}

// Text dragged from another program over the box, to its end, and dropped there.
inline void dropText(QWidget* widget, const QString& text) {
    QMimeData data;
    data.setText(text);
    const QPoint at(widget->width() - 2, widget->height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &drop);
}

// An input method (as used for Chinese) handing over finished text in one go.
inline void commitText(QWidget* widget, const QString& text) {
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(widget, &event);
}

// Clicks the start of a memo line (from 0), scrolling it into view first as a user would.
inline void clickLine(MemoEdit* memo, int line) {
    memo->verticalScrollBar()->setValue(qMax(0, line - 2));
    const QTextCursor at(memo->document()->findBlockByNumber(line));
    const QRect rect = memo->cursorRect(at);
    QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center() + QPoint(2, 0));
}

// The lines of a memo box, as the window's commands count them: an empty last line is not one.
inline QStringList memoLines(const MemoEdit* memo) {
    QStringList lines = memo->toPlainText().split(u'\n');
    if (lines.back().isEmpty()) lines.removeLast();
    return lines;
}
template <typename Memo>
QStringList linesOf(const Memo& memo) { return memoLines(&*memo); }
template <typename Memo>
int lineCount(const Memo& memo) {
    const QTextDocument* document = memo->document();
    return document->blockCount() - (document->lastBlock().length() <= 1 ? 1 : 0);
}
template <typename Memo>
QString lineAt(const Memo& memo, int index) { return memo->document()->findBlockByNumber(index).text(); }

}  // namespace talvo::testing
