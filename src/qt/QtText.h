#pragma once
// The window's text between Qt and the form's rules: both are UTF-16, so nothing is converted.

#include <QString>
#include <QStringView>
#include <string_view>

#include "Text.h"

namespace talvo {

inline QString toQString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string_view toU16(QStringView text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace talvo
