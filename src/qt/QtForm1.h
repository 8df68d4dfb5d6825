#pragma once
// The Qt window: builds the controls of form/FormLayout.h at their places, hands their views to
// the form's TForm1 and passes on what the user does. It decides nothing.

#include <QMainWindow>
#include <memory>

#include "FileApi.h"
#include "Unit1.h"

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QMenuBar;

namespace talvo {

class ByteLimitedLineEdit;
class MemoEdit;
class UserDialogs;
struct QtViews;

class QtForm1 : public QMainWindow {
    Q_OBJECT

public:
    explicit QtForm1(UserDialogs& dialogs, FileApi& fileApi = systemFileApi(), QWidget* parent = nullptr);
    ~QtForm1() override;

    // The rules behind the window.
    form::TForm1& form() { return *form_; }
    // The chosen plug-in's path as the window shows it; empty until one is chosen.
    QString pluginPath() const;

    // Controls, named as everywhere else in the program (also their object names).
    QGroupBox* GroupBox3;
    ByteLimitedLineEdit* filetxt;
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
    QAction* exportItem;  // 导出设置 and 导入设置 in the File menu
    QAction* importItem;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateWidgets();
    void CreateMenu();
    void ConnectWidgets();
    void SetTabOrder();
    QWidget* widget(form::ControlId id) const;

    std::unique_ptr<QtViews> views_;
    std::unique_ptr<form::TForm1> form_;
};

}  // namespace talvo
