// Choosing a plug-in, the project list, and selecting and loading a project.
#include <filesystem>
#include <functional>

#include "FakeWindow.h"

namespace talvo::formtest {
namespace {

const std::vector<bool> kAllTen(10, true);
const std::vector<bool> kNoneOfTen(10, false);

TEST_F(FormTest, ChoosingAPluginFillsTheBoxesAndLoadsProject1) {
    EXPECT_EQ(w.pluginControlsEnabled(), kNoneOfTen);
    const Bytes image = chooseStandard();

    ASSERT_EQ(w.dialogs.asked.size(), 1u);
    const std::vector<FileFilter>& filters = w.dialogs.asked[0];
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[0].caption, u"Talvo.plg插件(*.plg)");
    EXPECT_EQ(filters[0].patterns, u"*.plg");
    EXPECT_EQ(filters[1].caption, u"所有文件(*.*)");
    EXPECT_EQ(filters[1].patterns, u"*.*");

    EXPECT_EQ(w.form.pluginPath().path, path);
    EXPECT_EQ(w.filetxt.shown, fromUtf8(path));
    EXPECT_EQ(w.ntrusrtxt.shown, shownField(kSuffix, 28));
    EXPECT_EQ(w.titleTxt.shown, shownField(kTitle, 26));
    EXPECT_EQ(w.gameNumTxt.shown, u"3");
    EXPECT_EQ(w.xiangmuTxt.counted(), shownNames({kName1, kName2, kName3}));
    EXPECT_EQ(w.djhtxt.shown, u"1");
    EXPECT_EQ(w.gameNameTxt.shown, shownField(kName1, 38));
    EXPECT_EQ(w.NRtxt.counted(), asLoaded(kLines1));
    EXPECT_EQ(w.pluginControlsEnabled(), kAllTen);
    EXPECT_TRUE(fileHolds(path, image));
}

TEST_F(FormTest, CancellingTheDialogChangesNothing) {
    w.click(ControlId::filebut);
    EXPECT_EQ(w.dialogs.asked.size(), 1u);
    EXPECT_EQ(w.form.pluginPath().path, "");
    EXPECT_EQ(w.filetxt.shown, u"");
    EXPECT_EQ(w.djhtxt.shown, u"0");
    EXPECT_EQ(w.NRtxt.counted().size(), kMemoFirstLines.size());
    EXPECT_EQ(w.pluginControlsEnabled(), kNoneOfTen);
    EXPECT_EQ(w.dialogs.boxes, std::vector<Box>{});
}

// A second choice first loads index 0 from the first plug-in (djhtxt goes back to "0"); that
// plug-in is gone, and the failure ends only that loading: the choice goes on.
TEST_F(FormTest, ASecondChoiceGoesOnAfterTheFirstPluginFailsToLoadIndex0) {
    chooseStandard();
    w.type(ControlId::djhtxt, u"2");
    std::filesystem::remove(path);

    imagegen::ImageContent other;
    other.suffix = "Other";
    other.projectCount = 1;
    other.projects[1] = project(u"B1", {u"b"});
    other.seed = 2;
    const std::string second = plugin(imagegen::makeImage(other), "second.plg");
    w.choose(second);

    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{errorBox(u"File not found.")});
    EXPECT_EQ(w.filetxt.shown, fromUtf8(second));
    EXPECT_EQ(w.ntrusrtxt.shown, shownField(u"Other", 28));
    EXPECT_EQ(w.xiangmuTxt.counted(), shownNames({u"B1"}));
    EXPECT_EQ(w.djhtxt.shown, u"1");
    EXPECT_EQ(w.gameNameTxt.shown, shownField(u"B1", 38));
    EXPECT_EQ(w.NRtxt.counted(), asLoaded({u"b"}));
}

struct CountCase {
    const char* name;
    int countByte;
    std::vector<Box> boxes;
    Text gameNumTxt;
    std::size_t listed;
    std::vector<Text> memo;
};

// The list holds as many names as the count byte says; the box caps it at 47 after its message,
// and a count of 0 loads no project.
TEST_F(FormTest, TheCountByteFillsTheListAndTheCountBox) {
    const std::vector<CountCase> rows = {
        {"60", 60, {informationBox(kAtMost47Projects)}, u"47", 60, asLoaded(kLines1)},
        {"0", 0, {}, u"1", 0, {}},
    };
    for (const CountCase& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow fresh;
        imagegen::ImageContent content = standardContent();
        content.projectCount = row.countByte;
        fresh.choose(plugin(imagegen::makeImage(content), std::string(row.name) + ".plg"));
        EXPECT_EQ(fresh.dialogs.boxes, row.boxes);
        EXPECT_EQ(fresh.gameNumTxt.shown, row.gameNumTxt);
        EXPECT_EQ(fresh.xiangmuTxt.counted().size(), row.listed);
        EXPECT_EQ(fresh.NRtxt.counted(), row.memo);
    }
}

struct SelectCase {
    const char* name;
    std::function<void(FakeWindow&)> select;
    Text djhtxt, gameNumTxt, gameNameTxt;
    std::vector<Text> memo;
    std::vector<Box> boxes;
};

