// Start-up: the application, its title, the one window, the event loop.
#include <QApplication>

#include "AppLook.h"
#include "Messages.h"
#include "QtChinese.h"
#include "QtForm1.h"
#include "QtText.h"
#include "UserDialogs.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    talvo::useChineseQtTexts(app);
    QApplication::setApplicationName(talvo::toQString(talvo::form::kApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("io.github.talvo.ConfigTool"));
    QApplication::setWindowIcon(talvo::appIcon());
    talvo::QtUserDialogs dialogs;
    talvo::QtForm1 form(dialogs);
    dialogs.setParent(&form);
    form.show();
    return app.exec();
}
