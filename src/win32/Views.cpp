#include "Views.h"

#include <commctrl.h>

#include "InputLimit.h"
#include "WinText.h"

namespace talvo::win32 {
namespace {

constexpr UINT_PTR kSubclassId = 1;

// A view's subclass procedure: every message of its control goes to the view, until the control
// is destroyed.
template <typename View>
LRESULT CALLBACK viewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR view) {
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(hwnd, viewProc<View>, kSubclassId);
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    return reinterpret_cast<View*>(view)->handle(message, wParam, lParam);
}

// Sets a flag for as long as it lives.
class Raised {
public:
    explicit Raised(bool& flag) : flag_(flag), was_(flag) { flag_ = true; }
    ~Raised() { flag_ = was_; }
    Raised(const Raised&) = delete;
    Raised& operator=(const Raised&) = delete;

private:
    bool& flag_;
    bool was_;
};

// Hides a memo for the length of an edit from code. A shown multi-line EDIT redraws its scroll
// bar and its caret on every change of its text, which under Wine takes longer than the change
// itself (about 5 ms each time); shown again, it is drawn once, at the next paint. A memo with the
// focus is left shown: hiding it would take the focus away.
class HiddenWhileEdited {
public:
    explicit HiddenWhileEdited(HWND edit, bool wanted = true)
        : edit_(wanted && (GetWindowLongW(edit, GWL_STYLE) & WS_VISIBLE) && GetFocus() != edit ? edit : nullptr) {
        if (edit_) ShowWindow(edit_, SW_HIDE);
    }
    ~HiddenWhileEdited() {
        if (edit_) ShowWindow(edit_, SW_SHOWNA);
    }
    HiddenWhileEdited(const HiddenWhileEdited&) = delete;
    HiddenWhileEdited& operator=(const HiddenWhileEdited&) = delete;

private:
    HWND edit_;
};

std::optional<form::MouseButton> releasedButton(UINT message) {
    switch (message) {
    case WM_LBUTTONUP: return form::MouseButton::Left;
    case WM_MBUTTONUP: return form::MouseButton::Middle;
    case WM_RBUTTONUP: return form::MouseButton::Right;
    default: return std::nullopt;
    }
}

// The control's own handling of a message, then the box's event when it was the release of a
// mouse button or of a key.
LRESULT handledThenReported(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, const BoxEvents& events) {
    const LRESULT result = DefSubclassProc(hwnd, message, wParam, lParam);
    if (const auto button = releasedButton(message)) {
        if (events.clicked) events.clicked(*button);
    } else if (message == WM_KEYUP && events.keyReleased) {
        events.keyReleased();
    }
    return result;
}

std::pair<std::size_t, std::size_t> selection(HWND edit) {
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return {start, end};
}

// Turns the text of `edit` from `before` into `after` by replacing only the span that differs.
void replaceDifference(HWND edit, const std::wstring& before, const std::wstring& after, BOOL canUndo) {
    const Difference d = difference(before, after);
    SendMessageW(edit, EM_SETSEL, d.head, before.size() - d.tail);
    const std::wstring middle = after.substr(d.head, after.size() - d.head - d.tail);
    SendMessageW(edit, EM_REPLACESEL, canUndo, reinterpret_cast<LPARAM>(middle.c_str()));
}

std::optional<std::wstring> clipboardText(HWND owner) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT) || !OpenClipboard(owner)) return std::nullopt;
    std::optional<std::wstring> text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT))
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = chars;
            GlobalUnlock(data);
        }
    CloseClipboard();
    return text;
}

bool isReadOnly(HWND edit) { return GetWindowLongW(edit, GWL_STYLE) & ES_READONLY; }

}  // namespace

void LabelView::setCaption(form::TextView caption) { SetWindowTextW(hwnd_, wide(caption).c_str()); }

// ---- Line box ----

