#pragma once
// The window on the plain Win32 API: builds the controls of form/FormLayout.h at their places,
// hands their views to the form's TForm1 and passes on what the user does. It decides nothing.

#include <windows.h>
#include <shellapi.h>

#include <map>
#include <memory>
#include <optional>

#include "Dialogs.h"
#include "FileApi.h"
#include "Fonts.h"
#include "FormLayout.h"
#include "Unit1.h"

namespace talvo::win32 {

class ControlView;
class LabelView;
class LineBoxView;
class MemoView;
class MenuItemView;

class Win32Form1 {
public:
    // Creates the window, hidden; the boxes and dialog are `dialogs`.
    explicit Win32Form1(form::Dialogs& dialogs, FileApi& fileApi = systemFileApi());
    ~Win32Form1();
    Win32Form1(const Win32Form1&) = delete;
    Win32Form1& operator=(const Win32Form1&) = delete;

    HWND hwnd() const { return hwnd_; }
    HWND control(form::ControlId id) const { return controls_.at(id); }
    form::TForm1& form() { return *form_; }
    // Ends the message loop when the window closes.
    void quitOnClose() { quitOnClose_ = true; }

    // Handles what the window does before a message is dispatched: the access keys two buttons
    // share, and moving between controls with Tab. True when the message was used.
    bool preTranslate(MSG& message);

private:
    static LRESULT CALLBACK windowProc(HWND, UINT, WPARAM, LPARAM);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    void createControls();
    void createMenu();
    void setTabOrder();
    void placeWindow();
    static RECT placeAt(const form::ControlSpec& spec, UINT dpi);
    HFONT fontOf(const form::ControlSpec& spec, UINT dpi);
    void layOut(UINT dpi);
    void setStatusPanels(UINT dpi);
    std::optional<form::ControlId> controlOf(HWND hwnd) const;
    void onCommand(WPARAM wParam, LPARAM lParam);
    LRESULT onControlColour(HDC dc, HWND control, UINT message);
    void onDropFiles(HDROP drop);
    void onDpiChanged(UINT dpi, const RECT& suggested);

    form::Dialogs& dialogs_;
    HWND hwnd_ = nullptr;
    bool quitOnClose_ = false;
    UINT dpi_ = kBaseDpi;
    FontCache fonts_;
    std::map<form::ControlId, HWND> controls_;
    std::map<form::ControlId, std::unique_ptr<ControlView>> controlViews_;
    std::map<form::ControlId, std::unique_ptr<LineBoxView>> lineBoxes_;
    std::map<form::ControlId, std::unique_ptr<MemoView>> memos_;
    std::unique_ptr<LabelView> xianshi_;
    std::unique_ptr<MenuItemView> exportItem_, importItem_;
    std::unique_ptr<form::TForm1> form_;
};

}  // namespace talvo::win32
