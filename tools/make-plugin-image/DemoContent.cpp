// The demo plug-in's texts, written here as UTF-8 and stored as code page 936.
#include <QString>

#include "Cp936.h"
#include "PluginImage.h"

namespace talvo::imagegen {
namespace {

Bytes gbk(const char* utf8) { return cp936::encode(QString::fromUtf8(utf8)).value(); }

std::vector<Bytes> gbkLines(std::initializer_list<const char*> lines) {
    std::vector<Bytes> out;
    for (const char* line : lines) out.push_back(gbk(line));
    return out;
}

}  // namespace

ImageContent demoContent() {
    ImageContent content;
    content.suffix = gbk("Cheat HotKey List");
    content.title = gbk("金手指热键列表");
    content.projectCount = 3;
    content.projects[1] = {gbk("01 怪物猎人4G日版   JAP 0011D7"),
                           gbkLines({"01 Max MP = Select + →", "02 Max HP = Start + ←",
                                     "03 无限能量 = R + X", "04 最大金币 = L + X",
                                     "05 最大点数 = Start + ↑", "06 全道具 = Select + R",
                                     "", "按键说明：组合键按住一秒生效"})};
    content.projects[2] = {gbk("02 精灵宝可梦 欧米伽红宝石 USA 0011C4"),
                           gbkLines({"01 无限金钱 = L + R", "02 遇敌率为零 = Select + ↓",
                                     "03 必定逃跑 = B + →", "", "04 全树果 = Start + L",
                                     "05 全技能机 = Start + R", "备注：读档后再开启金手指",
                                     "1234567890123456789012345678901234567890",
                                     "中文测试中文测试中文测试中文测试中文测试"})};
    content.projects[3] = {gbk("03 塞尔达传说 众神的三角力量2"),
                           gbkLines({"01 无限体力 = R + ↑", "02 无限卢比 = R + ←",
                                     "03 体力全满 = R + →"})};
    return content;
}

}  // namespace talvo::imagegen
