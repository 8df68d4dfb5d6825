// Moving settings through the window: the File menu's export and import entries, their dialogs,
// the question, and the bytes an import leaves in the plug-in (whole files compared).
#include <filesystem>
#include <functional>
#include <map>

#include "FakeWindow.h"
#include "Settings.h"
#include "SettingsText.h"

namespace talvo::formtest {
namespace {

using Splices = std::vector<std::pair<std::int64_t, Bytes>>;

// Every slot set: names Chinese and ASCII, blank ones, bytes that are not valid code page 936,
// memos with empty lines inside, a full memo of 396 lines, and empty slots.
imagegen::ImageContent sourceContent() {
    imagegen::ImageContent c;
    c.suffix = gbk(u"源 Suffix");
    c.title = Bytes(26, ' ');  // blank: imported as the title button writes a blank title
    c.projectCount = 12;
    c.seed = 1;
    for (int p = 1; p <= 47; ++p) {
        imagegen::ProjectContent& project = c.projects[p];
        if (p % 5 == 0) continue;  // empty: a blank name and no page
        project.name = p % 7 == 0 ? Bytes("   ") : gbk(u"项目" + decimal(p) + u" name");
        for (int i = 0; i < p % 6; ++i) project.lines.push_back(gbk(u"第" + decimal(i) + u"行 line"));
    }
    c.projects[1].lines.clear();
    for (int i = 1; i <= 396; ++i) c.projects[1].lines.push_back("full " + std::to_string(i));
    c.projects[2].lines = {gbk(u"一"), "", "", gbk(u"四"), "", "six"};
    c.projects[3].name = "bad \x81 end \xFF";
    c.projects[3].lines = {"\xFF\x09 tab", "\xA1\x7F", "quote \" back \\ slash"};
    return c;
}

// Another plug-in, every slot holding something else.
imagegen::ImageContent targetContent() {
    imagegen::ImageContent c;
    c.suffix = Bytes("target suffix");
    c.title = gbk(u"目标标题");
    c.projectCount = 2;
    c.seed = 2;
    for (int p = 1; p <= 47; ++p) c.projects[p] = project(u"target " + decimal(p), numbered(u"old ", p % 9));
    return c;
}

// The target after an import of everything the source holds: each field the source has is
// written as its button writes it; slots the source leaves empty keep the target's bytes.
Bytes importedImage(const Bytes& source, Bytes target) {
    const auto at = [&](std::int64_t offset, std::size_t n) { return source.substr(static_cast<std::size_t>(offset), n); };
    splice(target, kSuffixAt, at(kSuffixAt, 28));
    splice(target, kTitleWindowAt, spaces(28));  // the blank title blanks its window only
    splice(target, kCountAt, at(kCountAt, 1));
    for (int p = 1; p <= 47; ++p) {
        const Bytes name = at(nameAt(p), 38);
        const int pages = static_cast<unsigned char>(at(slotAt(p), 1)[0]);
        const bool blankName = name.find_first_not_of(' ') == Bytes::npos;
        if (blankName && pages == 0) continue;
        if (!blankName) splice(target, nameAt(p), name);
        splice(target, slotAt(p), at(slotAt(p), 1));
        for (int b = 1; b <= pages; ++b) splice(target, pageAt(p, b), at(pageAt(p, b), 160));
    }
    return target;
}

// The nth write moves nothing, as on a full disk (the same on every system); writes and flushes
// are counted.
struct FailingWrite final : FileApi {
    int nth = 0;
    int writes = 0;
    int flushes = 0;
    int open(const std::string& p, Handle& h) override { return systemFileApi().open(p, h); }
    int size(Handle h, std::int64_t& n) override { return systemFileApi().size(h, n); }
    int seek(Handle h, std::int64_t o) override { return systemFileApi().seek(h, o); }
    int read(Handle h, char* b, std::size_t n, std::size_t& got) override { return systemFileApi().read(h, b, n, got); }
    int write(Handle h, const char* b, std::size_t n, std::size_t& put) override {
        if (++writes == nth) {
            put = 0;
            return 0;
        }
        return systemFileApi().write(h, b, n, put);
    }
    int flush(Handle h) override {
        ++flushes;
        return systemFileApi().flush(h);
    }
    int close(Handle h) override { return systemFileApi().close(h); }
    int openForReading(const std::string& p, Handle& h) override { return systemFileApi().openForReading(p, h); }
    int create(const std::string& p, Handle& h) override { return systemFileApi().create(p, h); }
    int replace(const std::string& from, const std::string& to) override { return systemFileApi().replace(from, to); }
    int remove(const std::string& p) override { return systemFileApi().remove(p); }
    int identity(const std::string& p, FileIdentity& id) override { return systemFileApi().identity(p, id); }
};

class FormSettingsTest : public FormTest {
protected:
    std::string exportFrom(FakeWindow& window, const std::string& file) {
        const std::string target = dir.file(file);
        window.dialogs.saveAnswers.push_back(ChosenFile{target, fromUtf8(target)});
        window.form.exportItemClick();
        return target;
    }
    void importInto(FakeWindow& window, const std::string& file) {
        window.dialogs.answers.push_back(ChosenFile{file, fromUtf8(file)});
        window.form.importItemClick();
    }
    std::string settingsFile(const std::string& text, const std::string& name = "in.toml") {
        const std::string file = dir.file(name);
        test::writeWholeFile(file, text);
        return file;
    }
    // The question an import asks, whole: a line for each change.
    Box question(const std::string& from, const std::vector<Text>& changes, TextView unwritten = {},
                 TextView readAs = kReadAsUtf8) const {
        Text lines;
        for (const Text& change : changes) lines += u"\r" + change;
        return questionBox(Text(readAs.empty() ? kImportQuestionFromPlugin : kImportQuestionFrom) + u"\r" + fromUtf8(from) +
                           u"\r" + (readAs.empty() ? Text() : Text(readAs) + u"\r") + u"\r" + Text(kImportQuestionInto) +
                           u"\r" + fromUtf8(path) + u"\r\r" + Text(kImportQuestionWhat) + lines +
                           (unwritten.empty() ? Text() : u"\r\r" + Text(kImportReplacesUnwritten) + Text(unwritten)) +
                           u"\r\r" + Text(kImportQuestionSure));
    }
};

TEST_F(FormSettingsTest, EntriesTakeNothingUntilAPluginIsChosen) {
    EXPECT_FALSE(w.exportItem.enabled);
    EXPECT_FALSE(w.importItem.enabled);
    w.form.exportItemClick();
    w.form.importItemClick();
    EXPECT_TRUE(w.dialogs.asked.empty());
    EXPECT_TRUE(w.dialogs.askedSave.empty());
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{});
    chooseStandard();
    EXPECT_TRUE(w.exportItem.enabled);
    EXPECT_TRUE(w.importItem.enabled);
}

TEST_F(FormSettingsTest, ExportWritesTheFilesSettingsNotTheBoxes) {
    const Bytes image = chooseStandard();
    w.type(ControlId::ntrusrtxt, u"typed, never written");
    const std::string file = exportFrom(w, "out.toml");
    ASSERT_EQ(w.dialogs.askedSave.size(), 1u);
    EXPECT_EQ(w.dialogs.askedSave[0].second, fromUtf8(dir.file("Talvo-settings.toml")));
    EXPECT_EQ(w.dialogs.askedSave[0].first.at(0).patterns, u"*.toml");
    // Projects 1..4: three listed, the fourth past the count but not empty.
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{informationBox(Text(kSettingsExported) + u"\r" + fromUtf8(file) +
                                                                u"\r\r共导出4个项目。")});
    const settings::Settings s = settings::parseToml(readWholeFile(file));
    EXPECT_EQ(s.suffix, gbk(kSuffix));
    EXPECT_EQ(s.title, gbk(kTitle));
    EXPECT_EQ(s.count, 3);
    ASSERT_EQ(s.projects.size(), 4u);
    EXPECT_EQ(s.projects[0].name, gbk(u"01 怪物猎人4G日版   JAP 0011D7"));
    std::vector<Bytes> lines1;
    for (const Text& line : kLines1) lines1.push_back(gbk(line));
    lines1.resize(8);  // two whole pages
    EXPECT_EQ(s.projects[0].memo, lines1);
    EXPECT_TRUE(fileHolds(path, image));  // export never writes the plug-in
}

