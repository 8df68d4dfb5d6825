#pragma once
// A plug-in at a path of a chosen length, MAX_PATH characters and more included: the folders
// that make it that long are made, filled and removed through the extended form (\\?\), spelled
// out here, so that the test's own files never depend on the code under test. Windows only.

#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "PluginTestSupport.h"

namespace talvo::test {

class LongPathFile {
public:
    // `name` in folders under `base`, the whole path `length` characters long; holds `bytes`.
    LongPathFile(const std::filesystem::path& base, std::size_t length, const std::wstring& name,
                 const Bytes& bytes) {
        std::wstring folder = std::filesystem::absolute(base).wstring();
        std::replace(folder.begin(), folder.end(), L'/', L'\\');
        for (;;) {
            const std::size_t rest = length - (folder.size() + 1 + name.size());
            if (rest == 0) break;
            // A folder of k characters and its separator; never leave a single character over.
            std::size_t k = std::min<std::size_t>(rest - 1, 100);
            if (rest - 1 - k == 1) --k;
            folder += L'\\' + std::wstring(k, L'd');
            if (!::CreateDirectoryW(extended(folder).c_str(), nullptr)) ADD_FAILURE() << "cannot make a folder";
            folders_.push_back(folder);
        }
        path = folder + L'\\' + name;
        writeWholeFile(std::filesystem::path(extended(path)), bytes);
    }
    ~LongPathFile() {
        ::DeleteFileW(extended(path).c_str());
        for (auto f = folders_.rbegin(); f != folders_.rend(); ++f) ::RemoveDirectoryW(extended(*f).c_str());
    }
    LongPathFile(const LongPathFile&) = delete;
    LongPathFile& operator=(const LongPathFile&) = delete;

    Bytes bytes() const { return readWholeFile(std::filesystem::path(extended(path))); }
    // The path as UTF-8, as the file seam takes it.
    std::string utf8() const {
        const std::u8string text = std::filesystem::path(path).u8string();
        return std::string(text.begin(), text.end());
    }

    std::wstring path;  // as the user names it: C:\...\name

private:
    static std::wstring extended(const std::wstring& plain) { return L"\\\\?\\" + plain; }
    std::vector<std::wstring> folders_;
};

}  // namespace talvo::test
