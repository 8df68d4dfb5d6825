#pragma once
// A FileApi that forwards to the operating system and fails calls on purpose: the Nth call (of
// every kind, or only the Nth read, write, flush or close), either that one call alone or every
// such call from the Nth on. It logs each call, keeps the bytes every write put into the file,
// and tracks the handles it gave out, so that a test can tell whether every file opened was
// closed and whether a handle was used after its close.
//
// A failing close still closes: the descriptor is gone whatever close() reports, as on Linux.

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Bytes.h"
#include "FileApi.h"

namespace talvo::fault {

class CountdownFileApi final : public FileApi {
public:
    // Which calls are counted down and failed.
    enum class Target { AnyCall, Read, Write, Flush, Close };

    struct Plan {
        Target target = Target::AnyCall;
        int error = 0;               // the error number returned; 0 for a short transfer
        bool shortTransfer = false;  // a read or write that moves only half of what was asked
        int nth = std::numeric_limits<int>::max();  // the first call to fail, from 1
        bool sticky = false;         // every targeted call from the nth on fails, not just the nth
    };

    struct Call {
        std::string entry;     // "open", "size", "seek N", "read N", "write N", "flush", "close"
        std::int64_t at = -1;  // where a write went
        Bytes written;         // what a write put into the file (a cut-short write: its first part)
    };

    // Starts a new run: the counts and the log begin again. The handle set is kept, so a handle
    // left open by an earlier run still shows.
    void arm(const Plan& plan) {
        plan_ = plan;
        counted_ = 0;
        failedThisRun = 0;
        log.clear();
    }
    void disarm() { arm(Plan{}); }

    std::vector<Call> log;
    int failedThisRun = 0;
    long long failedInAll = 0;   // calls failed on purpose since the start
    long long callsInAll = 0;
    int opens = 0;               // opens that gave a handle
    int closes = 0;              // closes of such a handle
    int misuses = 0;             // calls on a handle that was not open (a double close included)
    std::set<Handle> openHandles;

    int open(const std::string& path, Handle& handle) override { return openWith(path, handle, false); }
    // Counted as an open like any other.
    int openForReading(const std::string& path, Handle& handle) override { return openWith(path, handle, true); }

    int openWith(const std::string& path, Handle& handle, bool readOnly) {
        note("open");
        if (const int error = failure()) {
            handle = -1;
            return error;
        }
        const int error = readOnly ? systemFileApi().openForReading(path, handle) : systemFileApi().open(path, handle);
        if (error == 0) {
            ++opens;
            openHandles.insert(handle);
            position_[handle] = 0;
        }
        return error;
    }

    int size(Handle handle, std::int64_t& length) override {
        note("size");
        if (!isOpen(handle)) return EBADF;
        if (const int error = failure()) return error;
        return systemFileApi().size(handle, length);
    }

    int seek(Handle handle, std::int64_t offset) override {
        note("seek " + std::to_string(offset));
        if (!isOpen(handle)) return EBADF;
        if (const int error = failure()) return error;
        const int error = systemFileApi().seek(handle, offset);
        if (error == 0) position_[handle] = offset;
        return error;
    }

    int read(Handle handle, char* buffer, std::size_t n, std::size_t& got) override {
        note("read " + std::to_string(n));
        got = 0;
        if (!isOpen(handle)) return EBADF;
        bool cut = false;
        if (const int error = failure(&cut)) return error;
        const int error = systemFileApi().read(handle, buffer, cut ? n / 2 : n, got);
        position_[handle] += static_cast<std::int64_t>(got);
        return error;
    }

    int write(Handle handle, const char* buffer, std::size_t n, std::size_t& put) override {
        note("write " + std::to_string(n));
        put = 0;
        if (!isOpen(handle)) return EBADF;
        bool cut = false;
        if (const int error = failure(&cut)) return error;
        const int error = systemFileApi().write(handle, buffer, cut ? n / 2 : n, put);
        log.back().at = position_[handle];
        log.back().written.assign(buffer, put);
        position_[handle] += static_cast<std::int64_t>(put);
        return error;
    }

    int flush(Handle handle) override {
        note("flush");
        if (!isOpen(handle)) return EBADF;
        if (const int error = failure()) return error;
        return systemFileApi().flush(handle);
    }

    int close(Handle handle) override {
        note("close");
        if (!isOpen(handle)) return EBADF;
        openHandles.erase(handle);
        position_.erase(handle);
        ++closes;
        const int error = systemFileApi().close(handle);
        if (const int injected = failure()) return injected;
        return error;
    }

    // Whether a call, as its log entry names it, is one the target counts down.
    static bool targets(Target target, const std::string& entry) { return targeted(target, kindOf(entry)); }

    // The index in a dry run's log of the first call the plan fails, or the log's length when it
    // fails none: up to that call a run under the plan makes the same calls as the dry run.
    static std::size_t firstFailing(const Plan& plan, const std::vector<Call>& calls) {
        int counted = 0;
        for (std::size_t i = 0; i < calls.size(); ++i)
            if (targets(plan.target, calls[i].entry) && ++counted == plan.nth) return i;
        return calls.size();
    }

private:
    enum class Kind { Open, Size, Seek, Read, Write, Flush, Close };

    static Kind kindOf(const std::string& entry) {
        switch (entry[0]) {
        case 'o': return Kind::Open;
        case 'r': return Kind::Read;
        case 'w': return Kind::Write;
        case 'f': return Kind::Flush;
        case 'c': return Kind::Close;
        default: return entry[1] == 'i' ? Kind::Size : Kind::Seek;
        }
    }

    static bool targeted(Target target, Kind kind) {
        switch (target) {
        case Target::AnyCall: return true;
        case Target::Read: return kind == Kind::Read;
        case Target::Write: return kind == Kind::Write;
        case Target::Flush: return kind == Kind::Flush;
        case Target::Close: return kind == Kind::Close;
        }
        return false;
    }

    void note(const std::string& entry) {
        log.push_back(Call{entry, -1, {}});
        ++callsInAll;
    }

    bool isOpen(Handle handle) {
        if (openHandles.count(handle) != 0) return true;
        ++misuses;
        return false;
    }

    // The error the call just logged returns on purpose (0: none). A short transfer sets `cut`.
    int failure(bool* cut = nullptr) {
        const Kind kind = kindOf(log.back().entry);
        if (!targeted(plan_.target, kind)) return 0;
        ++counted_;
        const bool fails = plan_.sticky ? counted_ >= plan_.nth : counted_ == plan_.nth;
        if (!fails) return 0;
        ++failedThisRun;
        ++failedInAll;
        if (plan_.shortTransfer) {
            if (cut) *cut = true;
            return 0;
        }
        return plan_.error;
    }

    Plan plan_;
    int counted_ = 0;
    std::map<Handle, std::int64_t> position_;
};

}  // namespace talvo::fault
