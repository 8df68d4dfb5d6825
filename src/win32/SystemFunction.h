#pragma once
// Functions of Windows' own DLLs that the window needs only now and then (the open dialog, a
// dropped file) or that only later Windows have (the DPI functions). Loading comdlg32 and shell32
// with the program would cost every start-up a good part of its time and memory; they are loaded
// on first use instead, from the system folder only, never from the program's folder or the
// current one.

#include <windows.h>

#include <string>

namespace talvo::win32 {

// The system DLL `dll` loaded by its full path in the system folder; null when it is not there.
inline HMODULE loadFromSystemFolder(const wchar_t* dll) {
    const UINT size = GetSystemDirectoryW(nullptr, 0);
    if (size == 0) return nullptr;
    std::wstring path(size, L'\0');
    const UINT length = GetSystemDirectoryW(path.data(), size);
    if (length == 0 || length >= size) return nullptr;
    path.resize(length);
    path += L'\\';
    path += dll;
    // The DLLs it needs in turn are looked for beside it first, in the system folder.
    return LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// The system DLL `dll`, loaded from the system folder if it is not loaded yet. Windows 7 without
// update KB2533623 refuses LOAD_LIBRARY_SEARCH_SYSTEM32 as an invalid parameter: there the full
// path says where to look.
inline HMODULE systemDll(const wchar_t* dll) {
    if (HMODULE module = GetModuleHandleW(dll)) return module;
    if (HMODULE module = LoadLibraryExW(dll, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32)) return module;
    return GetLastError() == ERROR_INVALID_PARAMETER ? loadFromSystemFolder(dll) : nullptr;
}

// The function `name` of the system DLL `dll`, loaded if it is not yet; null when Windows has no
// such DLL or function.
template <typename Function>
Function* systemFunction(const wchar_t* dll, const char* name) {
    const HMODULE module = systemDll(dll);
    const FARPROC found = module ? GetProcAddress(module, name) : nullptr;
    if (!found) return nullptr;
    // Through a plain function pointer type: FARPROC's own type says nothing of the real one.
    return reinterpret_cast<Function*>(reinterpret_cast<void (*)()>(found));
}

// From now on DLLs loaded by name, also by the system's own dialogs and what they bring in, come
// from the system folder only. Where Windows lacks SetDefaultDllDirectories (Windows 7 without
// KB2533623) nothing changes.
inline void loadDllsFromSystemFolderOnly() {
    if (const auto setDefault = systemFunction<BOOL WINAPI(DWORD)>(L"kernel32.dll", "SetDefaultDllDirectories"))
        setDefault(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

}  // namespace talvo::win32
