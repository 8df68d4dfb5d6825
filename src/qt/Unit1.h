#pragma once
// The one window of the program and the commands behind its controls. Every command reads the
// boxes it needs when it runs, calls the plug-in file operations and puts what they return into
// boxes; the boxes and PluginPath are the only state.

#include <QMainWindow>

#include "FileApi.h"
#include "PluginFile.h"

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QMenuBar;

namespace talvo {

class ByteLimitedLineEdit;
class MemoEdit;
class PendingLines;
class UserDialogs;

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit TForm1(UserDialogs& dialogs, FileApi& fileApi = systemFileApi(), QWidget* parent = nullptr);

    const QString& pluginPath() const { return PluginPath; }

    // Controls, named as everywhere else in the program (also their object names).
    QGroupBox* GroupBox3;
    QLineEdit* filetxt;
    QPushButton* filebut;
    QGroupBox* GroupBox4;
    MemoEdit* xiangmuTxt;
    QGroupBox* Main1;
    ByteLimitedLineEdit* ntrusrtxt;
    QLabel* Label4;
    QLabel* Label1;
    QLabel* Label2;
    QPushButton* usrbut;
    QPushButton* usrclear;
    QGroupBox* GroupBox2;
    QLabel* Label9;
    ByteLimitedLineEdit* titleTxt;
    QPushButton* shuaxinMainBut;
    QLabel* Label8;
    ByteLimitedLineEdit* gameNumTxt;
    QPushButton* listNumbut;
    QGroupBox* GroupBox1;
    QLabel* Label5;
    ByteLimitedLineEdit* djhtxt;
    QLabel* Label6;
    QLabel* Label7;
    ByteLimitedLineEdit* gameNameTxt;
    QPushButton* xiangmuBut;
    QLabel* xianshi;
    MemoEdit* NRtxt;
    QLabel* Label3;
    QPushButton* memoBut;
    QPushButton* memoCleanBut;
    QStatusBar* StatusBar1;
    QMenuBar* MainMenu1;

    // Handlers, named after control and event.
    void filebutClick();
    void shuaxinMainButClick();
    void xiangmuTxtClick();
    void djhtxtClick();
    void djhtxtChange();
    void usrbutClick();
    void usrclearClick();
    void listNumbutClick();
    void xiangmuButClick();
    void memoButClick();
    void memoCleanButClick();
    void NRtxtChange();
    void NRtxtKeyUp();
    void NRtxtClick();
    void gameNumTxtChange();
    void gameNumTxtClick();
    void aboutClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateWidgets();
    void CreateMenu();
    void ConnectWidgets();
    void SetTabOrder();

    // Runs a handler's steps; a failure ends them and is shown in the error box.
    template <typename Steps>
    void report(Steps&& steps);
    void choosePlugin(const QString& path);
    PluginFile plugin() const;
    NameSink projectList(PendingLines& names);
    static Bytes textBytes(const QString& text);
    void refreshPositionLine();
    void limitMemoLines();
    bool refusesIndexOutsideSlots();

    UserDialogs& dialogs_;
    FileApi& fileApi_;
    QString PluginPath;
};

}  // namespace talvo