TEST_F(FormSettingsTest, ExportNeverReplacesThePluginItself) {
    const Bytes image = chooseStandard();
    w.dialogs.saveAnswers.push_back(ChosenFile{path, fromUtf8(path)});
    w.form.exportItemClick();
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{informationBox(kNotIntoThePlugin)});
    EXPECT_TRUE(fileHolds(path, image));
}

TEST_F(FormSettingsTest, ImportOfAnExportAndOfThePluginWriteTheSameBytes) {
    const Bytes source = imagegen::makeImage(sourceContent());
    const std::string sourcePath = plugin(source, "source.plg");
    const Bytes target = imagegen::makeImage(targetContent());
    const Bytes expected = importedImage(source, target);

    FakeWindow exporter;
    exporter.choose(sourcePath);
    const std::string toml = exportFrom(exporter, "source-settings.toml");

    for (const std::string& from : {toml, sourcePath}) {
        SCOPED_TRACE(from);
        FakeWindow f;
        const std::string targetPath = plugin(target, "target.plg");
        f.choose(targetPath);
        f.dialogs.take();
        importInto(f, from);
        EXPECT_TRUE(fileHolds(targetPath, expected));
        EXPECT_TRUE(fileHolds(sourcePath, source));  // read only
        const std::vector<Box> boxes = f.dialogs.take();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text.substr(0, 2), u"? ");
        EXPECT_NE(boxes[0].text.find(fromUtf8(targetPath)), Text::npos);
        EXPECT_EQ(boxes[1].text.substr(0, kImportDone.size()), kImportDone);
        // Shown again as after choosing it.
        EXPECT_EQ(f.ntrusrtxt.shown, cp936::decode(padded(gbk(u"源 Suffix"), 28)));
        EXPECT_EQ(f.gameNumTxt.shown, u"12");
        EXPECT_EQ(f.djhtxt.shown, u"1");
        EXPECT_EQ(f.NRtxt.counted().size(), 396u);
    }
    // What the target now holds exports as the source did, but for what the source left out (empty
    // slots, blank names), where the target keeps its own.
    FakeWindow again;
    again.choose(dir.file("target.plg"));
    settings::Settings imported = settings::parseToml(readWholeFile(exportFrom(again, "again.toml")));
    const settings::Settings exported = settings::parseToml(readWholeFile(toml));
    std::map<int, settings::ProjectSettings> bySlot;
    for (const settings::ProjectSettings& p : imported.projects) bySlot[p.slot] = p;
    imported.projects.clear();
    for (const settings::ProjectSettings& p : exported.projects) {
        imported.projects.push_back(bySlot[p.slot]);
        if (!p.name) imported.projects.back().name.reset();
    }
    EXPECT_EQ(imported, exported);
}

