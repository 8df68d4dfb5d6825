#pragma once
// Fonts, colours, group boxes and the icon of the window. Sizes are in pixels, so that Qt's
// high-DPI scaling keeps the pixel layout on any screen.

#include <QFont>
#include <QIcon>

class QGroupBox;
class QWidget;

namespace talvo {

// NSimSun where the system has it, else a monospaced CJK font it has, at `pixels` high, then
// a font with the signs that stand for stray bytes (control and invalid bytes), which CJK fonts
// lack.
QFont memoFont(int pixels);
// The window's own font: MS Sans Serif where present, else the system's, 11 pixels high, with
// the memo's families next for the characters it lacks.
QFont windowFont();
// A group box drawn as on Windows: its caption sits in the frame's top edge, the line running
// level with the caption's middle and broken under it, so that a control placed a dozen pixels
// below the box's top lies inside the frame.
QGroupBox* newGroupBox(const QString& caption, QWidget* parent);
// Paints a box's background in the palette's menu colour (its window colour here), so that a
// dark palette stays legible.
void useMenuColour(QWidget* widget);
// The program's icon, drawn here at the usual sizes.
QIcon appIcon();

}  // namespace talvo
