#pragma once
// The memo's line model: a memo line holds at most 40 bytes of code page 936. A line that grows
// past that wraps at the last space that keeps it within 40 bytes (the space stays at the end of
// the first piece), or else after the last whole character that fits. The pieces are the lines
// that are counted, shown, numbered and written, whatever the font.

#include <QString>
#include <QStringList>

namespace talvo {

// The pieces of one line, each at most `width` bytes; a line that fits comes back alone.
QStringList wrapLine(const QString& line, int width);

}  // namespace talvo
