#pragma once
// Helpers shared by the plug-in tests: a scratch directory per test, whole-file comparison, and a
// FileApi that records every call and can fail any one of them.

#include <gtest/gtest.h>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Bytes.h"
#include "FileApi.h"
#include "PluginLayout.h"

namespace talvo::test {

inline int processId() {
#ifdef _WIN32
    return ::_getpid();
#else
    return static_cast<int>(::getpid());
#endif
}

// The page-count byte of each project 1..47 as the plug-in has it. Their spacing is irregular, so
// each one is listed.
inline constexpr Offset kPageCountSlots[47] = {
    67532, 67552, 67572, 67592, 67612, 67640, 67656, 67676, 67696, 67716,  //  1..10
    67736, 67756, 67776, 67796, 67816, 67836, 67856, 67876, 67896, 67916,  // 11..20
    67936, 67956, 67976, 67996, 68016, 68044, 68068, 68088, 68116, 68136,  // 21..30
    68164, 68184, 68212, 68240, 68268, 68296, 68324, 68352, 68380, 68408,  // 31..40
    68436, 68464, 68488, 68512, 68540, 68564, 68596,                       // 41..47
};

inline Bytes spaces(int n) { return Bytes(static_cast<std::size_t>(n), ' '); }

// A text padded with spaces to `width` bytes, written out here rather than through the code
// under test.
inline Bytes padded(const Bytes& text, int width) {
    return text + spaces(std::max(0, width - static_cast<int>(text.size())));
}

// The bytes of a field up to its first zero byte.
inline Bytes untilZero(const Bytes& field) { return field.substr(0, field.find('\0')); }

inline Bytes readWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeWholeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
}

// Replaces bytes of an image in place; the replaced range must lie inside the image.
inline void splice(Bytes& image, std::int64_t offset, const Bytes& bytes) {
    ASSERT_GE(offset, 0);
    ASSERT_LE(offset + static_cast<std::int64_t>(bytes.size()), static_cast<std::int64_t>(image.size()))
        << "splice at " << offset << " runs past the image";
    image.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
}

// Byte-for-byte comparison that names the first differing offsets instead of printing megabytes.
inline ::testing::AssertionResult sameBytes(const Bytes& actual, const Bytes& expected) {
    std::ostringstream why;
    bool same = true;
    if (actual.size() != expected.size()) {
        why << "length " << actual.size() << ", expected " << expected.size() << "; ";
        same = false;
    }
    const std::size_t common = std::min(actual.size(), expected.size());
    int shown = 0;
    for (std::size_t i = 0; i < common && shown < 8; ++i)
        if (actual[i] != expected[i]) {
            why << "offset " << i << ": 0x" << std::hex
                << static_cast<int>(static_cast<unsigned char>(actual[i])) << ", expected 0x"
                << static_cast<int>(static_cast<unsigned char>(expected[i])) << std::dec << "; ";
            same = false;
            ++shown;
        }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << why.str();
}

inline ::testing::AssertionResult fileHolds(const std::filesystem::path& path, const Bytes& expected) {
    return sameBytes(readWholeFile(path), expected);
}

