// Files: a settings file read whole, and written by way of a temporary file renamed over it.
#include <cstdint>

#include "PluginError.h"
#include "SettingsInternal.h"

namespace talvo::settings {

namespace {

void check(FileApi& api, int error) {
    if (error != 0) throwFileError(api, error);
}

// A file opened here, closed however the reading or writing ends.
class OpenFile {
public:
    OpenFile(FileApi& api, FileApi::Handle handle) : api_(api), handle_(handle) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    ~OpenFile() {
        if (open_) api_.close(handle_);
    }
    FileApi::Handle handle() const { return handle_; }
    void close() {
        open_ = false;
        check(api_, api_.close(handle_));
    }

private:
    FileApi& api_;
    FileApi::Handle handle_;
    bool open_ = true;
};

// The longest file name, in bytes, that the common file systems take.
constexpr std::size_t kMaxNameBytes = 255;

#ifdef _WIN32
constexpr const char* kSeparators = "/\\";
#else
constexpr const char* kSeparators = "/";
#endif

// The temporary file beside `path` for attempt n: its name with ".tmp" (and the attempt's number)
// added, cut first where needed (before a character, not inside one) to stay a name the file
// system takes.
std::string temporaryFor(const std::string& path, int n) {
    const std::string ending = (n == 0 ? std::string() : "." + std::to_string(n)) + ".tmp";
    const std::size_t slash = path.find_last_of(kSeparators);
    const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
    std::size_t keep = path.size() - start;
    if (keep + ending.size() > kMaxNameBytes) {
        keep = kMaxNameBytes - ending.size();
        while (keep > 0 && (static_cast<unsigned char>(path[start + keep]) & 0xC0) == 0x80) --keep;
    }
    return path.substr(0, start + keep) + ending;
}

}  // namespace

std::string readTextFile(const std::string& path, FileApi& api) {
    if (path.empty()) throw PluginError(kInvalidFilenameText);
    FileApi::Handle handle = -1;
    check(api, api.openForReading(path, handle));
    OpenFile file(api, handle);
    std::int64_t length = 0;
    check(api, api.size(handle, length));
    if (length < 0 || static_cast<std::uint64_t>(length) > kMaxSettingsFileBytes)
        detail::fail(Problem{Problem::Kind::TooBig, 0, 0, 0, {}, static_cast<long long>(kMaxSettingsFileBytes), {}});
    std::string text(static_cast<std::size_t>(length), '\0');
    std::size_t got = 0;
    check(api, api.seek(handle, 0));
    check(api, api.read(handle, text.data(), text.size(), got));
    if (got != text.size()) throw PluginError(kReadBeyondEndText);
    file.close();
    return text;
}

void writeTextFile(const std::string& path, std::string_view text, FileApi& api) {
    if (path.empty()) throw PluginError(kInvalidFilenameText);
    // A symbolic link there stays: the file it names gets the text.
    std::string target = path;
    if (std::string resolved; api.resolve(path, resolved) == 0 && !resolved.empty()) target = resolved;
    // Beside the file, so that the rename stays on its volume; a name left over from an
    // interrupted run is passed by.
    std::string temporary;
    FileApi::Handle handle = -1;
    for (int n = 0;; ++n) {
        temporary = temporaryFor(target, n);
        const int error = api.create(temporary, handle);
        if (error == 0) break;
        if (!FileApi::alreadyExists(error) || n == 99) check(api, error);
    }
    try {
        OpenFile file(api, handle);
        std::size_t put = 0;
        check(api, api.write(handle, text.data(), text.size(), put));
        if (put != text.size()) throw PluginError(kDiskFullText);
        check(api, api.flush(handle));
        file.close();
        check(api, api.replace(temporary, target));
    } catch (...) {
        api.remove(temporary);
        throw;
    }
}

}  // namespace talvo::settings
