#pragma once
// A single-line box whose length limit counts code page 936 bytes and applies to what the user
// types, pastes or drops only: a text set from code is never cut. Characters that code page 936
// cannot hold are refused at input. QLineEdit's own maxLength counts UTF-16 units and cuts on
// setText, so it is not used.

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

signals:
    void clicked();

protected:
    bool event(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int maxBytes_;
    bool inUserInput_ = false;
    QString textBeforeEdit_;
};

}  // namespace talvo
