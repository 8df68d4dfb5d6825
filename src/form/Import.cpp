#include "Import.h"

#include <algorithm>
#include <limits>

#include "Cp936.h"
#include "PluginError.h"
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

// What a text field holds, as the window shows it once chosen.
GroupValue textIn(const Bytes& field) { return {GroupValue::Kind::Text, {settings::withoutPadding(decodeField(field))}}; }

GroupValue textValue(const Bytes& text) { return {GroupValue::Kind::Text, {settings::withoutPadding(text)}}; }

// The whole memo region of a slot, all 99 pages, read in one piece.
constexpr std::size_t kMemoSpan = static_cast<std::size_t>(kPagesPerProject - 1) * kPageStride + kPageWidth;

bool alike(const Bytes& a, const Bytes& b) { return a == b || (isBlank(a) && isBlank(b)); }

}  // namespace

bool showAlike(const GroupValue& a, const GroupValue& b) {
    return a.kind == b.kind && a.pages == b.pages && a.lines.size() == b.lines.size() &&
           std::equal(a.lines.begin(), a.lines.end(), b.lines.begin(), alike);
}

Text projectGroup(int slot, TextView part) { return u"项目" + decimal(slot) + Text(part); }

ImportGroup suffixGroup(const Bytes& text) {
    return {Text(kGroupSuffix), Text(kGroupSuffix), [text](const PluginFile& f) { writes::menuSuffix(f, text); },
            textValue(text), {{kMenuSuffixOffset, kMenuSuffixWidth}},
            [](const std::vector<Bytes>& held) { return textIn(held[0]); }};
}

ImportGroup titleGroup(const Bytes& text) {
    return {Text(kGroupTitle), Text(kGroupTitle), [text](const PluginFile& f) { writes::menuTitle(f, text); },
            textValue(text), {{kMenuTitleOffset, kMenuTitleWidth}},
            [](const std::vector<Bytes>& held) { return textIn(held[0]); }};
}

ImportGroup countGroup(int count) {
    const auto digits = [](int n) { return Bytes(std::to_string(n)); };
    return {Text(kGroupCount), Text(kGroupCount),
            [count](const PluginFile& f) { f.writeProjectCount([count] { return count; }); },
            {GroupValue::Kind::Count, {digits(decodeCount(encodeCount(count)))}}, {{kProjectCountOffset, 1}},
            [digits](const std::vector<Bytes>& held) {
                return GroupValue{GroupValue::Kind::Count, {digits(decodeCount(static_cast<std::uint8_t>(held[0][0])))}};
            }};
}

ImportGroup nameGroup(int slot, const Bytes& name) {
    // No names are read back: the plug-in is shown again once the import ends.
    return {projectGroup(slot, u"名称“" + cp936::decode(settings::withoutPadding(name)) + u"”"), projectGroup(slot, u"名称"),
            [slot, name](const PluginFile& f) {
                f.writeProjectNameAndRereadNames([slot] { return slot; }, name, [] { return 0; }, NameSink{});
            },
            textValue(encodeField(name, kNameWidth)), {{nameOffset(slot), kNameWidth}},
            [](const std::vector<Bytes>& held) { return textIn(held[0]); }};
}

ImportGroup memoGroup(int slot, const std::vector<Bytes>& lines) {
    const PackedMemo packed = packMemo(lines);
    GroupValue after{GroupValue::Kind::Memo, {}, packed.pageCount};
    for (const Bytes& page : packed.pages)
        for (const Bytes& line : unpackPage(page)) after.lines.push_back(settings::withoutPadding(line));
    return {projectGroup(slot, u"备忘"), projectGroup(slot, u"备忘"),
            [slot, packed](const PluginFile& f) { f.writeMemo([slot] { return slot; }, packed); }, std::move(after),
            {{pageCountSlotOffset(slot), 1}, {pageOffset(slot, 1), kMemoSpan}},
            [](const std::vector<Bytes>& held) {
                GroupValue now{GroupValue::Kind::Memo, {}, decodeCount(static_cast<std::uint8_t>(held[0][0]))};
                for (int b = 0; b < std::min(now.pages, kPagesPerProject); ++b)
                    for (const Bytes& line : unpackPage(held[1].substr(static_cast<std::size_t>(b) * kPageStride, kPageWidth)))
                        now.lines.push_back(settings::withoutPadding(line));
                return now;
            }};
}

std::vector<ImportGroup> importGroups(const settings::Settings& s) {
    std::vector<ImportGroup> groups;
    if (s.suffix) groups.push_back(suffixGroup(*s.suffix));
    if (s.title) groups.push_back(titleGroup(*s.title));
    if (s.count) groups.push_back(countGroup(*s.count));
    for (const settings::ProjectSettings& project : s.projects) {
        if (project.name) groups.push_back(nameGroup(project.slot, *project.name));
        if (project.memo) groups.push_back(memoGroup(project.slot, *project.memo));
    }
    return groups;
}

ImportPlan planImport(const std::vector<ImportGroup>& groups, const PluginFile& plugin, FileApi& api) {
    ImportPlan plan;
    std::vector<std::vector<Write>> writes;
    std::vector<std::vector<ByteSpan>> runs;
    for (const ImportGroup& group : groups) {
        writes.push_back(writesOf(group));
        runs.push_back(runsOf(writes.back()));
        plan.read.insert(plan.read.end(), runs.back().begin(), runs.back().end());
        plan.read.insert(plan.read.end(), group.fields.begin(), group.fields.end());
    }
    // One opening reads every run and field, having checked that each lies inside the file.
    if (FileIdentity id; api.identity(plugin.path(), id) == 0) plan.identity = id;
    plan.basis = plugin.snapshot(plan.read);
    const std::vector<Bytes>& held = plan.basis.held;
    for (std::size_t i = 0; i < held.size(); ++i)
        if (held[i].size() != plan.read[i].second) throw PluginError(kTooShortText);
    std::size_t first = 0;  // the group's first run in `read`
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const auto from = held.begin() + static_cast<std::ptrdiff_t>(first);
        std::vector<Bytes> after(from, from + static_cast<std::ptrdiff_t>(runs[g].size()));
        for (const Write& w : writes[g])
            for (std::size_t r = 0; r < runs[g].size(); ++r)
                if (w.at >= runs[g][r].first &&
                    w.at + static_cast<std::int64_t>(w.bytes.size()) <= runs[g][r].first + static_cast<std::int64_t>(runs[g][r].second))
                    after[r].replace(static_cast<std::size_t>(w.at - runs[g][r].first), w.bytes.size(), w.bytes);
        const auto fields = from + static_cast<std::ptrdiff_t>(runs[g].size());
        const GroupValue now = groups[g].now(std::vector<Bytes>(fields, fields + static_cast<std::ptrdiff_t>(groups[g].fields.size())));
        if (!std::equal(after.begin(), after.end(), from) && !showAlike(now, groups[g].after)) {
            plan.changed.push_back(groups[g]);
            plan.now.push_back(now);
        }
        first += runs[g].size() + groups[g].fields.size();
    }
    return plan;
}

bool stillAsPlanned(const ImportPlan& plan, const PluginFile& plugin, FileApi& api) {
    std::optional<FileIdentity> identity;
    if (FileIdentity id; api.identity(plugin.path(), id) == 0) identity = id;
    return identity == plan.identity && plugin.snapshot(plan.read) == plan.basis;
}

}  // namespace talvo::form
