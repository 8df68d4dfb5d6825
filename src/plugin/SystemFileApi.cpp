#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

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

class SystemFileApi final : public FileApi {
public:
    int open(const std::string& path, Handle& handle) override {
        int opened = -1;
        do {
            opened = ::open(path.c_str(), O_RDWR | O_BINARY | O_CLOEXEC);
        } while (opened < 0 && errno == EINTR);
        handle = opened;
        return opened < 0 ? errno : 0;
    }

    int size(Handle handle, std::int64_t& length) override {
        struct stat info {};
        if (::fstat(fd(handle), &info) != 0) return errno;
        length = info.st_size;
        return 0;
    }

    int seek(Handle handle, std::int64_t offset) override {
        return ::lseek(fd(handle), static_cast<off_t>(offset), SEEK_SET) < 0 ? errno : 0;
    }

    // Loops over partial transfers, so a short count means the end of the file (or a full disk).
    int read(Handle handle, char* buffer, std::size_t n, std::size_t& got) override {
        got = 0;
        while (got < n) {
            const auto r = ::read(fd(handle), buffer + got, n - got);
            if (r < 0 && errno == EINTR) continue;
            if (r < 0) return errno;
            if (r == 0) break;
            got += static_cast<std::size_t>(r);
        }
        return 0;
    }

    int write(Handle handle, const char* buffer, std::size_t n, std::size_t& put) override {
        put = 0;
        while (put < n) {
            const auto w = ::write(fd(handle), buffer + put, n - put);
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return errno;
            if (w == 0) break;
            put += static_cast<std::size_t>(w);
        }
        return 0;
    }

    int close(Handle handle) override { return ::close(fd(handle)) != 0 ? errno : 0; }
};

}  // namespace

FileApi& systemFileApi() {
    static SystemFileApi api;
    return api;
}

}  // namespace talvo
