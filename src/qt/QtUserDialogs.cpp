#include <QFileDialog>
#include <QMessageBox>

#include "Messages.h"
#include "QtText.h"
#include "UserDialogs.h"

namespace talvo {
namespace {

// Messages break their lines with carriage returns alone; a Qt label breaks at line feeds.
QString withLineFeeds(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

void showBox(QWidget* parent, QMessageBox::Icon icon, const QString& message) {
    QMessageBox box(icon, toQString(form::kApplicationTitle), withLineFeeds(message), QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace

void QtUserDialogs::information(const QString& message) {
    showBox(parent_, QMessageBox::NoIcon, message);
}

void QtUserDialogs::error(const QString& message) {
    showBox(parent_, QMessageBox::Critical, message);
}

QString QtUserDialogs::chooseFile(const QString& filter) {
    return QFileDialog::getOpenFileName(parent_, QString(), QString(), filter);
}

bool QtUserDialogs::question(const QString& message) {
    QMessageBox box(QMessageBox::NoIcon, toQString(form::kApplicationTitle), withLineFeeds(message),
                    QMessageBox::Yes | QMessageBox::No, parent_);
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

QString QtUserDialogs::chooseSaveFile(const QString& filter, const QString& proposed) {
    return QFileDialog::getSaveFileName(parent_, QString(), proposed, filter);
}

}  // namespace talvo