LineBoxView::LineBoxView(HWND hwnd, int maxBytes, BoxEvents events)
    : hwnd_(hwnd), maxBytes_(maxBytes), events_(std::move(events)) {
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(hwnd_, viewProc<LineBoxView>, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

LineBoxView::~LineBoxView() { RemoveWindowSubclass(hwnd_, viewProc<LineBoxView>, kSubclassId); }

form::Text LineBoxView::text() const { return formText(windowText(hwnd_)); }

void LineBoxView::setText(form::TextView text) {
    Raised fromCode(settingFromCode_);
    SetWindowTextW(hwnd_, wide(text).c_str());
}

void LineBoxView::selectAll() { SendMessageW(hwnd_, EM_SETSEL, 0, -1); }

LRESULT LineBoxView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CHAR:
    case WM_IME_CHAR:
        if (isReadOnly(hwnd_)) break;
        if (wParam == 0x16) {  // Ctrl+V
            paste();
            return 0;
        }
        if (wParam >= 0x20) return insert(std::wstring(1, static_cast<wchar_t>(wParam)), message, wParam, lParam);
        break;
    case WM_PASTE:
        if (isReadOnly(hwnd_)) break;
        paste();
        return 0;
    }
    return handledThenReported(hwnd_, message, wParam, lParam, events_);
}

LRESULT LineBoxView::insert(const std::wstring& inserted, UINT message, WPARAM wParam, LPARAM lParam) {
    const std::wstring before = windowText(hwnd_);
    const auto [start, end] = selection(hwnd_);
    const std::wstring proposed = before.substr(0, start) + inserted + before.substr(end);
    const auto accepted = form::acceptInput(formText(before), formText(proposed), start + inserted.size(), maxBytes_);
    if (!accepted) return 0;
    const std::wstring text = wide(accepted->text);
    // Taken whole, the EDIT puts it in itself (message 0 is a paste, which it cannot take whole:
    // it would cut a multi-line text its own way).
    if (message != 0 && text == proposed) return DefSubclassProc(hwnd_, message, wParam, lParam);
    replaceDifference(hwnd_, before, text, TRUE);
    SendMessageW(hwnd_, EM_SETSEL, accepted->caret, accepted->caret);
    return 0;
}

void LineBoxView::paste() {
    if (const auto text = clipboardText(hwnd_)) insert(*text, 0, 0, 0);
}

// ---- Memo ----

