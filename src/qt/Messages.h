#pragma once
// The window's own texts, as the user sees them.

#include <QString>

namespace talvo {

inline const QString kApplicationTitle = QStringLiteral("Talvo ConfigTool");
inline const QString kWindowCaption = QStringLiteral("Talvo ConfigTool v1.2");

inline const QString kWriteDone = QStringLiteral("写入此项目数据完成！");
inline const QString kChoosePluginFirst = QStringLiteral("请先选择Talvo.plg插件文件！");
inline const QString kEnterValidNumber = QStringLiteral("请输入正确的数字！！！");
inline const QString kAtMost47Projects = QStringLiteral("项目主菜单最多显示47行数据！");
inline const QString kAtMost396Lines = QStringLiteral("总行数不能超过396行！");
inline const QString kNameMustNotBeBlank = QStringLiteral("项目名称不能为空！");
// Refusals of writes that would land outside the plug-in's project table or count.
inline const QString kIndexOutsideSlots = QStringLiteral("当前项目序号只能是1到47！");
inline const QString kNegativeCount = QStringLiteral("主项目列表共显示条数不能为负数！");

// Lines separated by two carriage returns, as the About box has always shown them.
inline const QString kAboutText = QStringLiteral(
    "Talvo 配置工具 v1.2\r\r用途：配置并生成自定义的Talvo插件。\r\r"
    "Talvo插件可以在NTR CFW下使用，弹出式备忘录功能。\r\r作者：Morvane\r\r2015.06.24");

inline const QString kPluginFileFilter = QStringLiteral("Talvo.plg插件(*.plg);;所有文件(*.*)");

// An error's text as shown: a full stop is added when its last character sorts after one.
inline QString withFullStop(const QString& text) {
    return !text.isEmpty() && text.back() > u'.' ? text + u'.' : text;
}

}  // namespace talvo
