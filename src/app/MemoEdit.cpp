#include "MemoEdit.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>

#include "Cp936.h"
#include "MemoLines.h"

namespace talvo {

MemoEdit::MemoEdit(int lineWidthBytes, QWidget* parent)
    : QPlainTextEdit(parent), lineWidth_(lineWidthBytes) {
    setLineWrapMode(QPlainTextEdit::NoWrap);  // lines are wrapped by bytes, not by pixels
    connect(document(), &QTextDocument::contentsChange, this, &MemoEdit::noteEditedRange);
    connect(this, &QPlainTextEdit::textChanged, this, &MemoEdit::userEdited);
}

int MemoEdit::lineCount() const {
    const int blocks = document()->blockCount();
    return document()->lastBlock().length() <= 1 ? blocks - 1 : blocks;
}

QString MemoEdit::line(int index) const { return document()->findBlockByNumber(index).text(); }

int MemoEdit::caretLine() const {
    return document()->findBlock(textCursor().selectionEnd()).blockNumber();
}

void MemoEdit::addLine(const QString& text) { addLines({text}); }

void MemoEdit::addLines(const QStringList& texts) {
    if (texts.isEmpty()) return;
    {
        QScopedValueRollback guard(editingFromCode_, true);
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        QString added = document()->lastBlock().length() <= 1 ? QString() : QStringLiteral("\n");
        for (const QString& text : texts) added += wrapLine(text, lineWidth_).join(u'\n') + u'\n';
        cursor.insertText(added);
    }
    emit changed();
}

void MemoEdit::deleteLine(int index) {
    if (index < 0 || index >= lineCount()) return;
    const QTextBlock block = document()->findBlockByNumber(index);
    {
        QScopedValueRollback guard(editingFromCode_, true);
        QTextCursor cursor(document());
        // The last line has no break of its own: only its text goes, and the break before it stays.
        cursor.setPosition(block.position());
        cursor.setPosition(block.next().isValid() ? block.next().position() : block.position() + block.length() - 1,
                           QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    emit changed();
}

void MemoEdit::keepFirstLines(int count) {
    const QTextBlock first = document()->findBlockByNumber(count);
    if (!first.isValid()) return;
    {
        QScopedValueRollback guard(editingFromCode_, true);
        QTextCursor cursor(document());
        cursor.setPosition(first.position());
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    emit changed();
}

void MemoEdit::clearLines() {
    QScopedValueRollback guard(editingFromCode_, true);
    clear();
}

void MemoEdit::mouseReleaseEvent(QMouseEvent* event) {
    QPlainTextEdit::mouseReleaseEvent(event);
    emit clicked();
}

void MemoEdit::keyReleaseEvent(QKeyEvent* event) {
    QPlainTextEdit::keyReleaseEvent(event);
    emit keyReleased();
}

void MemoEdit::noteEditedRange(int position, int /*removed*/, int added) {
    if (editingFromCode_) return;
    editStart_ = editStart_ < 0 ? position : qMin(editStart_, position);
    editEnd_ = qMax(editEnd_, position + added);
}

void MemoEdit::userEdited() {
    if (editingFromCode_ || editStart_ < 0) return;
    {
        QScopedValueRollback guard(editingFromCode_, true);
        const int end = qMin(editEnd_, document()->characterCount() - 1);
        const int firstBlock = document()->findBlock(editStart_).blockNumber();
        const int lastBlock = document()->findBlock(end).blockNumber();
        editStart_ = editEnd_ = -1;
        dropUnencodable(document()->findBlockByNumber(firstBlock).position(), end);
        wrapLines(firstBlock, lastBlock);
    }
    emit changed();
}

void MemoEdit::dropUnencodable(int from, int to) {
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    // From the last block back, and inside a block from its end, so that the positions still to
    // look at stay where they are; a block that is all encodable (nearly every one) is passed whole.
    for (QTextBlock block = document()->findBlock(qMax(0, to - 1));
         block.isValid() && block.position() + block.length() > from; block = block.previous()) {
        const QString text = block.text();
        if (cp936::firstUnencodable(text) < 0) continue;
        for (qsizetype i = text.size() - 1; i >= 0; --i) {
            const int position = block.position() + static_cast<int>(i);
            if (position < from || position >= to || cp936::encodedLength(text[i]) > 0) continue;
            cursor.setPosition(position);
            cursor.setPosition(position + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
    }
    cursor.endEditBlock();
}

void MemoEdit::wrapLines(int fromBlock, int toBlock) {
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    // From the last block back, so that the numbers of the blocks still to do stay valid.
    for (int number = qMin(toBlock, document()->blockCount() - 1); number >= fromBlock; --number) {
        const QTextBlock block = document()->findBlockByNumber(number);
        const QStringList pieces = wrapLine(block.text(), lineWidth_);
        int position = block.position();
        for (qsizetype i = 0; i + 1 < pieces.size(); ++i) {
            position += static_cast<int>(pieces[i].size());
            cursor.setPosition(position);
            cursor.insertBlock();
            ++position;
        }
    }
    cursor.endEditBlock();
}

}  // namespace talvo
