#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "PluginFile.h"
#include "PluginFileFixture.h"

namespace talvo::test {
namespace {

// ---- Every operation: its steps in order, and nothing changed but its own fields ----

class PluginOperation : public PluginFileTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(PluginOperation, DoesItsStepsInOrderAndChangesOnlyItsFields) {
    const OperationCase& c = GetParam();
    RecordingFileApi api;
    const PluginFile file(path, api);
    c.run(file, api.log);

    std::vector<std::string> expected = {"open"};
    expected.insert(expected.end(), c.steps.begin(), c.steps.end());
    expected.push_back("close");
    EXPECT_EQ(api.steps(), expected);
    EXPECT_EQ(api.opened, 1);
    EXPECT_EQ(api.closed, 1);
    EXPECT_TRUE(fileHolds(path, withWrites(original, c.writes)));
}

INSTANTIATE_TEST_SUITE_P(PluginFile, PluginOperation, ::testing::ValuesIn(operationCases()), caseName);

// ---- Reading ----

TEST_F(PluginFileTest, ReadConfigurationGivesTextsCountAndNames) {
    const Configuration config = PluginFile(path).readConfiguration();
    EXPECT_EQ(config.suffix, "Talvo Memo" + spaces(18));
    EXPECT_EQ(config.title, kTitleText + spaces(14));
    EXPECT_EQ(config.count, 3);
    // Project 2's name begins with a zero byte, so it reads as empty.
    const std::vector<Bytes> names = {kProject1Name, "", kProject3Name + spaces(29)};
    EXPECT_EQ(config.names, names);
}

TEST_F(PluginFileTest, ReadConfigurationHandsOverEachFieldInOrder) {
    std::vector<std::string> events;
    ConfigurationSink sink;
    sink.suffix = [&](const Bytes& s) { events.push_back("suffix " + s); };
    sink.title = [&](const Bytes&) { events.push_back("title"); };
    sink.count = [&](int n) { events.push_back("count " + std::to_string(n)); };
    sink.names.restart = [&] { events.push_back("restart"); };
    sink.names.add = [&](const Bytes& name) { events.push_back("name " + name.substr(0, 5)); };
    PluginFile(path).readConfiguration(sink);
    const std::vector<std::string> expected = {"suffix Talvo Memo" + spaces(18), "title", "count 3", "restart",
                                               "name Mario", "name ", "name \xB2\xE2\xCA\xD4 "};
    EXPECT_EQ(events, expected);
}

TEST_F(PluginFileTest, ReadConfigurationWithoutProjectsReadsNoNames) {
    Bytes image = original;
    splice(image, 67512, Bytes(1, '\0'));
    writeWholeFile(path, image);
    RecordingFileApi api;
    const Configuration config = PluginFile(path, api).readConfiguration();
    EXPECT_EQ(config.count, 0);
    EXPECT_TRUE(config.names.empty());
    const std::vector<std::string> expected =
        join({{"open"}, readAt(1195880, 28), readAt(1195819, 26), readAt(67512, 1), {"close"}});
    EXPECT_EQ(api.steps(), expected);
}

// The count is a byte without sign: 0xFF means 255 names, which run on past the name table by the
// same formula.
TEST_F(PluginFileTest, ReadConfigurationTakesTheCountWithoutSign) {
    Bytes image = original;
    splice(image, 67512, "\xFF");
    writeWholeFile(path, image);
    const Configuration config = PluginFile(path).readConfiguration();
    EXPECT_EQ(config.count, 255);
    ASSERT_EQ(config.names.size(), 255u);
    for (int i = 1; i <= 255; ++i)
        EXPECT_EQ(config.names[static_cast<std::size_t>(i - 1)], untilZero(image.substr(444802 + 39 * i, 38)))
            << "name " << i;
}

TEST_F(PluginFileTest, ReadProjectNamesGivesTheFirstN) {
    const PluginFile file(path);
    EXPECT_EQ(file.readProjectNames(2), (std::vector<Bytes>{kProject1Name, ""}));
    EXPECT_TRUE(file.readProjectNames(0).empty());
    EXPECT_TRUE(file.readProjectNames(-1).empty());

    // A sink is told to start over before the names come, also when there are none.
    std::vector<std::string> events;
    file.readProjectNames([] { return 0; }, {[&] { events.push_back("restart"); },
                                             [&](const Bytes&) { events.push_back("name"); }});
    EXPECT_EQ(events, std::vector<std::string>{"restart"});
}

TEST_F(PluginFileTest, ReadProjectGivesNamePageCountAndFourLinesPerPage) {
    const Project p1 = PluginFile(path).readProject(1);
    EXPECT_EQ(p1.storedPageCount, 2);
    EXPECT_EQ(p1.name, kProject1Name);
    std::vector<Bytes> expected;
    for (const Bytes& line : project1Lines()) expected.push_back(padded(line, 40));
    expected.resize(8, spaces(40));
    EXPECT_EQ(p1.lines, expected);

    const Project p3 = PluginFile(path).readProject(3);
    EXPECT_EQ(p3.storedPageCount, 0);
    EXPECT_EQ(p3.name, kProject3Name + spaces(29));
    EXPECT_TRUE(p3.lines.empty());

    const Project p47 = PluginFile(path).readProject(47);
    EXPECT_EQ(p47.storedPageCount, 99);
    EXPECT_EQ(p47.name, "Last" + spaces(34));
    ASSERT_EQ(p47.lines.size(), 396u);
    for (int i = 1; i <= 396; ++i)
        EXPECT_EQ(p47.lines[static_cast<std::size_t>(i - 1)], padded("memo line " + std::to_string(i), 40));
}

// The lines of a project read from the image's bytes at the given page offsets.
std::vector<Bytes> linesAt(const Bytes& image, const std::vector<std::int64_t>& pages) {
    std::vector<Bytes> lines;
    for (const std::int64_t page : pages)
        for (int k = 0; k < 4; ++k) lines.push_back(untilZero(image.substr(static_cast<std::size_t>(page + 40 * k), 40)));
    return lines;
}

// An index outside 1..47 takes its page count from the shared fallback byte and its name and
// pages from the plain formulas, wherever they land.
TEST_F(PluginFileTest, ReadProjectOutsideTheSlotsUsesTheFallbackCount) {
    const struct { int p; int pages; std::int64_t name; std::int64_t firstPage; } cases[] = {
        {0, 99, 444802, 430735},   // pages 88 to 99 lie over the name table
        {-1, 3, 444763, 414796},
        {48, 2, 446674, 1195807},  // the name is the start of project 1's first page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("p = " + std::to_string(c.p));
        Bytes image = original;
        splice(image, 1196128, Bytes(1, static_cast<char>(c.pages)));
        writeWholeFile(path, image);
        const Project project = PluginFile(path).readProject(c.p);
        EXPECT_EQ(project.storedPageCount, c.pages);
        EXPECT_EQ(project.name, untilZero(image.substr(static_cast<std::size_t>(c.name), 38)));
        std::vector<std::int64_t> pages;
        for (int b = 0; b < c.pages; ++b) pages.push_back(c.firstPage + 161 * b);
        EXPECT_EQ(project.lines, linesAt(image, pages));
        EXPECT_TRUE(fileHolds(path, image));
    }
    EXPECT_EQ(PluginFile(path).readProject(48).name, "L+R: moon jump" + spaces(24));
}

// A page count past 99 was not written by this tool: it is reported as found, but only the 99
// pages of the project are read.
TEST_F(PluginFileTest, ReadProjectReadsAtMost99Pages) {
    Bytes image = original;
    splice(image, 67612, Bytes(1, static_cast<char>(200)));  // project 5
    writeWholeFile(path, image);
    RecordingFileApi api;
    const Project project = PluginFile(path, api).readProject(5);
    EXPECT_EQ(project.storedPageCount, 200);
    std::vector<std::int64_t> pages;
    for (int b = 1; b <= 99; ++b) pages.push_back(430574 + 15939 * 5 + 161 * b);
    EXPECT_EQ(project.lines, linesAt(image, pages));

    const std::vector<std::string> steps = api.steps();
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[steps.size() - 3], "seek " + std::to_string(pages.back()));
    EXPECT_EQ(steps.size(), 1 + 4 + 2 * 99 + 1u);
}

// ---- Writing: what comes back, and what a second write leaves ----

TEST_F(PluginFileTest, WriteProjectNameRereadsTheNamesWithTheNewOne) {
    std::vector<Bytes> names;
    PluginFile(path).writeProjectNameAndRereadNames([] { return 3; }, "ABC", [] { return 4; },
                                                    {[&] { names.clear(); }, [&](const Bytes& n) { names.push_back(n); }});
    EXPECT_EQ(names, (std::vector<Bytes>{kProject1Name, "", "ABC" + spaces(35), spaces(38)}));
    Bytes expected = original;
    splice(expected, 444919, "ABC" + spaces(35));
    EXPECT_TRUE(fileHolds(path, expected));
    EXPECT_EQ(expected[444957], kUntouched);
}

// A shorter memo leaves the later pages of a longer one where they were, past the new count.
TEST_F(PluginFileTest, ShorterMemoLeavesLaterPagesInPlace) {
    const PluginFile file(path);
    file.writeMemo([] { return 47; }, testMemo(1));
    Bytes expected = original;
    splice(expected, 68596, "\x01");
    splice(expected, 1179868, testPage(1));
    EXPECT_TRUE(fileHolds(path, expected));

    const Project project = file.readProject(47);
    EXPECT_EQ(project.storedPageCount, 1);
    EXPECT_EQ(project.lines, unpackPage(testPage(1)));
}

// What the window writes reads back the same: suffix, title, count, name and memo.
TEST_F(PluginFileTest, WrittenFieldsReadBack) {
    const PluginFile file(path);
    file.writeMenuSuffix("Cheat HotKey List");
    file.writeMenuTitle("\xBD\xF0\xCA\xD6\xD6\xB8");
    file.writeProjectCount([] { return 4; });
    file.writeProjectNameAndRereadNames([] { return 4; }, "New", [] { return 0; }, {});
    file.writeMemo([] { return 4; }, packMemo({"a", "b", "c", "d", "e"}));

    const Configuration config = file.readConfiguration();
    EXPECT_EQ(config.suffix, "Cheat HotKey List" + spaces(11));
    EXPECT_EQ(config.title, "\xBD\xF0\xCA\xD6\xD6\xB8" + spaces(20));
    EXPECT_EQ(config.count, 4);
    ASSERT_EQ(config.names.size(), 4u);
    EXPECT_EQ(config.names[3], "New" + spaces(35));
    const Project project = file.readProject(4);
    EXPECT_EQ(project.storedPageCount, 2);
    EXPECT_EQ(project.lines, (std::vector<Bytes>{padded("a", 40), padded("b", 40), padded("c", 40), padded("d", 40),
                                                 padded("e", 40), spaces(40), spaces(40), spaces(40)}));
    EXPECT_EQ(readWholeFile(path).size(), original.size());
}

// ---- Numbers asked for once the file is open ----

// A number that cannot be had ends the operation like a failing read: the file is closed and
// nothing of the operation is written.
TEST_F(PluginFileTest, FailingNumberEndsTheOperationWithTheFileClosed) {
    const NumberSource fails = [] () -> std::int32_t { throw std::invalid_argument("not a number"); };
    const NumberSource three = [] { return 3; };
    const struct {
        const char* name;
        std::function<void(const PluginFile&)> run;
    } cases[] = {
        {"project count", [&](const PluginFile& f) { f.writeProjectCount(fails); }},
        {"memo index", [&](const PluginFile& f) { f.writeMemo(fails, testMemo(1)); }},
        {"name index", [&](const PluginFile& f) { f.writeProjectNameAndRereadNames(fails, "X", three, {}); }},
        {"name count", [&](const PluginFile& f) { f.readProjectNames(fails, {}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingFileApi api;
        EXPECT_THROW(c.run(PluginFile(path, api)), std::invalid_argument);
        EXPECT_EQ(api.steps(), (std::vector<std::string>{"open", "close"}));
        EXPECT_EQ(api.opened, api.closed);
        EXPECT_TRUE(fileHolds(path, original));
    }
}

// The count of names to reread is asked for only after the name is written and flushed; when it
// fails, the name stays written.
TEST_F(PluginFileTest, FailingRereadCountKeepsTheWrittenName) {
    RecordingFileApi api;
    EXPECT_THROW(PluginFile(path, api).writeProjectNameAndRereadNames(
                     [] { return 2; }, "Kept", [] () -> std::int32_t { throw std::invalid_argument("bad"); }, {}),
                 std::invalid_argument);
    EXPECT_EQ(api.steps(), join({{"open"}, writeAt(444880, 38), {"flush", "close"}}));
    Bytes expected = original;
    splice(expected, 444880, "Kept" + spaces(34));
    EXPECT_TRUE(fileHolds(path, expected));
}

}  // namespace
}  // namespace talvo::test
