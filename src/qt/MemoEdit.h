#pragma once
// A multi-line box whose lines are the memo's lines (see MemoLines.h) and whose change signal
// follows the rules the window's handlers rely on:
//   - a user's edit (typing, pasting, cutting, undoing) is one change; before it is announced,
//     characters that code page 936 cannot hold are taken out again and lines longer than the
//     line width are wrapped into real lines, so the document's blocks are exactly the lines;
//   - adding or deleting one line from code is one change, announced before the call returns;
//   - clearing from code is no change.
// Qt's own textChanged fires on every document edit, including our own; it is only listened to
// while no edit of ours is under way.

#include <QPlainTextEdit>
#include <QStringList>

namespace talvo {

class MemoEdit : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit MemoEdit(int lineWidthBytes, QWidget* parent = nullptr);

    // Lines as counted by the handlers: an empty last line is not counted.
    int lineCount() const;
    QString line(int index) const;
    // The line holding the end of the selection, from 0.
    int caretLine() const;

    // Appends the text followed by a line break (wrapped if it is too long): one change.
    void addLine(const QString& text);
    // Appends each text as addLine does, all in one edit: one change (none for no texts). Many
    // lines go in far faster this way: the box lays out only what it shows, not every line added.
    void addLines(const QStringList& texts);
    // Removes line `index` with the line break that ends it: one change. The last line has none, so
    // the break before it stays and the memo then ends with an empty (uncounted) line, as it does
    // after keepFirstLines. An index past the counted lines changes nothing.
    void deleteLine(int index);
    // Removes every line from `count` on at once: one change.
    void keepFirstLines(int count);
    // Empties the box: no change.
    void clearLines();

signals:
    void changed();
    void clicked();
    void keyReleased();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void noteEditedRange(int position, int removed, int added);
    void userEdited();
    // Takes out the characters code page 936 cannot hold from [from, editEnd) and wraps every
    // line from `from`'s to `editEnd`'s that is longer than the line width.
    void tidyLines(int from, int editEnd);

    int lineWidth_;
    bool editingFromCode_ = false;
    int editStart_ = -1;  // the span touched by the user's edit, while one is reported
    int editEnd_ = -1;
};

}  // namespace talvo