TEST_F(FormSettingsTest, NoToTheQuestionWritesNothing) {
    const Bytes image = chooseStandard();
    const std::string file = dir.file("in.toml");
    test::writeWholeFile(file, "[menu]\nsuffix = \"new\"\n");
    w.dialogs.questionAnswers.push_back(false);
    importInto(w, file);
    EXPECT_TRUE(fileHolds(path, image));
    const std::vector<Box> boxes = w.dialogs.take();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.substr(0, 2), u"? ");
    EXPECT_NE(boxes[0].text.find(u"\r菜单后缀：“Cheat HotKey List” → “new”\r"), Text::npos);
}

TEST_F(FormSettingsTest, BadInputIsReportedWithItsPlaceAndWritesNothing) {
    const Bytes image = chooseStandard();
    struct Case {
        std::string text;
        Text shown;
    };
    const std::vector<Case> cases = {
        {"[menu]\nsuffix = \"ok\"\n[[project]]\nslot = 6\nmemo = [\"ok\", \"12345678901234567890123456789012345678901\"]\n",
         u"第5行，项目6，备忘第2行：“memo”超过40字节（英文40字，中文20字）。"},
        {"[menu]\ncount = 48\n", u"第2行：count（主项目列表共显示条数）只能是0到47，这里是48。"},
        {"[[project]]\nslot = 3\nname = \" \"\n", u"第3行，项目3：项目名称不能为空！"},
        // The first mistake in the file, not the parser's.
        {"[menu]\ncount = 50\ntitle = \"\xEF\xBC\x81\"\nsuffix = = 1\n",
         u"第2行：count（主项目列表共显示条数）只能是0到47，这里是50。"},
        {"[menu]\ntitle = \xE2\x80\x9C\xE6\xA0\x87\xE9\xA2\x98\xE2\x80\x9D\n",
         u"第2行：不是正确的TOML格式：文字两边要用英文半角引号\"，不能用中文引号“”。（Error while parsing value: could not "
         u"determine value type）"},
        {"[[project]]\nslot = 1\nname = \"a\xE2\x80\x8B\"\n",
         u"第3行，项目1：有看不见的字符U+200B，请把它删除（它无法用中文(GBK)编码保存）。"},
        {"[[project]]\nslot = 1\nname = \"C:\\Roms\"\n",
         u"第3行：不是正确的TOML格式：反斜杠\\后面的字母不能转义（如\\R），反斜杠本身要写成\\\\。（Error while parsing "
         u"string: unknown escape sequence '\\R'）"},
        {"[menu]\ntitle = \"\\U000F4D6F\"\n", u"第2行：字符“\U000F4D6F”（U+F4D6F）无法用中文(GBK)编码保存。"},
        {std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), u"这不是设置文件：其中有文字以外的内容，可能选错了文件。"},
        {"[menu]\n# caf\xE9\n", u"第2行：文字的编码既不是UTF-8，也不是中文(GBK)。" + Text(kSaveAsUtf8)},
        {"[menu]\n" + std::string(40, '[') + "\n", u"第2行：键名中的点号或括号层数太多，不是设置文件的格式。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string file = dir.file("bad.toml");
        test::writeWholeFile(file, c.text);
        importInto(w, file);
        EXPECT_EQ(w.dialogs.take(), std::vector<Box>{errorBox(Text(kSettingsFileWrong) + u"\r\r文件：" + fromUtf8(file) +
                                                               u"\r" + c.shown)});
        EXPECT_TRUE(fileHolds(path, image));
    }
}

