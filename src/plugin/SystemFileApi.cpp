#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <unordered_map>

#include "FileApi.h"

#ifndef O_BINARY
#define O_BINARY 0
#endif
#ifndef O_CLOEXEC
#define O_CLOEXEC 0
#endif

namespace talvo {
namespace {

int fd(FileApi::Handle handle) { return static_cast<int>(handle); }

// Keeps each open file's position itself and moves data with positioned calls (pread, pwrite),
// so that setting the position costs no system call of its own.
class SystemFileApi final : public FileApi {
public:
    int open(const std::string& path, Handle& handle) override {
        int opened = -1;
        do {
            opened = ::open(path.c_str(), O_RDWR | O_BINARY | O_CLOEXEC);
        } while (opened < 0 && errno == EINTR);
        handle = opened;
        if (opened < 0) return errno;
        positions_[opened] = 0;
        return 0;
    }

    int size(Handle handle, std::int64_t& length) override {
        struct stat info {};
        if (::fstat(fd(handle), &info) != 0) return errno;
        length = info.st_size;
        return 0;
    }

    int seek(Handle handle, std::int64_t offset) override {
        if (offset < 0) return EINVAL;
        positions_[fd(handle)] = static_cast<off_t>(offset);
        return 0;
    }

    // Loops over partial transfers, so a short count means the end of the file (or a full disk).
    int read(Handle handle, char* buffer, std::size_t n, std::size_t& got) override {
        got = 0;
        while (got < n) {
            const auto r = ::pread(fd(handle), buffer + got, n - got, position(handle) + static_cast<off_t>(got));
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return errno;
            if (r == 0) break;
            got += static_cast<std::size_t>(r);
        }
        positions_[fd(handle)] += static_cast<off_t>(got);
        return 0;
    }

    int write(Handle handle, const char* buffer, std::size_t n, std::size_t& put) override {
        put = 0;
        while (put < n) {
            const auto w = ::pwrite(fd(handle), buffer + put, n - put, position(handle) + static_cast<off_t>(put));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return errno;
            if (w == 0) break;
            put += static_cast<std::size_t>(w);
        }
        positions_[fd(handle)] += static_cast<off_t>(put);
        return 0;
    }

    // fdatasync rather than fsync: the bytes are what count here (writes never change the length),
    // not the file's times.
    int flush(Handle handle) override {
        int r = 0;
        do {
            r = ::fdatasync(fd(handle));
        } while (r != 0 && errno == EINTR);
        return r != 0 ? errno : 0;
    }

    int close(Handle handle) override {
        positions_.erase(fd(handle));
        return ::close(fd(handle)) != 0 ? errno : 0;
    }

private:
    off_t position(Handle handle) const {
        const auto found = positions_.find(fd(handle));
        return found == positions_.end() ? 0 : found->second;
    }

    std::unordered_map<int, off_t> positions_;
};

}  // namespace

FileApi& systemFileApi() {
    static SystemFileApi api;
    return api;
}

}  // namespace talvo
