#include "MemoEdit.h"

#include <QScopedValueRollback>
#include <QTextBlock>
#include <QTextCursor>

#include <vector>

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
        const int from = document()->findBlock(editStart_).position();
        editStart_ = editEnd_ = -1;
        tidyLines(from, end);
    }
    emit changed();
}

void MemoEdit::tidyLines(int from, int editEnd) {
    // The text of the edited lines in one piece: index i is document position from + i, and a
    // line boundary shows as U+2029. One pass finds the lines with something to do, which after
    // nearly every edit are none or one.
    const QTextBlock lastBlock = document()->findBlock(editEnd);
    const QString raw = document()->toRawText();  // copied once, fragment by fragment
    const QStringView text = QStringView(raw).mid(from, lastBlock.position() + lastBlock.length() - 1 - from);
    const auto dropped = [&](qsizetype i) { return from + i < editEnd && cp936::encodedLength(text[i]) == 0; };

    struct Line {
        qsizetype start, end;  // in `text`
        bool tooLong;
    };
    std::vector<Line> toTidy;
    qsizetype start = 0;
    int bytes = 0;
    bool drops = false;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == QChar::ParagraphSeparator) {
            if (drops || bytes > lineWidth_) toTidy.push_back({start, i, bytes > lineWidth_});
            start = i + 1;
            bytes = 0;
            drops = false;
        } else if (dropped(i)) {
            drops = true;
        } else {
            bytes += cp936::encodedLength(text[i]);
        }
    }

    // From the last line back, and inside a line from its end, so that the positions still to
    // work on stay where they are.
    QTextCursor cursor(document());
    cursor.joinPreviousEditBlock();
    for (auto line = toTidy.rbegin(); line != toTidy.rend(); ++line) {
        QString kept;
        for (qsizetype i = line->start; i < line->end; ++i)
            if (!dropped(i)) kept += text[i];
        for (qsizetype i = line->end - 1; i >= line->start; --i) {
            if (!dropped(i)) continue;
            cursor.setPosition(from + static_cast<int>(i));
            cursor.setPosition(from + static_cast<int>(i) + 1, QTextCursor::KeepAnchor);
            cursor.removeSelectedText();
        }
        if (!line->tooLong) continue;
        const QStringList pieces = wrapLine(kept, lineWidth_);
        int position = from + static_cast<int>(line->start);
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