TEST_F(FormSettingsTest, AFailingWriteStopsTheImportAndSaysWhatWasWritten) {
    const std::string file = dir.file("in.toml");
    test::writeWholeFile(file, "[menu]\nsuffix = \"S\"\ntitle = \"T\"\ncount = 4\n"
                               "[[project]]\nslot = 2\nname = \"N\"\nmemo = [\"m\"]\n");
    struct Case {
        int failingWrite;
        Text written;
        Splices kept;
    };
    const std::vector<Case> cases = {
        {1, Text(kImportStoppedAtFirst), {}},
        {4, Text(kImportStopped) + u"菜单后缀、菜单标题、主项目列表共显示条数。",
         {{kSuffixAt, padded("S", 28)}, {kTitleAt, padded("T", 26)}, {kCountAt, byte(4)}}},
        {6, Text(kImportStopped) + u"菜单后缀、菜单标题、主项目列表共显示条数、项目2名称“N”。",
         {{kSuffixAt, padded("S", 28)}, {kTitleAt, padded("T", 26)}, {kCountAt, byte(4)}, {nameAt(2), padded("N", 38)},
          {slotAt(2), byte(1)}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingWrite);
        FailingWrite api;
        FakeWindow f(api);
        Bytes expected = chooseStandard(f);
        api.nth = c.failingWrite;
        importInto(f, file);
        for (const auto& [at, bytes] : c.kept) splice(expected, at, bytes);
        EXPECT_TRUE(fileHolds(path, expected));
        const std::vector<Box> boxes = f.dialogs.take();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1], errorBox(u"Disk full.\r\r" + c.written));
    }
}

// A file that does not read as a plug-in leaves both entries disabled, also after a good one.
TEST_F(FormSettingsTest, EntriesAreEnabledOnlyWhileAPluginReadsWithoutError) {
    const std::string shortFile = dir.file("short.plg");
    test::writeWholeFile(shortFile, Bytes(460000, 'x'));
    w.choose(shortFile);
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{errorBox(u"Read beyond end of file.")});
    EXPECT_FALSE(w.exportItem.enabled);
    EXPECT_FALSE(w.importItem.enabled);
    chooseStandard();
    EXPECT_TRUE(w.exportItem.enabled);
    EXPECT_TRUE(w.importItem.enabled);
    w.choose(shortFile);
    w.dialogs.take();
    EXPECT_FALSE(w.exportItem.enabled);
    EXPECT_FALSE(w.importItem.enabled);
    const Bytes before = readWholeFile(shortFile);
    importInto(w, settingsFile("[menu]\ncount = 1\n"));
    EXPECT_TRUE(w.dialogs.take().empty());
    EXPECT_TRUE(fileHolds(shortFile, before));
}

// The plug-in shortened by another program after it was chosen: the import writes nothing of it,
// though the count and the first name would fit.
TEST_F(FormSettingsTest, ImportWritesNothingUnlessEveryByteFitsInThePlugin) {
    chooseStandard();
    std::filesystem::resize_file(path, 460000);
    const Bytes before = readWholeFile(path);
    importInto(w, settingsFile("[menu]\ncount = 1\n[[project]]\nslot = 1\nname = \"N\"\n"
                               "[[project]]\nslot = 47\nmemo = [\"far\"]\n"));
    EXPECT_EQ(w.dialogs.take(), std::vector<Box>{errorBox(u"File too short to be a Talvo plug-in.\r\r" +
                                                          Text(kPluginUntouched))});
    EXPECT_TRUE(fileHolds(path, before));
}

