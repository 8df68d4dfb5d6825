#pragma once
// The form's views (form/Controls.h) over Windows' own controls. A view shows what the form tells
// it and reports what the user does; it decides nothing:
//   - a line box lets the user's input in only as the form's byte rule (form/InputLimit.h) keeps
//     it, and announces only the user's changes, never a text set from code;
//   - a memo reports each user edit once, with the lines it touched, and gives the form's
//     amendments to it the same undo step; the form's own edits cannot be undone.

#include <windows.h>

#include <functional>
#include <optional>
#include <string>

#include "Controls.h"
#include "Unit1.h"

namespace talvo::win32 {

// What the user does to a box, besides editing it.
struct BoxEvents {
    std::function<void(form::MouseButton)> clicked;
    std::function<void()> keyReleased;
};

class ControlView : public form::ControlView {
public:
    explicit ControlView(HWND hwnd) : hwnd_(hwnd) {}
    void setEnabled(bool enabled) override { EnableWindow(hwnd_, enabled); }
    HWND hwnd() const { return hwnd_; }

protected:
    HWND hwnd_;
};

class LabelView final : public form::LabelView {
public:
    explicit LabelView(HWND hwnd) : hwnd_(hwnd) {}
    void setCaption(form::TextView caption) override;

private:
    HWND hwnd_;
};

// A single-line EDIT. Its own length limit counts UTF-16 units, so it is lifted: the form's rule
// limits the user's input instead.
class LineBoxView final : public form::LineBoxView {
public:
    LineBoxView(HWND hwnd, int maxBytes, BoxEvents events);
    ~LineBoxView() override;
    LineBoxView(const LineBoxView&) = delete;
    LineBoxView& operator=(const LineBoxView&) = delete;

    void setEnabled(bool enabled) override { EnableWindow(hwnd_, enabled); }
    form::Text text() const override;
    void setText(form::TextView text) override;
    void selectAll() override;

    // The EDIT announced a change (EN_CHANGE): true when it came from the user's input.
    bool changedByUser() const { return !settingFromCode_; }
    HWND hwnd() const { return hwnd_; }
    // The messages of its EDIT, from the subclass procedure.
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // The user inserts `inserted` over the selection; the rule decides what goes in.
    LRESULT insert(const std::wstring& inserted, UINT message, WPARAM wParam, LPARAM lParam);
    void paste();

    HWND hwnd_;
    int maxBytes_;
    BoxEvents events_;
    bool settingFromCode_ = false;
};

// A multi-line EDIT that does not wrap: its lines are the lines it holds, separated by "\r\n".
class MemoView final : public form::MemoView {
public:
    MemoView(HWND hwnd, BoxEvents events, std::function<void(int, int)> userEdited);
    ~MemoView() override;
    MemoView(const MemoView&) = delete;
    MemoView& operator=(const MemoView&) = delete;

    void setEnabled(bool enabled) override { EnableWindow(hwnd_, enabled); }
    int heldLines() const override;
    form::Text heldLine(int index) const override;
    int caretLine() const override;
    void replace(form::TextPosition from, form::TextPosition to, form::TextView text, Edit edit) override;
    void clear() override;

    // The EDIT announced a change (EN_CHANGE): a user's edit is reported with the lines it touched.
    void changed();
    HWND hwnd() const { return hwnd_; }
    // The messages of its EDIT, from the subclass procedure.
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

private:
    // Takes back the user's last edit with the form's amendments to it, as one edit of the user's.
    void undo();
    int offsetOf(form::TextPosition place) const;

    HWND hwnd_;
    BoxEvents events_;
    std::function<void(int, int)> userEdited_;
    bool editingFromCode_ = false;
    std::wstring shown_;                     // the text as the form last saw it
    std::optional<std::wstring> undoText_;   // the text before the user's last edit
};

}  // namespace talvo::win32