// Every change of djhtxt checks the count and loads the project it names.
TEST_F(FormTest, SelectingAProjectLoadsIt) {
    const std::vector<SelectCase> rows = {
        {"typed index", [](FakeWindow& f) { f.type(ControlId::djhtxt, u"2"); },
         u"2", u"3", shownField(kName2, 38), asLoaded(kLines2), {}},
        {"typed hexadecimal index", [](FakeWindow& f) { f.type(ControlId::djhtxt, u"x3"); },
         u"x3", u"3", shownField(kName3, 38), {}, {}},
        {"list line past the count: the count follows",
         [](FakeWindow& f) {
             f.xiangmuTxt.caret = 3;
             f.click(ControlId::xiangmuTxt);
         },
         u"4", u"4", shownField(kName4, 38), asLoaded(kLines4), {}},
        {"clicking the selected project's line loads nothing",
         [](FakeWindow& f) {
             f.NRtxt.lines = {u"edited", u""};
             f.click(ControlId::xiangmuTxt);
         },
         u"1", u"3", shownField(kName1, 38), {u"edited"}, {}},
        // Index 48 reads its name where project 1's first page begins, its page count from the
        // fallback slot (0 here).
        {"index past 47: the count is capped, the index still read",
         [](FakeWindow& f) {
             f.type(ControlId::gameNumTxt, u"47");
             f.type(ControlId::djhtxt, u"48");
         },
         u"48", u"47", shownField(kLines1[0], 38), {}, {informationBox(kAtMost47Projects)}},
        {"emptied index", [](FakeWindow& f) { f.type(ControlId::djhtxt, u""); },
         u"", u"3", shownField(kName1, 38), asLoaded(kLines1), {errorBox(u"'' is not a valid integer value.")}},
        {"count box holding a space: only reset",
         [](FakeWindow& f) {
             f.gameNumTxt.shown = u" ";
             f.type(ControlId::djhtxt, u"2");
         },
         u"2", u"1", shownField(kName1, 38), asLoaded(kLines1), {}},
        {"count box not a number: message, reset",
         [](FakeWindow& f) {
             f.gameNumTxt.shown = u"ab";
             f.type(ControlId::djhtxt, u"2");
         },
         u"2", u"1", shownField(kName1, 38), asLoaded(kLines1), {informationBox(kEnterValidNumber)}},
        {"count box past 47: only reset",
         [](FakeWindow& f) {
             f.gameNumTxt.shown = u"48";
             f.type(ControlId::djhtxt, u"2");
         },
         u"2", u"1", shownField(kName1, 38), asLoaded(kLines1), {}},
    };
    for (const SelectCase& row : rows) {
        SCOPED_TRACE(row.name);
        FakeWindow f;
        chooseStandard(f);
        row.select(f);
        EXPECT_EQ(f.djhtxt.shown, row.djhtxt);
        EXPECT_EQ(f.gameNumTxt.shown, row.gameNumTxt);
        EXPECT_EQ(f.gameNameTxt.shown, row.gameNameTxt);
        EXPECT_EQ(f.NRtxt.counted(), row.memo);
        EXPECT_EQ(f.dialogs.boxes, row.boxes);
    }
}

// Typing into the count box: "5" is taken, "50" capped at 47 after the message; a text that does
// not convert is reported and stays.
TEST_F(FormTest, TheCountBoxIsCappedAt47) {
    chooseStandard();
    w.type(ControlId::gameNumTxt, u"5");
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{});
    w.type(ControlId::gameNumTxt, u"50");
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{informationBox(kAtMost47Projects)});
    EXPECT_EQ(w.gameNumTxt.shown, u"47");
    w.type(ControlId::gameNumTxt, u"");
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{errorBox(u"'' is not a valid integer value.")});
    EXPECT_EQ(w.gameNumTxt.shown, u"");
}

// Refresh lists as many names as the count box says, whatever the count byte holds.
TEST_F(FormTest, RefreshListsTheCountBoxsNumberOfNames) {
    const Bytes image = chooseStandard();
    w.gameNumTxt.shown = u"4";
    w.click(ControlId::shuaxinMainBut);
    EXPECT_EQ(w.xiangmuTxt.counted(), shownNames({kName1, kName2, kName3, kName4}));
    w.gameNumTxt.shown = u"0";
    w.click(ControlId::shuaxinMainBut);
    EXPECT_EQ(w.xiangmuTxt.counted(), std::vector<Text>{});
    // A count that does not convert fails before the list is touched.
    w.xiangmuTxt.lines = {u"kept", u""};
    w.gameNumTxt.shown = u"ab";
    w.click(ControlId::shuaxinMainBut);
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{errorBox(u"'ab' is not a valid integer value.")});
    EXPECT_EQ(w.xiangmuTxt.counted(), std::vector<Text>{u"kept"});
    EXPECT_TRUE(fileHolds(path, image));
}

// A file too short for the suffix: reading it fails, but the choice has set the path and enabled
// the controls, and djhtxt stays "0"; a write then refuses to touch the file.
TEST_F(FormTest, AShortFileFailsToLoadAndIsNotWritten) {
    imagegen::ImageContent content = standardContent();
    content.length = 1195900;
    const Bytes image = imagegen::makeImage(content);
    path = plugin(image);
    w.choose(path);
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{errorBox(u"Read beyond end of file.")});
    EXPECT_EQ(w.form.pluginPath().path, path);
    EXPECT_EQ(w.pluginControlsEnabled(), kAllTen);
    EXPECT_EQ(w.djhtxt.shown, u"0");

    w.type(ControlId::ntrusrtxt, u"ABC");
    w.click(ControlId::usrbut);
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{errorBox(u"File too short to be a Talvo plug-in.")});
    EXPECT_TRUE(fileHolds(path, image));
}

}  // namespace
}  // namespace talvo::formtest