// Only a file the window would load and show without an error or a message is taken as a plug-in
// to import from.
TEST_F(FormSettingsTest, APluginToImportFromMustBeOne) {
    Bytes random(2 * 1024 * 1024, '\0');
    unsigned state = 12345;
    for (char& c : random) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 16);
    const Bytes standard = imagegen::makeImage(standardContent());
    const auto with = [&](std::int64_t at, int value) {
        Bytes image = standard;
        splice(image, at, byte(value));
        return image;
    };
    struct Case {
        const char* name;
        Bytes bytes;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"settings.plg", Bytes("[menu]\nsuffix = \"x\"\n"), false},
        {"random.plg", random, false},  // its count byte made 97 below
        {"count48.plg", with(kCountAt, 48), false},
        {"pages100.plg", with(slotAt(5), 100), false},
        {"short.plg", standard.substr(0, standard.size() - 1), false},
        {"limits.plg", [&] { Bytes b = with(kCountAt, 47); splice(b, slotAt(5), byte(99)); return b; }(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes image = chooseStandard();
        Bytes source = c.bytes;
        if (std::string(c.name) == "random.plg") splice(source, kCountAt, byte(97));
        const std::string file = dir.file(c.name);
        test::writeWholeFile(file, source);
        w.dialogs.questionAnswers.push_back(false);
        importInto(w, file);
        const std::vector<Box> boxes = w.dialogs.take();
        ASSERT_EQ(boxes.size(), 1u);
        if (c.taken)
            EXPECT_EQ(boxes[0].text.substr(0, 2), u"? ");
        else
            EXPECT_EQ(boxes[0], errorBox(Text(kNotAPlugin) + u"\r" + fromUtf8(file) + u"\r\r" + Text(kPluginUntouched)));
        EXPECT_TRUE(fileHolds(path, image));
        EXPECT_TRUE(fileHolds(file, source));
    }
}

// The plug-in under another name (a hard link; a symbolic link, or on Windows the name in other
// letters' case) is still the plug-in: neither imported into itself nor replaced by an export.
TEST_F(FormSettingsTest, ThePluginIsKnownByItsIdentityNotItsPath) {
    const Bytes image = chooseStandard();
#ifdef _WIN32
    const std::string spelled = dir.file("TALVO.PLG");
#else
    const std::string spelled = dir.file("link.plg");
    std::filesystem::create_symlink(path, spelled);
#endif
    std::vector<std::string> others = {spelled};
#ifndef __EMSCRIPTEN__  // node's file system under Emscripten makes no hard links
    others.push_back(dir.file("TALVO-hard.PLG"));
    std::filesystem::create_hard_link(path, others.back());
#endif
    for (const std::string& other : others) {
        SCOPED_TRACE(other);
        importInto(w, other);
        EXPECT_EQ(w.dialogs.take(), std::vector<Box>{informationBox(kNotFromThePlugin)});
        exportFrom(w, std::filesystem::path(other).filename().string());
        EXPECT_EQ(w.dialogs.take(), std::vector<Box>{informationBox(kNotIntoThePlugin)});
        EXPECT_TRUE(fileHolds(path, image));
        EXPECT_TRUE(std::filesystem::equivalent(other, path));
    }
}

// Only the groups whose bytes would change are written, and the question names them; when none
// would, nothing is written or flushed. A blank title over a window of spaces changes nothing.
TEST_F(FormSettingsTest, ImportWritesOnlyWhatDiffers) {
    FailingWrite api;
    FakeWindow f(api);
    Bytes image = imagegen::makeImage(standardContent());
    splice(image, kTitleWindowAt, spaces(28));
    path = plugin(image);
    f.choose(path);
    f.dialogs.take();
    const std::string same = exportFrom(f, "same.toml");
    f.dialogs.take();
    std::string text = readWholeFile(same);
    ASSERT_NE(text.find("title = \"\""), std::string::npos);
    EXPECT_EQ(api.writes + api.flushes, 2);  // the export's own file

    api.writes = api.flushes = 0;
    importInto(f, same);
    EXPECT_EQ(f.dialogs.take(), std::vector<Box>{informationBox(kImportChangesNothing)});
    EXPECT_EQ(api.writes, 0);
    EXPECT_EQ(api.flushes, 0);
    EXPECT_TRUE(fileHolds(path, image));

    text.replace(text.find("count = 3"), 9, "count = 5");
    const std::string name2 = "name = \"" + toUtf8(kName2) + "\"";
    text.replace(text.find(name2), name2.size(), "name = \"新 name\"");
    const std::string changed = settingsFile(text, "changed.toml");
    importInto(f, changed);
    EXPECT_EQ(f.dialogs.take(), (std::vector<Box>{question(changed, {u"主项目列表共显示条数：3 → 5", u"项目2名称：“02 Zelda” → “新 name”"}),
                                                 informationBox(Text(kImportDone) + u"主项目列表共显示条数、项目2名称“新 name”。")}));
    splice(image, kCountAt, byte(5));
    splice(image, nameAt(2), padded(gbk(u"新 name"), 38));
    EXPECT_TRUE(fileHolds(path, image));
    EXPECT_EQ(api.writes, 2);
    EXPECT_EQ(api.flushes, 2);
}