MemoView::MemoView(HWND hwnd, BoxEvents events, std::function<void(int, int)> userEdited)
    : hwnd_(hwnd), events_(std::move(events)), userEdited_(std::move(userEdited)), shown_(windowText(hwnd)) {
    SendMessageW(hwnd_, EM_SETLIMITTEXT, 0, 0);
    SetWindowSubclass(hwnd_, viewProc<MemoView>, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
}

MemoView::~MemoView() { RemoveWindowSubclass(hwnd_, viewProc<MemoView>, kSubclassId); }

int MemoView::heldLines() const { return static_cast<int>(SendMessageW(hwnd_, EM_GETLINECOUNT, 0, 0)); }

form::Text MemoView::heldLine(int index) const {
    const LRESULT start = SendMessageW(hwnd_, EM_LINEINDEX, index, 0);
    if (start < 0) return {};
    const auto length = static_cast<std::size_t>(SendMessageW(hwnd_, EM_LINELENGTH, start, 0));
    // EM_GETLINE takes the buffer's size in its first word and copies no terminating zero.
    std::wstring line(std::max<std::size_t>(length, 1), L'\0');
    line[0] = static_cast<wchar_t>(length);
    line.resize(static_cast<std::size_t>(SendMessageW(hwnd_, EM_GETLINE, index, reinterpret_cast<LPARAM>(line.data()))));
    return formText(line);
}

int MemoView::caretLine() const {
    const auto [start, end] = selection(hwnd_);
    return static_cast<int>(SendMessageW(hwnd_, EM_LINEFROMCHAR, end, 0));
}

int MemoView::offsetOf(form::TextPosition place) const {
    return static_cast<int>(SendMessageW(hwnd_, EM_LINEINDEX, place.line, 0)) + static_cast<int>(place.column);
}

void MemoView::replace(form::TextPosition from, form::TextPosition to, form::TextView text, Edit edit) {
    Raised fromCode(editingFromCode_);
    std::wstring lines;
    for (const char16_t c : text) {
        if (c == u'\n') lines += L'\r';
        lines += static_cast<wchar_t>(c);
    }
    // The user's selection stays on the text it was on, as if the edit had been made elsewhere.
    const auto [start, end] = selection(hwnd_);
    const std::size_t first = offsetOf(from), last = offsetOf(to);
    const auto kept = [&](std::size_t at) {
        return at < first ? at : at <= last ? first + lines.size() : at - (last - first) + lines.size();
    };
    std::wstring shown = windowText(hwnd_);
    const bool inText = first <= last && last <= shown.size();
    if (inText && shown.compare(first, last - first, lines) == 0) {
        // The same text again (lines read anew as they stand): the EDIT is left as it is, for it
        // lays out every line again on a replacement. Only the caret goes where the edit puts it.
        SendMessageW(hwnd_, EM_SETSEL, first + lines.size(), first + lines.size());
        SendMessageW(hwnd_, EM_SCROLLCARET, 0, 0);
    } else {
        HiddenWhileEdited hidden(hwnd_, edit == Edit::Program);
        SendMessageW(hwnd_, EM_SETSEL, first, last);
        // The EDIT keeps a single step of undo, which cannot hold a user's edit with its
        // amendments: the view keeps the text before the user's edit itself (undoText_).
        SendMessageW(hwnd_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(lines.c_str()));
        // The EDIT now holds what the form asked for; read back only if the places were not in it.
        if (inText)
            shown.replace(first, last - first, lines);
        else
            shown = windowText(hwnd_);
    }
    SendMessageW(hwnd_, EM_SETSEL, kept(start), kept(end));
    if (edit == Edit::Program) {
        SendMessageW(hwnd_, EM_EMPTYUNDOBUFFER, 0, 0);
        undoText_.reset();
    }
    shown_ = std::move(shown);
}

void MemoView::clear() {
    Raised fromCode(editingFromCode_);
    // Every text change of a multi-line EDIT redraws its scroll bar at once, which is slow under
    // Wine: an empty box is left as it is.
    if (GetWindowTextLengthW(hwnd_) != 0) {
        HiddenWhileEdited hidden(hwnd_);
        SetWindowTextW(hwnd_, L"");
    }
    SendMessageW(hwnd_, EM_EMPTYUNDOBUFFER, 0, 0);
    undoText_.reset();
    shown_.clear();
}

void MemoView::changed() {
    if (editingFromCode_) return;
    const std::wstring before = std::exchange(shown_, windowText(hwnd_));
    const Difference d = difference(before, shown_);
    const auto lineAt = [this](std::size_t offset) {
        return static_cast<int>(SendMessageW(hwnd_, EM_LINEFROMCHAR, offset, 0));
    };
    const int first = lineAt(d.head);
    const int last = lineAt(shown_.size() - d.tail);
    undoText_ = before;  // until the form's own edits (the line limit) make it forget
    // The form's amendments to the edit come back through replace, which keeps shown_.
    if (userEdited_) userEdited_(first, last);
}

void MemoView::undo() {
    if (!undoText_ || isReadOnly(hwnd_)) return;
    const std::wstring target = *undoText_;
    // The undoing is the user's edit: the form sees it, and a second undo takes it back again.
    replaceDifference(hwnd_, windowText(hwnd_), target, FALSE);
}

LRESULT MemoView::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_UNDO:
    case EM_UNDO:
        undo();
        return TRUE;
    case WM_CHAR:
        if (wParam == 0x1A) {  // Ctrl+Z
            undo();
            return 0;
        }
        break;
    }
    return handledThenReported(hwnd_, message, wParam, lParam, events_);
}

}  // namespace talvo::win32
