#pragma once
// A single-line box whose user input is checked by the form's rule (form/InputLimit.h): its limit
// counts code page 936 bytes and applies to what the user types, pastes or drops only, and
// characters code page 936 cannot hold are refused. QLineEdit's own maxLength counts UTF-16 units
// and cuts on setText, so it is not used. Texts set from code are announced by no signal: the
// form runs the change handler itself.

#include <QLineEdit>

namespace talvo {

class ByteLimitedLineEdit : public QLineEdit {
    Q_OBJECT

public:
    ByteLimitedLineEdit(int maxBytes, QWidget* parent = nullptr);

    int maxBytes() const { return maxBytes_; }
    // True while the box is handling the user's own input (a key, a drop, a paste).
    bool inUserInput() const { return inUserInput_; }
    // The text before the edit now being checked.
    const QString& textBeforeEdit() const { return textBeforeEdit_; }
    // Shows a text set from code: never cut, and not announced as userChanged.
    void setTextFromCode(const QString& text);
    // True while a text set from code goes in (its textChanged is not the user's).
    bool settingFromCode() const { return settingFromCode_; }

signals:
    // The user's input changed the text.
    void userChanged();
    void clicked(Qt::MouseButton button);

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int maxBytes_;
    bool inUserInput_ = false;
    bool settingFromCode_ = false;
    QString textBeforeEdit_;
};

}  // namespace talvo
