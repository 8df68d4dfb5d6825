#pragma once
// Qt's own texts (the buttons of the boxes, the file dialogs, the edit boxes' menus) in Chinese,
// as in the rest of the window, whatever language the desktop is set to.

class QCoreApplication;

namespace talvo {

// Installs Qt's Chinese translation of its standard dialogs and buttons (qtbase_zh_CN.qm, from
// Qt's translations folder) into `app`, and makes Chinese the default locale, for the dialogs'
// dates and sizes. False when the translation is not installed: Qt's texts then stay English,
// but the program's own boxes still name their buttons in Chinese.
bool useChineseQtTexts(QCoreApplication& app);

}  // namespace talvo
