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
        if (edit_->settingText() || input == edit_->textBeforeEdit()) return Acceptable;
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

}  // namespace

ByteLimitedLineEdit::ByteLimitedLineEdit(int maxBytes, QWidget* parent)
    : QLineEdit(parent), maxBytes_(maxBytes) {
    setValidator(new ByteLimitValidator(this));
    // Connected first: the text is taken before the change handlers run and set texts of their own.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        accepted_ = text;
        if (!settingFromCode_) emit userChanged();
    });
}

void ByteLimitedLineEdit::setTextFromCode(const QString& text) {
    QScopedValueRollback fromCode(settingFromCode_, true);
    setText(text);
}

void ByteLimitedLineEdit::setText(const QString& text) {
    QScopedValueRollback whole(settingText_, true);
    QLineEdit::setText(text);
}

void ByteLimitedLineEdit::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    emit clicked(event->button());
}

}  // namespace talvo
