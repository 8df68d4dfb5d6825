// Start-up until the window is shown, then exit: the program's own start (as in Project1.cpp)
// with processEvents in place of the event loop. Timed by bench/run-benchmarks.sh.
#include <QApplication>

#include "AppLook.h"
#include "Messages.h"
#include "QtText.h"
#include "QtForm1.h"
#include "UserDialogs.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(talvo::toQString(talvo::form::kApplicationTitle));
    QApplication::setDesktopFileName(QStringLiteral("io.github.talvo.ConfigTool"));
    QApplication::setWindowIcon(talvo::appIcon());
    talvo::QtUserDialogs dialogs;
    talvo::QtForm1 form(dialogs);
    dialogs.setParent(&form);
    form.show();
    QApplication::processEvents();
    return 0;
}
