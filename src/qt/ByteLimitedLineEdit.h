#pragma once
// A single-line box whose user input is checked by the form's rule (form/InputLimit.h): its limit
// counts code page 936 bytes and applies to what the user types, pastes or drops only, and
// characters code page 936 cannot hold are refused. QLineEdit's own maxLength counts UTF-16 units
// and cuts on setText, so it is not used. Every change not made through setText is the user's,
// whatever way it came (keys, the context menu, the middle button, an input method, a drop), and
// passes the rule before it is taken. Texts set from code are announced by no signal: the form
// runs the change handler itself.

#include <QLineEdit>

namespace talvo {

class ByteLimitedLineEdit : public QLineEdit {
    Q_OBJECT

public:
    ByteLimitedLineEdit(int maxBytes, QWidget* parent = nullptr);

    int maxBytes() const { return maxBytes_; }
    // The text before the change now being checked: the last one set or accepted.
    const QString& textBeforeEdit() const { return accepted_; }
    // Shows a text set from code: never cut, and not announced as userChanged.
    void setTextFromCode(const QString& text);
    // Hides QLineEdit::setText: a text set through the box is never cut (it is announced as a
    // change, as QLineEdit does, unless set from code).
    void setText(const QString& text);
    // True while a text set from code goes in (its textChanged is not the user's).
    bool settingFromCode() const { return settingFromCode_; }
    // True while a text set through setText goes in: the byte rule is not the judge of it.
    bool settingText() const { return settingText_; }

signals:
    // The user's input changed the text.
    void userChanged();
    void clicked(Qt::MouseButton button);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int maxBytes_;
    bool settingFromCode_ = false;
    bool settingText_ = false;
    QString accepted_;
};

}  // namespace talvo
