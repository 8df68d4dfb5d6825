#include "ByteLimitedLineEdit.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QValidator>

#include "Cp936.h"

namespace talvo {
namespace {

qsizetype firstLineBreak(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == u'\n' || text[i] == u'\r') return i;
    return -1;
}

// Checks the user's edits of one box. An edit that would pass the limit keeps as much of the
// inserted text as fits, like an edit box with a length limit; a pasted text is taken up to its
// first line break, as a single-line box does; an edit that adds a character code page 936
// cannot hold is refused whole.
class ByteLimitValidator final : public QValidator {
public:
    explicit ByteLimitValidator(ByteLimitedLineEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        if (!edit_->inUserInput()) return Acceptable;
        if (cp936::firstUnencodable(input) >= 0) return Invalid;
        const QString& before = edit_->textBeforeEdit();
        const int limit = qMax(edit_->maxBytes(), cp936::byteLength(before));
        if (firstLineBreak(input) < 0 && cp936::byteLength(input) <= limit) return Acceptable;

        // The inserted text lies between what the edit left unchanged at both ends. It ends at the
        // caret, so the text after the caret is the unchanged end; matching characters alone could
        // take the end of the inserted text for it (pasting "bXb" before "b").
        qsizetype tail = input.size() - pos;
        if (tail < 0 || tail > before.size() || QStringView(before).right(tail) != QStringView(input).right(tail)) {
            tail = 0;
            while (tail < before.size() && tail < input.size() &&
                   before[before.size() - 1 - tail] == input[input.size() - 1 - tail])
                ++tail;
        }
        qsizetype head = 0;
        while (head < before.size() - tail && head < input.size() - tail && before[head] == input[head]) ++head;
        QString inserted = input.mid(head, input.size() - head - tail);
        if (const qsizetype lineBreak = firstLineBreak(inserted); lineBreak >= 0) inserted.truncate(lineBreak);
        const int kept = cp936::byteLength(input) - cp936::byteLength(input.mid(head, input.size() - head - tail));
        while (!inserted.isEmpty() && kept + cp936::byteLength(inserted) > limit) inserted.chop(1);
        if (inserted.isEmpty()) return Invalid;
        input = input.left(head) + inserted + input.right(tail);
        pos = static_cast<int>(head + inserted.size());
        return Acceptable;
    }

private:
    ByteLimitedLineEdit* edit_;
};

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::InputMethod:
    case QEvent::Drop:
    case QEvent::MouseButtonRelease:  // a middle-click paste
    case QEvent::ContextMenu:         // the menu's Paste runs inside the event
        return true;
    default:
        return false;
    }
}

}  // namespace

ByteLimitedLineEdit::ByteLimitedLineEdit(int maxBytes, QWidget* parent)
    : QLineEdit(parent), maxBytes_(maxBytes) {
    setValidator(new ByteLimitValidator(this));
    // Once the edit is accepted, its change handlers run; a text they set is code's, not the user's.
    connect(this, &QLineEdit::textChanged, this, [this] { inUserInput_ = false; });
}

bool ByteLimitedLineEdit::event(QEvent* event) {
    if (!isUserInput(event->type())) return QLineEdit::event(event);
    QScopedValueRollback inInput(inUserInput_, true);
    QScopedValueRollback before(textBeforeEdit_, text());
    return QLineEdit::event(event);
}

void ByteLimitedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    emit clicked();
}

}  // namespace talvo
