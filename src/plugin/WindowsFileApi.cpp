// The file seam on Windows' own file API. Every call returns 0 or the GetLastError() value, which
// describeSystemError turns into the user's text.

#include <windows.h>

#include <algorithm>
#include <climits>
#include <string>

#include "FileApi.h"
#include "WindowsPath.h"

namespace talvo {
namespace {

bool isSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

HANDLE native(FileApi::Handle handle) { return reinterpret_cast<HANDLE>(handle); }

// The error of the call that just failed; never 0, so that a failure cannot pass for success.
int lastError() {
    const DWORD error = ::GetLastError();
    return error == 0 ? ERROR_GEN_FAILURE : static_cast<int>(error);
}

// The UTF-8 path as Windows' UTF-16. False for bytes that are not UTF-8 and for a zero byte,
// neither of which can name a file.
bool toWide(const std::string& path, std::wstring& wide) {
    if (path.size() > static_cast<std::size_t>(INT_MAX) || path.find('\0') != std::string::npos) return false;
    const int length = static_cast<int>(path.size());
    const int needed = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, nullptr, 0);
    if (needed <= 0) return false;
    wide.assign(static_cast<std::size_t>(needed), L'\0');
    return ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), length, wide.data(), needed) == needed;
}

// ReadFile and WriteFile move at most a DWORD's worth at a time; stay well below it.
constexpr std::size_t kChunk = std::size_t{1} << 30;

class WindowsFileApi final : public FileApi {
public:
    // Others may go on reading and writing the file while it is open here, and it may be opened
    // here while they have it open, as long as they allow reading and writing too.
    int open(const std::string& path, Handle& handle) override {
        return openWith(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, handle);
    }

    int size(Handle handle, std::int64_t& length) override {
        LARGE_INTEGER size{};
        if (!::GetFileSizeEx(native(handle), &size)) return lastError();
        length = size.QuadPart;
        return 0;
    }

    int seek(Handle handle, std::int64_t offset) override {
        LARGE_INTEGER to{};
        to.QuadPart = offset;
        return ::SetFilePointerEx(native(handle), to, nullptr, FILE_BEGIN) ? 0 : lastError();
    }

    // Loops over partial transfers, so a short count means the end of the file (or a full disk).
    int read(Handle handle, char* buffer, std::size_t n, std::size_t& got) override {
        got = 0;
        while (got < n) {
            DWORD done = 0;
            const auto chunk = static_cast<DWORD>(std::min(n - got, kChunk));
            if (!::ReadFile(native(handle), buffer + got, chunk, &done, nullptr)) {
                const int error = lastError();
                if (error == ERROR_HANDLE_EOF) break;
                return error;
            }
            if (done == 0) break;
            got += done;
        }
        return 0;
    }

    int write(Handle handle, const char* buffer, std::size_t n, std::size_t& put) override {
        put = 0;
        while (put < n) {
            DWORD done = 0;
            const auto chunk = static_cast<DWORD>(std::min(n - put, kChunk));
            if (!::WriteFile(native(handle), buffer + put, chunk, &done, nullptr)) return lastError();
            if (done == 0) break;
            put += done;
        }
        return 0;
    }

    int flush(Handle handle) override { return ::FlushFileBuffers(native(handle)) ? 0 : lastError(); }

    int close(Handle handle) override { return ::CloseHandle(native(handle)) ? 0 : lastError(); }

    int openForReading(const std::string& path, Handle& handle) override {
        return openWith(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, handle);
    }

    // Nobody else opens the temporary file while it is being written.
    int create(const std::string& path, Handle& handle) override {
        return openWith(path, GENERIC_WRITE, 0, CREATE_NEW, handle);
    }

    int replace(const std::string& from, const std::string& to) override {
        std::wstring wideFrom, wideTo;
        if (!toWide(from, wideFrom) || !toWide(to, wideTo)) return ERROR_INVALID_NAME;
        return ::MoveFileExW(longPathForm(wideFrom).c_str(), longPathForm(wideTo).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)
                   ? 0
                   : lastError();
    }

    int remove(const std::string& path) override {
        std::wstring wide;
        if (!toWide(path, wide)) return ERROR_INVALID_NAME;
        return ::DeleteFileW(longPathForm(wide).c_str()) ? 0 : lastError();
    }

    int identity(const std::string& path, FileIdentity& id) override {
        FileFacts found;
        const int error = facts(path, found);
        if (error == 0 && found.kind == FileKind::Other) return ERROR_BAD_FILE_TYPE;
        if (error == 0) id = found.identity;
        return error;
    }

    // Opened for neither reading nor writing, every kind of sharing allowed, so that a file
    // others hold open still tells its facts; a link is followed to its file.
    int facts(const std::string& path, FileFacts& facts) override {
        std::wstring wide;
        if (!toWide(path, wide)) return ERROR_INVALID_NAME;
        const HANDLE file = ::CreateFileW(longPathForm(wide).c_str(), 0,
                                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                          OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lastError();
        BY_HANDLE_FILE_INFORMATION info{};
        const bool disk = ::GetFileType(file) == FILE_TYPE_DISK;
        const bool known = disk && ::GetFileInformationByHandle(file, &info);
        const int error = !disk || known ? 0 : lastError();
        ::CloseHandle(file);
        if (error != 0) return error;
        facts = {};
        if (!disk) {
            facts.kind = FileKind::Other;
            return 0;
        }
        facts.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? FileKind::Folder : FileKind::Regular;
        facts.readOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
        facts.size = static_cast<std::int64_t>((std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow);
        facts.identity = {info.dwVolumeSerialNumber, (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow};
        return 0;
    }

private:
    static int openWith(const std::string& path, DWORD access, DWORD share, DWORD disposition, Handle& handle) {
        std::wstring wide;
        if (!toWide(path, wide)) return ERROR_INVALID_NAME;
        const HANDLE file =
            ::CreateFileW(longPathForm(wide).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return lastError();
        // A device (CON, COM1) or a pipe opens like a file, but a read from it may wait for good.
        if (::GetFileType(file) != FILE_TYPE_DISK) {
            ::CloseHandle(file);
            return ERROR_BAD_FILE_TYPE;
        }
        handle = reinterpret_cast<Handle>(file);
        return 0;
    }
};

}  // namespace

std::wstring longPathForm(const std::wstring& path) {
    if (path.size() < MAX_PATH) return path;
    // \\?\ and \\.\ (or with "/"): already extended, or a device.
    if (isSeparator(path[0]) && isSeparator(path[1]) && (path[2] == L'?' || path[2] == L'.') && isSeparator(path[3]))
        return path;
    const bool unc = isSeparator(path[0]) && isSeparator(path[1]);
    const bool drive = path[1] == L':' && isSeparator(path[2]) &&
                       ((path[0] >= L'A' && path[0] <= L'Z') || (path[0] >= L'a' && path[0] <= L'z'));
    if (!unc && !drive) return path;  // relative: Windows takes it against the current folder
    // The extended form is taken as it stands, so the tidying Windows does to other paths is
    // done first.
    const DWORD size = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (size == 0) return path;
    std::wstring full(size, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), size, full.data(), nullptr);
    if (length == 0 || length >= size) return path;
    full.resize(length);
    if (unc) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

FileApi& systemFileApi() {
    static WindowsFileApi api;
    return api;
}

}  // namespace talvo
