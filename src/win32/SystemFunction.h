#pragma once
// Functions of Windows' own DLLs that the window needs only now and then (the open dialog, a
// dropped file). Loading comdlg32 and shell32 with the program would cost every start-up a good
// part of its time and memory; they are loaded on first use instead, from the system folder only,
// never from the program's folder or the current one.

#include <windows.h>

namespace talvo::win32 {

// The function `name` of the system DLL `dll`, loaded if it is not yet; null when Windows has no
// such DLL or function.
template <typename Function>
Function* systemFunction(const wchar_t* dll, const char* name) {
    HMODULE module = GetModuleHandleW(dll);
    if (!module) module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
    const FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    if (!found) return nullptr;
    // Through a plain function pointer type: FARPROC's own type says nothing of the real one.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

}  // namespace talvo::win32