// An import shows the plug-in again: the question says which boxes hold text not yet written.
TEST_F(FormSettingsTest, TheQuestionSaysWhatUnwrittenTextTheImportReplaces) {
    const std::string file = settingsFile("[menu]\ncount = 2\n");
    struct Case {
        std::function<void()> edit;
        Text unwritten;
    };
    const std::vector<Case> cases = {
        {[] {}, u""},
        {[&] { w.type(ControlId::ntrusrtxt, u"typed"); }, u"菜单后缀。"},
        {[&] {
             w.type(ControlId::titleTxt, u"typed");
             w.type(ControlId::gameNumTxt, u"4");
             w.type(ControlId::gameNameTxt, u"typed");
             w.typeInMemo(ControlId::NRtxt, {0, 0}, u"x");
         },
         u"菜单标题、主项目列表共显示条数、项目1名称、项目1备忘。"},
    };
    for (const Case& c : cases) {
        chooseStandard();
        c.edit();
        w.dialogs.take();
        w.dialogs.questionAnswers.push_back(false);
        importInto(w, file);
        EXPECT_EQ(w.dialogs.take(), std::vector<Box>{question(file, {u"主项目列表共显示条数：3 → 2"}, c.unwritten)});
    }
}

TEST_F(FormSettingsTest, AFailedExportSaysSo) {
    FailingWrite api;
    FakeWindow f(api);
    chooseStandard(f);
    api.nth = 1;
    const std::string file = exportFrom(f, "out.toml");
    EXPECT_EQ(f.dialogs.take(), std::vector<Box>{errorBox(Text(kExportFailed) + u"\r" + fromUtf8(file) + u"\r\rDisk full.")});
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.file("")), std::filesystem::directory_iterator()), 1);
}


// The encodings Notepad saves in import alike; the question names the one the file was read in,
// as its texts would be garbled were it another.
TEST_F(FormSettingsTest, NotepadsEncodingsImportAlike) {
    const Text text = u"[menu]\r\ncount = 5\r\n[[project]]\r\nslot = 2\r\nname = \"新名字\"\r\n";
    const std::string utf8 = toUtf8(text);
    Bytes le = "\xFF\xFE", be = "\xFE\xFF";
    for (const char16_t c : text) {
        le += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
        be += {static_cast<char>(c >> 8), static_cast<char>(c & 0xFF)};
    }
    struct Case {
        const char* name;
        Bytes bytes;
        TextView readAs;
    };
    const std::vector<Case> cases = {{"UTF-8", utf8, kReadAsUtf8},
                                     {"UTF-8 with BOM", "\xEF\xBB\xBF" + utf8, kReadAsUtf8},
                                     {"UTF-16 LE", le, kReadAsUtf16},
                                     {"UTF-16 BE", be, kReadAsUtf16},
                                     {"code page 936", gbk(text), kReadAsCp936}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes image = chooseStandard();
        const std::string file = settingsFile(c.bytes);
        importInto(w, file);
        EXPECT_EQ(w.dialogs.take(), (std::vector<Box>{question(file, {u"主项目列表共显示条数：3 → 5", u"项目2名称：“02 Zelda” → “新名字”"}, {}, c.readAs),
                                                     informationBox(Text(kImportDone) + u"主项目列表共显示条数、项目2名称“新名字”。")}));
        splice(image, kCountAt, byte(5));
        splice(image, nameAt(2), padded(gbk(u"新名字"), 38));
        EXPECT_TRUE(fileHolds(path, image));
    }
}

}  // namespace
}  // namespace talvo::formtest
