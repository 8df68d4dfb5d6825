#pragma once
// The generated plug-in image the file tests work on, and every file operation as a case: its
// steps in order and the bytes it writes. Offsets here are written out as numbers on purpose, so
// that a wrong constant in the layout cannot hide in both the code and its test.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "PluginError.h"
#include "PluginFile.h"
#include "PluginImage.h"
#include "PluginTestSupport.h"

namespace talvo::test {

constexpr char kUntouched = '\xEE';  // marks the bytes no operation may change

// The PluginError text an operation ends with, or "" when it succeeds.
inline std::string failureOf(const std::function<void()>& run) {
    try {
        run();
    } catch (const PluginError& e) {
        return e.what();
    }
    return "";
}

inline const Bytes kTitleText = "Talvo \xD6\xF7\xB2\xCB\xB5\xA5";                 // "Talvo 主菜单"
inline const Bytes kProject1Name = "Mario Kart 7 [0004000000030800] ABCDEF";   // 38 bytes
inline const Bytes kProject3Name = "\xB2\xE2\xCA\xD4 Test";                     // "测试 Test"

inline std::vector<Bytes> project1Lines() {
    return {"L+R: moon jump", "Select: speed x2", "", "\xD6\xD0\xCE\xC4", "Start+B: warp"};
}

inline imagegen::ImageContent standardContent() {
    imagegen::ImageContent content;
    content.suffix = "Talvo Memo";
    content.title = kTitleText;
    content.projectCount = 3;
    content.projects[1] = {kProject1Name, project1Lines()};
    content.projects[2] = {Bytes("\0hidden", 7), {"one", "two", "three"}};  // name starts with a zero
    content.projects[3] = {kProject3Name, {}};
    std::vector<Bytes> full;
    for (int i = 1; i <= 396; ++i) full.push_back("memo line " + std::to_string(i));
    content.projects[47] = {"Last", full};
    content.fallbackPageCount = 2;
    content.seed = 7;
    return content;
}

// Puts a mark in every byte next to a field that no write may reach: the 39th byte of each name
// record, the 161st byte of each page record and the outer bytes of the two blanking runs. A
// stray write of a space or zero there then shows for certain.
inline void markUntouchables(Bytes& image) {
    auto mark = [&image](std::int64_t offset) {
        if (offset < static_cast<std::int64_t>(image.size())) image[static_cast<std::size_t>(offset)] = kUntouched;
    };
    for (int p = 0; p <= 47; ++p) mark(444802 + 39 * p + 38);
    for (int p = 1; p <= 47; ++p)
        for (int b = 1; b <= 99; ++b) mark(430574 + 15939 * p + 161 * b + 160);
    for (const std::int64_t offset : {1195818, 1195845, 1195879, 1195908}) mark(offset);
}

inline Bytes standardImage() {
    Bytes image = imagegen::makeImage(standardContent());
    markUntouchables(image);
    return image;
}

// A memo page of 160 bytes that differs from every other page the tests write.
inline Bytes testPage(int b) {
    Bytes page = padded("page " + std::to_string(b), 40);
    for (int k = 1; k < 4; ++k) page += padded(std::to_string(b) + "." + std::to_string(k) + " \xB2\xE2", 40);
    return page;
}

inline PackedMemo testMemo(int pages) {
    PackedMemo memo;
    memo.pageCount = pages;
    for (int b = 1; b <= pages; ++b) memo.pages.push_back(testPage(b));
    return memo;
}

struct OperationCase {
    std::string name;
    // Runs the operation; a NumberSource adds "number" to the log when it is asked.
    std::function<void(const PluginFile&, std::vector<std::string>& log)> run;
    std::vector<std::string> steps;                       // between "open" and "close"
    std::vector<std::pair<std::int64_t, Bytes>> writes;   // in the order written
};

inline void PrintTo(const OperationCase& c, std::ostream* out) { *out << c.name; }

inline NumberSource logged(std::vector<std::string>& log, std::int32_t value) {
    return [&log, value] {
        log.push_back("number");
        return value;
    };
}

inline std::vector<std::string> readAt(std::int64_t offset, int width) {
    return {"seek " + std::to_string(offset), "read " + std::to_string(width)};
}
inline std::vector<std::string> writeAt(std::int64_t offset, int width) {
    return {"seek " + std::to_string(offset), "write " + std::to_string(width)};
}
inline std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}
inline std::vector<std::string> number() { return {"number"}; }
// The writes handed to the storage, after the last of them.
inline std::vector<std::string> flushStep() { return {"flush"}; }