// A fresh directory for one test, removed again at its end.
class ScratchDir {
public:
    ScratchDir() {
        static std::atomic<int> serial{0};
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = "talvo-plugin-" + std::to_string(processId()) + "-" + std::to_string(serial++);
        if (info) name += std::string("-") + info->name();
        for (char& c : name)
            if (c == '/' || c == '\\') c = '_';
        path_ = std::filesystem::path(::testing::TempDir()) / name;
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

// The system's files, every call passed on: the base of a test's seam that changes a few calls.
class PassThroughFileApi : public FileApi {
public:
    int open(const std::string& p, Handle& h) override { return systemFileApi().open(p, h); }
    int size(Handle h, std::int64_t& n) override { return systemFileApi().size(h, n); }
    int seek(Handle h, std::int64_t o) override { return systemFileApi().seek(h, o); }
    int read(Handle h, char* b, std::size_t n, std::size_t& got) override { return systemFileApi().read(h, b, n, got); }
    int write(Handle h, const char* b, std::size_t n, std::size_t& put) override { return systemFileApi().write(h, b, n, put); }
    int flush(Handle h) override { return systemFileApi().flush(h); }
    int close(Handle h) override { return systemFileApi().close(h); }
    int openForReading(const std::string& p, Handle& h) override { return systemFileApi().openForReading(p, h); }
    int create(const std::string& p, Handle& h) override { return systemFileApi().create(p, h); }
    int replace(const std::string& from, const std::string& to) override { return systemFileApi().replace(from, to); }
    int remove(const std::string& p) override { return systemFileApi().remove(p); }
    int identity(const std::string& p, FileIdentity& id) override { return systemFileApi().identity(p, id); }
    int facts(const std::string& p, FileFacts& f) override { return systemFileApi().facts(p, f); }
    int resolve(const std::string& p, std::string& r) override { return systemFileApi().resolve(p, r); }
};

// Forwards to the operating system and logs every call as "open", "size", "seek N", "read N",
// "write N", "flush" or "close". Tests add their own entries to the same log (for instance when a number is
// asked for). One call can be made to fail with an error number, or to move one byte less.
class RecordingFileApi final : public FileApi {
public:
    enum class Kind { Any, Open, Size, Seek, Read, Write, Flush, Close };

    std::vector<std::string> log;
    int opened = 0;  // opens that succeeded
    int closed = 0;  // closes asked for on an open handle

    // The nth call (1-based) of that kind returns `error` without reaching the system (a failing
    // close still releases the handle).
    void failCall(Kind kind, int nth, int error) { fault_ = Fault{kind, nth, error, false}; }
    // The nth read or write moves one byte less than asked and reports no error.
    void shortenCall(Kind kind, int nth) { fault_ = Fault{kind, nth, 0, true}; }

    // The log without the length queries, which are not steps of an operation.
    std::vector<std::string> steps() const {
        std::vector<std::string> result;
        std::copy_if(log.begin(), log.end(), std::back_inserter(result),
                     [](const std::string& entry) { return entry != "size"; });
        return result;
    }

    int open(const std::string& path, Handle& handle) override {
        log.push_back("open");
        if (const auto error = injected(Kind::Open)) return *error;
        const int error = systemFileApi().open(path, handle);
        if (error == 0) ++opened;
        return error;
    }
    int size(Handle handle, std::int64_t& length) override {
        log.push_back("size");
        if (const auto error = injected(Kind::Size)) return *error;
        return systemFileApi().size(handle, length);
    }
    int seek(Handle handle, std::int64_t offset) override {
        log.push_back("seek " + std::to_string(offset));
        if (const auto error = injected(Kind::Seek)) return *error;
        return systemFileApi().seek(handle, offset);
    }
    int read(Handle handle, char* buffer, std::size_t n, std::size_t& got) override {
        log.push_back("read " + std::to_string(n));
        bool shorten = false;
        if (const auto error = injected(Kind::Read, &shorten)) return *error;
        return systemFileApi().read(handle, buffer, shorten && n > 0 ? n - 1 : n, got);
    }
    int write(Handle handle, const char* buffer, std::size_t n, std::size_t& put) override {
        log.push_back("write " + std::to_string(n));
        bool shorten = false;
        if (const auto error = injected(Kind::Write, &shorten)) return *error;
        return systemFileApi().write(handle, buffer, shorten && n > 0 ? n - 1 : n, put);
    }
    int flush(Handle handle) override {
        log.push_back("flush");
        if (const auto error = injected(Kind::Flush)) return *error;
        return systemFileApi().flush(handle);
    }
    int close(Handle handle) override {
        log.push_back("close");
        ++closed;
        const int error = systemFileApi().close(handle);
        if (const auto injectedError = injected(Kind::Close)) return *injectedError;
        return error;
    }

private:
    struct Fault {
        Kind kind;
        int nth;
        int error;
        bool shortTransfer;
    };

    // The injected error of this call, if it is the one to fail.
    std::optional<int> injected(Kind kind, bool* shorten = nullptr) {
        ++calls_[static_cast<int>(Kind::Any)];
        ++calls_[static_cast<int>(kind)];
        if (!fault_ || calls_[static_cast<int>(fault_->kind)] != fault_->nth) return std::nullopt;
        if (fault_->kind != Kind::Any && fault_->kind != kind) return std::nullopt;
        if (fault_->shortTransfer) {
            if (shorten) *shorten = true;
            return std::nullopt;
        }
        return fault_->error;
    }

    std::optional<Fault> fault_;
    int calls_[8] = {};
};

}  // namespace talvo::test
