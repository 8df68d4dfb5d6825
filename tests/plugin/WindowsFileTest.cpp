// The plug-in file on Windows' own file API: which of Windows' answers the user sees as which
// text, UTF-8 paths, and sharing the file with other programs. Built on Windows only.

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "LongPathFixture.h"
#include "PluginFile.h"
#include "PluginFileFixture.h"
#include "WindowsPath.h"

namespace talvo::test {
namespace {

namespace fs = std::filesystem;

// The path as the UTF-8 bytes the file seam takes.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Another program's handle on a file, opened with the access and sharing it asks for.
class OtherHandle {
public:
    OtherHandle(const fs::path& path, DWORD access, DWORD share)
        : handle_(::CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)),
          error_(handle_ == INVALID_HANDLE_VALUE ? ::GetLastError() : 0) {}
    ~OtherHandle() {
        if (isOpen()) ::CloseHandle(handle_);
    }
    OtherHandle(const OtherHandle&) = delete;
    OtherHandle& operator=(const OtherHandle&) = delete;

    bool isOpen() const { return handle_ != INVALID_HANDLE_VALUE; }
    DWORD error() const { return error_; }
    HANDLE get() const { return handle_; }

    Bytes read(std::int64_t offset, DWORD n) const {
        LARGE_INTEGER to{};
        to.QuadPart = offset;
        Bytes data(n, '\0');
        DWORD got = 0;
        if (!::SetFilePointerEx(handle_, to, nullptr, FILE_BEGIN) || !::ReadFile(handle_, data.data(), n, &got, nullptr))
            return "<failed>";
        data.resize(got);
        return data;
    }

private:
    HANDLE handle_;
    DWORD error_;
};

constexpr DWORD kReadWrite = GENERIC_READ | GENERIC_WRITE;
constexpr DWORD kShareReadWrite = FILE_SHARE_READ | FILE_SHARE_WRITE;

// ---- Windows' answers to opening, and their texts ----

// Each of these fails at the open, with the text the user sees; nothing is created or written.
TEST_F(PluginFileTest, WindowsOpenFailuresNameTheirCause) {
    fs::create_directory(dir.path() / "folder");
    const std::string in = dir.path().string() + "\\";  // names are added as bytes, unconverted
    const struct { const char* name; std::string path; const char* text; } cases[] = {
        {"missing file", in + "missing.plg", "File not found"},
        {"missing folder", in + "missing\\talvo.plg", "Invalid filename"},
        {"missing folder, forward slash", in + "missing/talvo.plg", "Invalid filename"},
        {"path through a file", path + "\\talvo.plg", "Invalid filename"},
        {"a folder", in + "folder", "File access denied"},
        {"wildcard in the name", in + "talvo*.plg", "Invalid filename"},
        {"pipe in the name", in + "tal|vo.plg", "Invalid filename"},
        {"bytes that are not UTF-8", in + "\xD6\xD0\xCE\xC4.plg", "Invalid filename"},  // GBK, not UTF-8
        {"a zero byte", path + std::string(1, '\0') + "x", "Invalid filename"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFileApi api;
        const PluginFile file(c.path, api);
        EXPECT_EQ(failureOf([&] { file.readConfiguration(); }), c.text);
        EXPECT_EQ(failureOf([&] { file.writeMenuTitle("x"); }), c.text);
        EXPECT_EQ(api.log, (std::vector<std::string>{"open", "open"}));
        EXPECT_EQ(api.opened, 0);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "missing.plg"));
    EXPECT_FALSE(fs::exists(dir.path() / "missing"));
    EXPECT_TRUE(fileHolds(path, original));
}

// ---- UTF-8 paths ----

// Names in Chinese, with a character outside the Basic Multilingual Plane and in a Chinese
// folder, are taken as UTF-8 and reach the file Windows knows by the same name.
TEST_F(PluginFileTest, WindowsTakesTheUtf8Path) {
    const std::u8string names[] = {
        u8"\u5854\u5c14\u6c83.plg",                   // 塔尔沃.plg
        u8"\u63d2\u4ef6/\u5854\u5c14\u6c83 2.plg",    // 插件/塔尔沃 2.plg
        u8"\u00e9t\u00e9 \U0001F600.plg",             // été 😀.plg
    };
    for (const std::u8string& name : names) {
        const fs::path target = dir.path() / fs::path(name);
        SCOPED_TRACE(utf8(target));
        fs::create_directories(target.parent_path());
        fs::copy_file(path, target, fs::copy_options::overwrite_existing);

        const PluginFile file(utf8(target));
        EXPECT_EQ(file.readConfiguration().title, kTitleText + spaces(14));
        file.writeMenuTitle("Renamed");
        Bytes expected = original;
        splice(expected, 1195819, "Renamed" + spaces(19));
        EXPECT_TRUE(fileHolds(target, expected));
        EXPECT_TRUE(fileHolds(path, original));  // the file of the plain name is another
    }
}

// ---- Paths of MAX_PATH characters and more ----

// Absolute paths of MAX_PATH characters and more take the extended form, tidied first; shorter
// ones, relative ones and those already extended or naming a device stay as they are.
TEST(WindowsLongPathTest, LongAbsolutePathsTakeTheExtendedForm) {
    const std::wstring tail(300, L'x');
    const std::wstring at259 = L"C:\\" + std::wstring(256, L'x');  // one short of MAX_PATH
    const struct { const char* name; std::wstring path, expected; } cases[] = {
        {"short", L"C:\\talvo\\talvo.plg", L"C:\\talvo\\talvo.plg"},
        {"259 characters", at259, at259},
        {"260 characters", at259 + L"x", L"\\\\?\\" + at259 + L"x"},
        {"drive", L"C:\\a\\" + tail, L"\\\\?\\C:\\a\\" + tail},
        {"lower-case drive", L"d:\\a\\" + tail, L"\\\\?\\d:\\a\\" + tail},
        {"slashes, . and ..", L"C:/a/./b/../c//" + tail, L"\\\\?\\C:\\a\\c\\" + tail},
        {"network share", L"\\\\server\\share\\" + tail, L"\\\\?\\UNC\\server\\share\\" + tail},
        {"network share, slashes", L"//server/share/" + tail, L"\\\\?\\UNC\\server\\share\\" + tail},
        {"already extended", L"\\\\?\\C:\\" + tail, L"\\\\?\\C:\\" + tail},
        {"a device", L"\\\\.\\C:\\" + tail, L"\\\\.\\C:\\" + tail},
        {"relative", L"a\\" + tail, L"a\\" + tail},
        {"relative to a drive's folder", L"C:" + tail, L"C:" + tail},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(longPathForm(c.path) == c.expected);
    }
}

// A plug-in whose path is MAX_PATH characters or longer is read and written like any other, in
// a Chinese folder name too; only the fields written change. (Wine opens such paths also in
// their plain form, so there the case above is what shows a path left plain.)
TEST_F(PluginFileTest, WindowsReadsAndWritesLongPaths) {
    for (const std::size_t length : {259u, 260u, 300u, 1000u}) {
        SCOPED_TRACE(length);
        const LongPathFile plugin(dir.path(), length, L"\u5854\u5c14\u6c83.plg", original);  // 塔尔沃.plg
        ASSERT_EQ(plugin.path.size(), length);
        const PluginFile file(plugin.utf8());
        EXPECT_EQ(file.readConfiguration().title, kTitleText + spaces(14));
        EXPECT_EQ(file.readProject(1).name, kProject1Name);
        file.writeMenuTitle("Long path");
        file.writeProjectCount([] { return 47; });
        Bytes expected = original;
        splice(expected, 1195819, "Long path" + spaces(17));
        splice(expected, 67512, "\x2F");
        EXPECT_TRUE(sameBytes(plugin.bytes(), expected));
    }
    EXPECT_TRUE(fileHolds(path, original));
}

// A settings file beside a plug-in whose path is long: created, replaced, read and removed by
// the calls an export and an import make, at lengths where the file's own path passes MAX_PATH.
TEST_F(PluginFileTest, WindowsSettingsFilesAtLongPaths) {
    FileApi& api = systemFileApi();
    for (const std::size_t length : {240u, 259u, 300u}) {
        SCOPED_TRACE(length);
        const LongPathFile plugin(dir.path(), length, L"Talvo.plg", original);
        const std::string folder = plugin.utf8().substr(0, plugin.utf8().size() - 9);
        const std::string settings = folder + "Talvo-settings.toml", temporary = settings + ".tmp";
        FileApi::Handle handle = -1;
        ASSERT_EQ(api.create(temporary, handle), 0);
        std::size_t moved = 0;
        EXPECT_EQ(api.write(handle, "abc", 3, moved), 0);
        EXPECT_EQ(api.close(handle), 0);
        EXPECT_TRUE(FileApi::alreadyExists(api.create(temporary, handle)));
        ASSERT_EQ(api.replace(temporary, settings), 0);
        ASSERT_EQ(api.openForReading(settings, handle), 0);
        char text[4] = {};
        EXPECT_EQ(api.read(handle, text, 4, moved), 0);
        EXPECT_EQ(std::string(text, moved), "abc");
        EXPECT_EQ(api.close(handle), 0);
        EXPECT_EQ(api.remove(settings), 0);
        EXPECT_EQ(api.openForReading(settings, handle), ERROR_FILE_NOT_FOUND);
        EXPECT_TRUE(sameBytes(plugin.bytes(), original));
    }
}

// A file is the same file however its path is spelled: other letter case, its short 8.3 name, a
// long path; another file with the same bytes is another file.
TEST_F(PluginFileTest, WindowsFileIdentityIgnoresThePathsSpelling) {
    FileApi& api = systemFileApi();
    const fs::path named = dir.path() / "Long plug-in name.plg";
    fs::copy_file(path, named);
    std::wstring upper = named.wstring();
    for (wchar_t& c : upper) c = static_cast<wchar_t>(::towupper(c));
    wchar_t shortName[MAX_PATH] = {};
    const DWORD shortLength = ::GetShortPathNameW(named.c_str(), shortName, MAX_PATH);
    const fs::path copy = dir.path() / "copy.plg";
    fs::copy_file(path, copy);

    EXPECT_TRUE(isSameFile(api, utf8(named), utf8(fs::path(upper))));
    if (shortLength > 0 && shortLength < MAX_PATH && fs::path(shortName).filename() != named.filename())
        EXPECT_TRUE(isSameFile(api, utf8(named), utf8(fs::path(shortName))));
    else
        std::printf("no short name to compare: %ls\n", shortName);
    EXPECT_FALSE(isSameFile(api, utf8(named), utf8(copy)));
    EXPECT_FALSE(isSameFile(api, utf8(named), utf8(dir.path() / "missing.plg")));
    FileIdentity id;
    EXPECT_EQ(api.identity(utf8(dir.path() / "missing.plg"), id), ERROR_FILE_NOT_FOUND);

    const LongPathFile deep(dir.path(), 300, L"Talvo.plg", original);
    FileIdentity first, second;
    ASSERT_EQ(api.identity(deep.utf8(), first), 0);
    std::string lower = deep.utf8();
    lower.replace(lower.size() - 9, 9, "talvo.PLG");
    ASSERT_EQ(api.identity(lower, second), 0);
    EXPECT_TRUE(first == second);
}

// ---- Sharing the file with other programs ----

// Another program that has the file open decides by its sharing whether it can be opened here
// too: only when it lets others both read and write.
TEST_F(PluginFileTest, WindowsOpenRespectsOtherProgramsSharing) {
    const struct { const char* name; DWORD access, share; const char* text; } cases[] = {
        {"reading, shares nothing", GENERIC_READ, 0, "File access denied"},
        {"reading, shares reading", GENERIC_READ, FILE_SHARE_READ, "File access denied"},
        {"writing, shares reading", kReadWrite, FILE_SHARE_READ, "File access denied"},
        {"reading, shares writing", GENERIC_READ, FILE_SHARE_WRITE, "File access denied"},
        {"reading, shares reading and writing", GENERIC_READ, kShareReadWrite, ""},
        {"writing, shares reading and writing", kReadWrite, kShareReadWrite, ""},
        {"writing, shares everything", kReadWrite, kShareReadWrite | FILE_SHARE_DELETE, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeWholeFile(path, original);
        {
            const OtherHandle other(fs::path(path), c.access, c.share);
            ASSERT_TRUE(other.isOpen()) << "error " << other.error();
            RecordingFileApi api;
            EXPECT_EQ(failureOf([&] { PluginFile(path, api).writeMenuSuffix("Shared"); }), c.text);
            EXPECT_EQ(failureOf([&] { PluginFile(path, api).readConfiguration(); }), c.text);
            EXPECT_EQ(api.opened, api.closed);
            if (*c.text == '\0') {  // the other program sees the write at once
                EXPECT_EQ(other.read(1195880, 28), "Shared" + spaces(22));
            }
        }
        Bytes expected = original;
        if (*c.text == '\0') splice(expected, 1195880, "Shared" + spaces(22));
        EXPECT_TRUE(fileHolds(path, expected));
    }
}

// A FileApi on the system's own that, right after opening, lets a test act as another program
// while the plug-in is open.
class WhileOpenFileApi final : public FileApi {
public:
    explicit WhileOpenFileApi(std::function<void()> whileOpen) : whileOpen_(std::move(whileOpen)) {}
    int open(const std::string& path, Handle& handle) override {
        const int error = systemFileApi().open(path, handle);
        if (error == 0) whileOpen_();
        return error;
    }
    int size(Handle handle, std::int64_t& length) override { return systemFileApi().size(handle, length); }
    int seek(Handle handle, std::int64_t offset) override { return systemFileApi().seek(handle, offset); }
    int read(Handle handle, char* buffer, std::size_t n, std::size_t& got) override {
        return systemFileApi().read(handle, buffer, n, got);
    }
    int write(Handle handle, const char* buffer, std::size_t n, std::size_t& put) override {
        return systemFileApi().write(handle, buffer, n, put);
    }
    int flush(Handle handle) override { return systemFileApi().flush(handle); }
    int close(Handle handle) override { return systemFileApi().close(handle); }

private:
    std::function<void()> whileOpen_;
};

// While the plug-in is open here, other programs may open it to read and write as long as they
// share both; one that wants it for itself is refused. The handle is closed again afterwards, so
// then nothing stands in anyone's way.
TEST_F(PluginFileTest, WindowsOpenSharesReadingAndWriting) {
    const struct { const char* name; DWORD access, share; bool opens; } cases[] = {
        {"reading, sharing reading and writing", GENERIC_READ, kShareReadWrite, true},
        {"writing, sharing reading and writing", kReadWrite, kShareReadWrite, true},
        {"reading, sharing reading only", GENERIC_READ, FILE_SHARE_READ, false},
        {"reading, sharing nothing", GENERIC_READ, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DWORD whileOpen = 12345;
        WhileOpenFileApi api([&] { whileOpen = OtherHandle(fs::path(path), c.access, c.share).error(); });
        EXPECT_EQ(PluginFile(path, api).readConfiguration().suffix, "Talvo Memo" + spaces(18));
        EXPECT_EQ(whileOpen, c.opens ? 0u : static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        EXPECT_TRUE(OtherHandle(fs::path(path), GENERIC_READ, 0).isOpen()) << "the plug-in was left open";
    }
}

// Bytes another program has locked cannot be read or written here. Wine keeps such locks only
// among those who ask for them, so the case can be seen on Windows alone.
TEST_F(PluginFileTest, WindowsLockedBytesAreAccessDenied) {
    if (::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr)
        GTEST_SKIP() << "Wine does not hold reads and writes to another handle's locks";
    const OtherHandle other(fs::path(path), kReadWrite, kShareReadWrite);
    ASSERT_TRUE(other.isOpen()) << "error " << other.error();
    OVERLAPPED at{};
    at.Offset = 1195819;  // the menu title
    ASSERT_TRUE(::LockFileEx(other.get(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 26, 0, &at));

    RecordingFileApi api;
    EXPECT_EQ(failureOf([&] { PluginFile(path, api).readConfiguration(); }), "File access denied");
    EXPECT_EQ(failureOf([&] { PluginFile(path, api).writeMenuTitle("Locked"); }), "File access denied");
    EXPECT_EQ(PluginFile(path, api).readProjectNames(3).front(), kProject1Name);  // elsewhere all is well
    EXPECT_EQ(api.opened, api.closed);

    ASSERT_TRUE(::UnlockFileEx(other.get(), 0, 26, 0, &at));
    EXPECT_TRUE(fileHolds(path, original));
}

}  // namespace
}  // namespace talvo::test
