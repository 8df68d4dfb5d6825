#pragma once
// Whole plug-in files as the window tests compare them: read in one piece, and where two images
// differ told in a line that a failing check can show.

#include <QFile>
#include <QString>
#include <QStringList>
#include <algorithm>

#include "Bytes.h"

namespace talvo::testing {

inline Bytes readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll().toStdString();
}

// Empty when both are equal; else the lengths and the first differing bytes.
inline QString differences(const Bytes& actual, const Bytes& expected) {
    if (actual == expected) return {};
    QStringList out;
    if (actual.size() != expected.size())
        out << QStringLiteral("length %1, expected %2").arg(actual.size()).arg(expected.size());
    int count = 0;
    for (std::size_t i = 0; i < std::min(actual.size(), expected.size()); ++i) {
        if (actual[i] == expected[i]) continue;
        if (++count <= 8)
            out << QStringLiteral("byte %1 is 0x%2, expected 0x%3")
                       .arg(i)
                       .arg(quint8(actual[i]), 2, 16, QLatin1Char('0'))
                       .arg(quint8(expected[i]), 2, 16, QLatin1Char('0'));
    }
    if (count > 8) out << QStringLiteral("%1 bytes differ in all").arg(count);
    return out.join(QStringLiteral("; "));
}

}  // namespace talvo::testing
