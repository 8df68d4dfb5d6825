// The typical road through the window on a generated plug-in: choose it, look at a project,
// rename it, rewrite its memo, write the menu texts and the count; after each write the whole
// file is the original with the expected fields spliced in.
#include "Win32Fixture.h"

namespace talvo::win32test {
namespace {

class Win32RoadTest : public Win32Test {
protected:
    // Clicks a write button, expects the "done" box and the file as `expected`.
    void write(ControlId button, const Bytes& expected) {
        click(button);
        EXPECT_EQ(dialogs.take(), std::vector<Box>{informationBox(kWriteDone)});
        EXPECT_TRUE(fileHolds(std::filesystem::path(std::u8string(path.begin(), path.end())), expected));
    }
};

TEST_F(Win32RoadTest, ChooseReadRenameRewriteTheMemoAndTheMenu) {
    Bytes expected = chooseImage(standardContent());
    ASSERT_EQ(dialogs.take(), std::vector<Box>{});

    // The second project, by its line in the list.
    clickAt(ControlId::xiangmuTxt, SendMessageW(hwnd(ControlId::xiangmuTxt), EM_LINEINDEX, 1, 0));
    EXPECT_EQ(text(ControlId::gameNameTxt), shownField(kName2, 38));

    retype(ControlId::gameNameTxt, u"02 塞尔达传说");
    splice(expected, nameAt(2), padded(gbk(u"02 塞尔达传说"), 38));
    write(ControlId::xiangmuBut, expected);
    EXPECT_EQ(memoLines(ControlId::xiangmuTxt), shownNames({kName1, u"02 塞尔达传说", kName3}));

    // The memo: cleared, five lines typed and pasted, one too long for a line.
    click(ControlId::memoCleanBut);
    typeChars(ControlId::NRtxt, u"L+R: 月球跳\r");
    paste(ControlId::NRtxt, u"二\r\n\r\n" + Text(45, u'x'));
    const std::vector<Text> memo = {u"L+R: 月球跳", u"二", u"", Text(40, u'x'), Text(5, u'x')};
    EXPECT_EQ(memoLines(ControlId::NRtxt), memo);
    splice(expected, slotAt(2), byte(2));
    splice(expected, pageAt(2, 1), pageOf(memo, 1));
    splice(expected, pageAt(2, 2), pageOf(memo, 2));
    write(ControlId::memoBut, expected);

    retype(ControlId::ntrusrtxt, u"Hot Keys");
    splice(expected, kSuffixAt, padded("Hot Keys", 28));
    write(ControlId::usrbut, expected);

    retype(ControlId::titleTxt, u"新标题");
    retype(ControlId::gameNumTxt, u"4");
    splice(expected, kTitleAt, padded(gbk(u"新标题"), 26));
    splice(expected, kCountAt, byte(4));
    write(ControlId::listNumbut, expected);
}

TEST_F(Win32RoadTest, AccessKeys) {
    chooseImage(standardContent());
    dialogs.take();
    const auto altKey = [this](wchar_t letter) {
        MSG message{hwnd(ControlId::NRtxt), WM_SYSCHAR, letter, 1 << 29, 0, {}};
        return window->preTranslate(message);
    };
    // Alt+M, shared by 刷新列表(&M) and 写入此项目(&M): the first one rereads the list, which now
    // counts four projects; nothing is written.
    form().gameNumTxt.setText(u"4");
    EXPECT_TRUE(altKey(L'm'));
    EXPECT_EQ(memoLines(ControlId::xiangmuTxt), shownNames({kName1, kName2, kName3, kName4}));
    EXPECT_EQ(dialogs.take(), std::vector<Box>{});
    // Alt+X, 清除(&X) alone: pressed the same way.
    EXPECT_TRUE(altKey(L'x'));
    EXPECT_EQ(text(ControlId::NRtxt), u"");
}

}  // namespace
}  // namespace talvo::win32test
