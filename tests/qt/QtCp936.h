#pragma once
// Code page 936 and the form's messages for the window tests, in Qt's text type.

#include <QString>
#include <optional>

#include "Bytes.h"
#include "Cp936.h"
#include "Messages.h"
#include "QtText.h"

namespace talvo::testing {

inline QString decodeCp936(std::string_view bytes) { return toQString(cp936::decode(bytes)); }
inline std::optional<Bytes> encodeCp936(const QString& text) { return cp936::encode(toU16(text)); }

}  // namespace talvo::testing

namespace talvo {

// The form's messages as the Qt window shows them.
inline const QString kApplicationTitle = toQString(form::kApplicationTitle);
inline const QString kWriteDone = toQString(form::kWriteDone);
inline const QString kChoosePluginFirst = toQString(form::kChoosePluginFirst);
inline const QString kAtMost396Lines = toQString(form::kAtMost396Lines);
inline const QString kNameMustNotBeBlank = toQString(form::kNameMustNotBeBlank);
inline const QString kIndexOutsideSlots = toQString(form::kIndexOutsideSlots);
inline const QString kNegativeCount = toQString(form::kNegativeCount);

}  // namespace talvo
