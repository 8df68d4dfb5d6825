#pragma once
// What the window's end-to-end tests share: a shown window with fake dialogs, plug-in images from
// the image generator in a temporary folder, input through real key and mouse events, and the
// plug-in's offsets written out once more here, so that the bytes a command must leave in the file
// are built by the tests themselves: the original image with the expected fields spliced in.

#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include "ByteLimitedLineEdit.h"
#include "Cp936.h"
#include "FakeDialogs.h"
#include "ImageBytes.h"
#include "MemoEdit.h"
#include "PluginImage.h"
#include "Unit1.h"
#include "UserInput.h"

namespace talvo::formtest {

// ---- Where the plug-in keeps its settings ----

constexpr int kCountAt = 67512;          // project count byte
constexpr int kFallbackSlotAt = 1196128; // page-count byte of every index outside 1..47
constexpr int kTitleAt = 1195819;        // menu title, 26 bytes
constexpr int kTitleWindowAt = 1195818;  // the title with one byte on each side, 28 bytes
constexpr int kSuffixAt = 1195880;       // menu suffix, 28 bytes
constexpr int kSuffixWindowAt = 1195879; // the suffix with one byte on each side, 30 bytes
constexpr int kFullLength = 1196129;     // a generated plug-in ends with the fallback slot

inline int slotAt(int p) {
    static const int offsets[47] = {
        67532, 67552, 67572, 67592, 67612, 67640, 67656, 67676, 67696, 67716, 67736, 67756,
        67776, 67796, 67816, 67836, 67856, 67876, 67896, 67916, 67936, 67956, 67976, 67996,
        68016, 68044, 68068, 68088, 68116, 68136, 68164, 68184, 68212, 68240, 68268, 68296,
        68324, 68352, 68380, 68408, 68436, 68464, 68488, 68512, 68540, 68564, 68596};
    return p >= 1 && p <= 47 ? offsets[p - 1] : kFallbackSlotAt;
}
inline int nameAt(int p) { return 444802 + 39 * p; }
inline int pageAt(int p, int b) { return 430574 + 15939 * p + 161 * b; }

// ---- Bytes ----

inline Bytes gbk(const QString& text) {
    const auto bytes = cp936::encode(text);
    if (!bytes) qFatal("test text not in code page 936: %s", qPrintable(text));
    return *bytes;
}

// The text's bytes padded with spaces, or cut, to exactly `width` bytes.
inline Bytes field(const Bytes& text, int width) {
    Bytes out = text.substr(0, static_cast<std::size_t>(width));
    out.append(static_cast<std::size_t>(width) - out.size(), ' ');
    return out;
}
inline Bytes field(const QString& text, int width) { return field(gbk(text), width); }

// Memo page b (from 1) of the lines: four lines padded to 40 bytes, missing lines empty.
inline Bytes page(const QStringList& lines, int b) {
    Bytes out;
    for (int i = 4 * b - 4; i < 4 * b; ++i) {
        Bytes line = gbk(lines.value(i));
        out += line.size() < 40 ? field(line, 40) : line;
    }
    return out.substr(0, 160);
}

inline void splice(Bytes& image, int offset, const Bytes& bytes) {
    image.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
}
inline void splice(Bytes& image, int offset, unsigned char byte) { splice(image, offset, Bytes(1, char(byte))); }

// A field of the image as the window shows it: the bytes before the first zero byte.
inline QString shownField(const Bytes& image, int offset, int width) {
    const Bytes raw = image.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
    return cp936::decode(raw.substr(0, raw.find('\0')));
}

using testing::readFile;

inline void writeFile(const QString& path, const Bytes& bytes) {
    imagegen::writeImage(bytes, QFile::encodeName(path).toStdString());
}

using testing::differences;

#define COMPARE_FILE(path, expected)                                                   \
    do {                                                                               \
        const QString diff_ = talvo::formtest::differences(                            \
            talvo::formtest::readFile(path), (expected));                              \
        QVERIFY2(diff_.isEmpty(), qPrintable(diff_));                                  \
    } while (false)

// ---- Plug-in contents ----

inline imagegen::ProjectContent project(const QString& name, const QStringList& lines = {}) {
    imagegen::ProjectContent content;
    content.name = gbk(name);
    for (const QString& line : lines) content.lines.push_back(gbk(line));
    return content;
}

// "<prefix>1", "<prefix>2", ... "<prefix>n".
inline QStringList numbered(const QString& prefix, int n, int from = 1) {
    QStringList lines;
    for (int i = from; i < from + n; ++i) lines << prefix + QString::number(i);
    return lines;
}

// Each line padded to 40 bytes, as a memo line reads back from the plug-in.
inline QStringList asStored(const QStringList& lines) {
    QStringList out;
    for (const QString& line : lines) out << cp936::decode(field(line, 40));
    return out;
}

inline QStringList textsSeen(const QSignalSpy& spy) {
    QStringList texts;
    for (const QList<QVariant>& args : spy) texts << args.at(0).toString();
    return texts;
}

// ---- Input ----

inline void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

inline void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, key, modifiers);
}

// Typing, pasting, an input method's text, a click on a memo line and the memo's lines: the same
// as the tests of the boxes use.
using testing::clickLine;
using testing::commitText;
using testing::linesOf;
using testing::pasteText;
using testing::typeText;

// Replaces a box's whole text from the keyboard: select all, then type (or delete).
inline void retype(QWidget* box, const QString& text) {
    press(box, Qt::Key_A, Qt::ControlModifier);
    if (text.isEmpty()) press(box, Qt::Key_Backspace);
    else typeText(box, text);
}

// ---- The window ----

// Passes every box on to the fake dialogs, first letting a test look at the window as the box
// appears (what the user sees behind it).
class WatchedDialogs final : public UserDialogs {
public:
    explicit WatchedDialogs(testing::FakeDialogs& inner) : inner_(inner) {}
    void information(const QString& message) override {
        if (onBox) onBox(message);
        inner_.information(message);
    }
    void error(const QString& message) override {
        if (onBox) onBox(message);
        inner_.error(message);
    }
    QString chooseFile(const QString& filter) override { return inner_.chooseFile(filter); }

    std::function<void(const QString& message)> onBox;

private:
    testing::FakeDialogs& inner_;
};

struct Window {
    explicit Window(FileApi& api = systemFileApi()) : form(watched, api) {
        form.show();
        exposed = QTest::qWaitForWindowExposed(&form);
    }

    // Writes an image into the temporary folder and returns its path.
    QString plugin(const QString& name, const Bytes& image) {
        const QString path = dir.filePath(name);
        writeFile(path, image);
        return path;
    }

    // Chooses a plug-in with the [..] button, the file dialog answering `path`.
    void choose(const QString& path) {
        dialogs.answers.enqueue(path);
        click(form.filebut);
    }

    // Selects a project by typing its index into djhtxt after clicking it.
    void select(const QString& index) {
        click(form.djhtxt);
        typeText(form.djhtxt, index);
    }

    QTemporaryDir dir;
    testing::FakeDialogs dialogs;
    WatchedDialogs watched{dialogs};
    TForm1 form;
    bool exposed = false;
};

// The ten controls that take no input until a plug-in is chosen.
inline QList<QWidget*> pluginControls(TForm1& f) {
    return {f.ntrusrtxt, f.usrbut, f.djhtxt, f.gameNameTxt, f.xiangmuBut,
            f.titleTxt,  f.gameNumTxt, f.listNumbut, f.memoBut, f.xiangmuTxt};
}

}  // namespace talvo::formtest
