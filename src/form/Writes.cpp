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

void projectMemo(const PluginFile& plugin, const NumberSource& index, const std::vector<Bytes>& lines) {
    plugin.writeMemo(index, packMemo(lines));
}

}  // namespace talvo::form::writes
