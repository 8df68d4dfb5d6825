#include "ByteLimitedLineEdit.h"

#include <QEvent>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QValidator>

#include "InputLimit.h"
#include "QtText.h"

namespace talvo {
namespace {

// Hands the user's edits of one box to the form's rule and takes what it keeps.
class ByteLimitValidator final : public QValidator {
public:
    explicit ByteLimitValidator(ByteLimitedLineEdit* edit) : QValidator(edit), edit_(edit) {}

    State validate(QString& input, int& pos) const override {
        if (!edit_->inUserInput()) return Acceptable;
        const auto accepted = form::acceptInput(toU16(edit_->textBeforeEdit()), toU16(input),
                                                static_cast<std::size_t>(qMax(pos, 0)), edit_->maxBytes());
        if (!accepted) return Invalid;
        input = toQString(accepted->text);
        pos = static_cast<int>(accepted->caret);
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
    connect(this, &QLineEdit::textChanged, this, [this] {
        inUserInput_ = false;
        if (!settingFromCode_) emit userChanged();
    });
}

void ByteLimitedLineEdit::setTextFromCode(const QString& text) {
    QScopedValueRollback fromCode(settingFromCode_, true);
    setText(text);
}

bool ByteLimitedLineEdit::event(QEvent* event) {
    if (!isUserInput(event->type())) return QLineEdit::event(event);
    QScopedValueRollback inInput(inUserInput_, true);
    QScopedValueRollback before(textBeforeEdit_, text());
    return QLineEdit::event(event);
}

void ByteLimitedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    emit clicked(event->button());
}

}  // namespace talvo
