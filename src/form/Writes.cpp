#include "Writes.h"

namespace talvo::form::writes {

bool menuSuffix(const PluginFile& plugin, const Bytes& text) {
    if (isBlank(text)) plugin.blankMenuSuffix(text);
    if (text.empty()) return false;
    plugin.writeMenuSuffix(text);
    return true;
}

void menuTitle(const PluginFile& plugin, const Bytes& text) {
    if (isBlank(text)) plugin.blankMenuTitle(text);
    if (!text.empty()) plugin.writeMenuTitle(text);
}

void projectCount(const PluginFile& plugin, const NumberSource& count) { plugin.writeProjectCount(count); }

void projectName(const PluginFile& plugin, const NumberSource& index, const Bytes& name, const NumberSource& count,
                 const NameSink& names) {
    plugin.writeProjectNameAndRereadNames(index, name, count, names);
}

void projectMemo(const PluginFile& plugin, const NumberSource& index, const std::vector<Bytes>& lines) {
    plugin.writeMemo(index, packMemo(lines));
}

}  // namespace talvo::form::writes
