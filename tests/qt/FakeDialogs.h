#pragma once
// Stands in for the window's message boxes and file-open dialog: records every box shown and
// answers the file dialog from a queue (an empty answer is a cancel).

#include <QQueue>
#include <QString>
#include <QStringList>

#include "UserDialogs.h"

namespace talvo::testing {

class FakeDialogs final : public UserDialogs {
public:
    struct Box {
        bool isError;
        QString text;
    };

    void information(const QString& message) override { boxes.append({false, message}); }
    void error(const QString& message) override { boxes.append({true, message}); }
    QString chooseFile(const QString& filter) override {
        filters.append(filter);
        return answers.isEmpty() ? QString() : answers.dequeue();
    }

    QStringList informationTexts() const { return textsOf(boxes, false); }
    QStringList errorTexts() const { return textsOf(boxes, true); }
    // Takes every box shown so far, so that the next step's boxes can be checked alone.
    QList<Box> take() { return std::exchange(boxes, {}); }

    // The texts of the error boxes among `shown`, or of the information boxes.
    static QStringList textsOf(const QList<Box>& shown, bool errors) {
        QStringList out;
        for (const Box& box : shown)
            if (box.isError == errors) out.append(box.text);
        return out;
    }

    QList<Box> boxes;
    QQueue<QString> answers;
    QStringList filters;
};

}  // namespace talvo::testing
