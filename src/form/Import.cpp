#include "Import.h"

#include <algorithm>
#include <limits>

#include "Cp936.h"
#include "Messages.h"
#include "Writes.h"

namespace talvo::form {
namespace {

struct Write {
    std::int64_t at;
    Bytes bytes;
};

// Takes a plug-in operation's writes instead of a file: a file as long as can be, whose writes
// are kept in order and whose reads give nothing (an import rereads no names).
class RecordingFileApi final : public FileApi {
public:
    std::vector<Write> writes;

    int open(const std::string&, Handle& handle) override {
        handle = 1;
        return 0;
    }
    int size(Handle, std::int64_t& length) override {
        length = std::numeric_limits<std::int64_t>::max();
        return 0;
    }
    int seek(Handle, std::int64_t offset) override {
        position_ = offset;
        return 0;
    }
    int read(Handle, char*, std::size_t, std::size_t& got) override {
        got = 0;
        return 0;
    }
    int write(Handle, const char* buffer, std::size_t n, std::size_t& put) override {
        writes.push_back({position_, Bytes(buffer, n)});
        position_ += static_cast<std::int64_t>(n);
        put = n;
        return 0;
    }
    int flush(Handle) override { return 0; }
    int close(Handle) override { return 0; }

private:
    std::int64_t position_ = 0;
};

// A group's writes as made on the stand-in.
std::vector<Write> writesOf(const ImportGroup& group) {
    RecordingFileApi recorder;
    group.write(PluginFile("(planned)", recorder));
    return recorder.writes;
}

// The runs of the file a group's writes touch, those close together taken as one (a memo's pages
// lie a byte apart), so that a full memo is read in one piece.
std::vector<ByteSpan> runsOf(std::vector<Write> writes) {
    constexpr std::int64_t kGapReadThrough = 16;
    std::sort(writes.begin(), writes.end(), [](const Write& a, const Write& b) { return a.at < b.at; });
    std::vector<ByteSpan> runs;
    for (const Write& w : writes) {
        const std::int64_t end = w.at + static_cast<std::int64_t>(w.bytes.size());
        if (!runs.empty() && w.at <= runs.back().first + static_cast<std::int64_t>(runs.back().second) + kGapReadThrough) {
            ByteSpan& run = runs.back();
            run.second = static_cast<std::size_t>(std::max<std::int64_t>(run.first + run.second, end) - run.first);
        } else {
            runs.emplace_back(static_cast<Offset>(w.at), w.bytes.size());
        }
    }
    return runs;
}

}  // namespace

Text projectGroup(int slot, TextView part) { return u"项目" + decimal(slot) + Text(part); }

std::vector<ImportGroup> importGroups(const settings::Settings& s) {
    std::vector<ImportGroup> groups;
    if (s.suffix) groups.push_back({Text(kGroupSuffix), [t = *s.suffix](const PluginFile& f) { writes::menuSuffix(f, t); }});
    if (s.title) groups.push_back({Text(kGroupTitle), [t = *s.title](const PluginFile& f) { writes::menuTitle(f, t); }});
    if (s.count)
        groups.push_back({Text(kGroupCount), [n = *s.count](const PluginFile& f) { f.writeProjectCount([n] { return n; }); }});
    for (const settings::ProjectSettings& project : s.projects) {
        const NumberSource slot = [p = project.slot] { return p; };
        if (project.name)
            // No names are read back: the plug-in is shown again once the import ends.
            groups.push_back({projectGroup(project.slot, u"名称“" + cp936::decode(*project.name) + u"”"),
                              [slot, name = *project.name](const PluginFile& f) {
                                  f.writeProjectNameAndRereadNames(slot, name, [] { return 0; }, NameSink{});
                              }});
        if (project.memo)
            groups.push_back({projectGroup(project.slot, u"备忘"), [slot, memo = *project.memo](const PluginFile& f) {
                                  writes::projectMemo(f, slot, memo);
                              }});
    }
    return groups;
}

std::vector<ImportGroup> changedGroups(const std::vector<ImportGroup>& groups, const PluginFile& plugin) {
    std::vector<std::vector<Write>> writes;
    std::vector<std::vector<ByteSpan>> runs;
    std::vector<ByteSpan> all;
    for (const ImportGroup& group : groups) {
        writes.push_back(writesOf(group));
        runs.push_back(runsOf(writes.back()));
        all.insert(all.end(), runs.back().begin(), runs.back().end());
    }
    // One opening reads every run, having checked that each lies inside the file.
    const std::vector<Bytes> held = plugin.readSpans(all);
    std::vector<ImportGroup> changed;
    std::size_t first = 0;  // the group's first run in `all`
    for (std::size_t g = 0; g < groups.size(); ++g) {
        std::vector<Bytes> after(held.begin() + static_cast<std::ptrdiff_t>(first),
                                 held.begin() + static_cast<std::ptrdiff_t>(first + runs[g].size()));
        for (const Write& w : writes[g])
            for (std::size_t r = 0; r < runs[g].size(); ++r)
                if (w.at >= runs[g][r].first &&
                    w.at + static_cast<std::int64_t>(w.bytes.size()) <= runs[g][r].first + static_cast<std::int64_t>(runs[g][r].second))
                    after[r].replace(static_cast<std::size_t>(w.at - runs[g][r].first), w.bytes.size(), w.bytes);
        if (!std::equal(after.begin(), after.end(), held.begin() + static_cast<std::ptrdiff_t>(first))) changed.push_back(groups[g]);
        first += runs[g].size();
    }
    return changed;
}

}  // namespace talvo::form
