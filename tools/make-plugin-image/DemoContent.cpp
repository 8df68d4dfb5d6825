// The demo plug-in's texts, written here as UTF-16 and stored as code page 936.
#include "Cp936.h"
#include "PluginImage.h"

namespace talvo::imagegen {
namespace {

Bytes gbk(const char16_t* text) { return cp936::encode(text).value(); }

std::vector<Bytes> gbkLines(std::initializer_list<const char16_t*> lines) {
    std::vector<Bytes> out;
    for (const char16_t* line : lines) out.push_back(gbk(line));
    return out;
}

}  // namespace

ImageContent demoContent() {
    ImageContent content;
    content.suffix = gbk(u"Cheat HotKey List");
    content.title = gbk(u"金手指热键列表");
    content.projectCount = 3;
    content.projects[1] = {gbk(u"01 怪物猎人4G日版   JAP 0011D7"),
                           gbkLines({u"01 Max MP = Select + →", u"02 Max HP = Start + ←",
                                     u"03 无限能量 = R + X", u"04 最大金币 = L + X",
                                     u"05 最大点数 = Start + ↑", u"06 全道具 = Select + R",
                                     u"", u"按键说明：组合键按住一秒生效"})};
    content.projects[2] = {gbk(u"02 精灵宝可梦 欧米伽红宝石 USA 0011C4"),
                           gbkLines({u"01 无限金钱 = L + R", u"02 遇敌率为零 = Select + ↓",
                                     u"03 必定逃跑 = B + →", u"", u"04 全树果 = Start + L",
                                     u"05 全技能机 = Start + R", u"备注：读档后再开启金手指",
                                     u"1234567890123456789012345678901234567890",
                                     u"中文测试中文测试中文测试中文测试中文测试"})};
    content.projects[3] = {gbk(u"03 塞尔达传说 众神的三角力量2"),
                           gbkLines({u"01 无限体力 = R + ↑", u"02 无限卢比 = R + ←",
                                     u"03 体力全满 = R + →"})};
    return content;
}

}  // namespace talvo::imagegen