// Every operation of PluginFile, run on the standard image.
inline std::vector<OperationCase> operationCases() {
    std::vector<OperationCase> cases;
    const Bytes kCheat = "Cheat HotKey List";
    const Bytes longSuffix = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0\xD6\xD0";  // 29 bytes, cut inside the last character
    const Bytes longTitle = "0123456789012345678901234" "\xD6\xD0\xCE\xC4";  // 29 bytes
    const Bytes longName = "0123456789012345678901234567890123456789";     // 40 bytes

    cases.push_back({"ReadConfiguration", [](const PluginFile& f, auto&) { f.readConfiguration(); },
                     join({readAt(1195880, 28), readAt(1195819, 26), readAt(67512, 1), readAt(444841, 38),
                           readAt(444880, 38), readAt(444919, 38)}),
                     {}});
    cases.push_back({"ReadProjectNames",
                     [](const PluginFile& f, auto& log) { f.readProjectNames(logged(log, 2), {}); },
                     join({number(), readAt(444841, 38), readAt(444880, 38)}), {}});
    cases.push_back({"ReadNoProjectNames",
                     [](const PluginFile& f, auto& log) { f.readProjectNames(logged(log, -3), {}); }, number(), {}});
    cases.push_back({"ReadProject1", [](const PluginFile& f, auto&) { f.readProject(1); },
                     join({readAt(67532, 1), readAt(444841, 38), readAt(446674, 160), readAt(446835, 160)}), {}});
    cases.push_back({"ReadProjectWithoutPages", [](const PluginFile& f, auto&) { f.readProject(3); },
                     join({readAt(67572, 1), readAt(444919, 38)}), {}});
    cases.push_back({"ReadProject0", [](const PluginFile& f, auto&) { f.readProject(0); },
                     join({readAt(1196128, 1), readAt(444802, 38), readAt(430735, 160), readAt(430896, 160)}), {}});
    cases.push_back({"ReadProject48", [](const PluginFile& f, auto&) { f.readProject(48); },
                     join({readAt(1196128, 1), readAt(446674, 38), readAt(1195807, 160), readAt(1195968, 160)}), {}});

    cases.push_back({"BlankMenuSuffix", [](const PluginFile& f, auto&) { f.blankMenuSuffix(""); },
                     join({writeAt(1195879, 30), flushStep()}), {{1195879, spaces(30)}}});
    cases.push_back({"BlankMenuSuffixKeepsTheBlankText", [](const PluginFile& f, auto&) { f.blankMenuSuffix(" \t\r"); },
                     join({writeAt(1195879, 30), flushStep()}), {{1195879, " \t\r" + spaces(27)}}});
    cases.push_back({"WriteMenuSuffix", [kCheat](const PluginFile& f, auto&) { f.writeMenuSuffix(kCheat); },
                     join({writeAt(1195880, 28), flushStep()}), {{1195880, kCheat + spaces(11)}}});
    cases.push_back({"WriteLongMenuSuffix", [longSuffix](const PluginFile& f, auto&) { f.writeMenuSuffix(longSuffix); },
                     join({writeAt(1195880, 28), flushStep()}), {{1195880, longSuffix.substr(0, 28)}}});
    cases.push_back({"BlankMenuTitle", [](const PluginFile& f, auto&) { f.blankMenuTitle(""); },
                     join({writeAt(1195818, 28), flushStep()}), {{1195818, spaces(28)}}});
    cases.push_back({"WriteMenuTitle", [](const PluginFile& f, auto&) { f.writeMenuTitle("Talvo Memo"); },
                     join({writeAt(1195819, 26), flushStep()}), {{1195819, "Talvo Memo" + spaces(16)}}});
    cases.push_back({"WriteLongMenuTitle", [longTitle](const PluginFile& f, auto&) { f.writeMenuTitle(longTitle); },
                     join({writeAt(1195819, 26), flushStep()}), {{1195819, "0123456789012345678901234\xD6"}}});

    const struct { const char* name; std::int32_t count; char stored; } counts[] = {
        {"WriteProjectCount47", 47, '\x2F'}, {"WriteProjectCount300", 300, '\x2C'},
        {"WriteProjectCountMinus1", -1, '\xFF'}, {"WriteProjectCount0", 0, '\0'},
    };
    for (const auto& c : counts)
        cases.push_back({c.name, [n = c.count](const PluginFile& f, auto& log) { f.writeProjectCount(logged(log, n)); },
                         join({number(), writeAt(67512, 1), flushStep()}), {{67512, Bytes(1, c.stored)}}});

    cases.push_back({"WriteProjectName",
                     [](const PluginFile& f, auto& log) {
                         f.writeProjectNameAndRereadNames(logged(log, 3), "ABC", logged(log, 3), {});
                     },
                     join({number(), writeAt(444919, 38), flushStep(), number(), readAt(444841, 38), readAt(444880, 38),
                           readAt(444919, 38)}),
                     {{444919, "ABC" + spaces(35)}}});
    cases.push_back({"WriteLastProjectNameAndRereadNone",
                     [longName](const PluginFile& f, auto& log) {
                         f.writeProjectNameAndRereadNames(logged(log, 47), longName, logged(log, 0), {});
                     },
                     join({number(), writeAt(446635, 38), flushStep(), number()}), {{446635, longName.substr(0, 38)}}});
    cases.push_back({"WriteProjectNameOfIndex0",
                     [](const PluginFile& f, auto& log) {
                         f.writeProjectNameAndRereadNames(logged(log, 0), "zero", logged(log, 1), {});
                     },
                     join({number(), writeAt(444802, 38), flushStep(), number(), readAt(444841, 38)}),
                     {{444802, "zero" + spaces(34)}}});

    cases.push_back({"WriteEmptyMemo", [](const PluginFile& f, auto& log) { f.writeMemo(logged(log, 1), testMemo(0)); },
                     join({number(), writeAt(67532, 1), flushStep()}), {{67532, Bytes(1, '\0')}}});
    cases.push_back({"WriteMemoOfProject6",
                     [](const PluginFile& f, auto& log) { f.writeMemo(logged(log, 6), testMemo(2)); },
                     join({number(), writeAt(67640, 1), writeAt(526369, 160), writeAt(526530, 160), flushStep()}),
                     {{67640, "\x02"}, {526369, testPage(1)}, {526530, testPage(2)}}});
    {
        OperationCase full{"WriteFullMemoOfProject47",
                           [](const PluginFile& f, auto& log) { f.writeMemo(logged(log, 47), testMemo(99)); },
                           join({number(), writeAt(68596, 1)}),
                           {{68596, "\x63"}}};
        for (int b = 1; b <= 99; ++b) {
            const std::int64_t offset = 1179868 + 161 * (b - 1);
            full.steps.push_back("seek " + std::to_string(offset));
            full.steps.push_back("write 160");
            full.writes.push_back({offset, testPage(b)});
        }
        full.steps.push_back("flush");
        cases.push_back(full);
    }
    cases.push_back({"WriteMemoOfIndex0", [](const PluginFile& f, auto& log) { f.writeMemo(logged(log, 0), testMemo(1)); },
                     join({number(), writeAt(1196128, 1), writeAt(430735, 160), flushStep()}),
                     {{1196128, "\x01"}, {430735, testPage(1)}}});
    return cases;
}

inline std::string caseName(const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; }

// The image with the first `count` of an operation's writes made, built from the case alone.
inline Bytes withWrites(Bytes image, const std::vector<std::pair<std::int64_t, Bytes>>& writes,
                        std::size_t count = SIZE_MAX) {
    for (std::size_t i = 0; i < writes.size() && i < count; ++i) splice(image, writes[i].first, writes[i].second);
    return image;
}

// A scratch directory holding one plug-in file with the standard image.
class PluginFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        original = standardImage();
        writeWholeFile(path, original);
    }

    ScratchDir dir;
    std::string path = dir.file("talvo.plg");
    Bytes original;
};

}  // namespace talvo::test
