// Random command sequences through the real window, against a plain copy of each plug-in file's
// bytes. The copy is updated from the commands' own rules (which bytes each write puts where),
// computed here from what the boxes hold just before the click. After every command that can
// write, both plug-ins must equal their copies byte for byte; after every step the files keep their
// length, the memo holds at most 396 lines of at most 40 bytes, and the boxes hold what the typing
// and the loaded project say they must.
//
// A run is reproducible from its seed, printed at the start: TALVO_MODEL_SEED sets another seed,
// TALVO_MODEL_STEPS another number of steps. A failure names its sequence, which
// TALVO_MODEL_SEQUENCE runs alone.
#include <QtTest>

#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>

#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "ByteLimitedLineEdit.h"
#include "QtCp936.h"
#include "FakeDialogs.h"
#include "ImageBytes.h"
#include "MemoEdit.h"
#include "Messages.h"
#include "PluginImage.h"
#include "QtForm1.h"
#include "UserInput.h"

using talvo::Bytes;
using talvo::ByteLimitedLineEdit;
using talvo::MemoEdit;
using talvo::QtForm1;
using talvo::testing::FakeDialogs;
namespace cp936 = talvo::cp936;

namespace {

// ---- Where the plug-in keeps its settings, written out once more for the model ----

constexpr qint64 kCountAt = 67512;
constexpr qint64 kFallbackSlotAt = 1196128;
constexpr qint64 kTitleAt = 1195819;
constexpr int kTitleWidth = 26;
constexpr qint64 kTitleWindowAt = 1195818;
constexpr int kTitleWindowWidth = 28;
constexpr qint64 kSuffixAt = 1195880;
constexpr int kSuffixWidth = 28;
constexpr qint64 kSuffixWindowAt = 1195879;
constexpr int kSuffixWindowWidth = 30;
constexpr int kNameWidth = 38;
constexpr int kLineWidth = 40;
constexpr int kLinesPerPage = 4;
constexpr int kPageWidth = 160;
constexpr int kMostLines = 396;
constexpr int kMostPagesRead = 99;
constexpr int kSlots = 47;

qint64 slotAt(qint64 p) {
    static const qint64 offsets[kSlots] = {
        67532, 67552, 67572, 67592, 67612, 67640, 67656, 67676, 67696, 67716, 67736, 67756,
        67776, 67796, 67816, 67836, 67856, 67876, 67896, 67916, 67936, 67956, 67976, 67996,
        68016, 68044, 68068, 68088, 68116, 68136, 68164, 68184, 68212, 68240, 68268, 68296,
        68324, 68352, 68380, 68408, 68436, 68464, 68488, 68512, 68540, 68564, 68596};
    return p >= 1 && p <= kSlots ? offsets[p - 1] : kFallbackSlotAt;
}
qint64 nameAt(qint64 p) { return 444802 + 39 * p; }
qint64 pageAt(qint64 p, qint64 b) { return 430574 + 15939 * p + 161 * b; }

// ---- Bytes ----

// The text padded with spaces to `width` bytes and cut there.
Bytes field(const Bytes& text, int width) {
    Bytes out = text.substr(0, static_cast<std::size_t>(width));
    out.append(static_cast<std::size_t>(width) - out.size(), ' ');
    return out;
}

// The bytes of a field up to its first zero byte: what a box shows of it.
Bytes shown(const Bytes& image, qint64 offset, int width) {
    const Bytes raw = image.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(width));
    return raw.substr(0, raw.find('\0'));
}

bool blank(const Bytes& text) {
    for (const char c : text)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

void put(Bytes& image, qint64 offset, const Bytes& bytes) {
    image.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
}

using talvo::testing::differences;
using talvo::testing::readFile;

std::optional<Bytes> gbk(const QString& text) { return talvo::testing::encodeCp936(text); }
int bytesOf(const QString& text) { return cp936::byteLength(talvo::toU16(text)); }
bool encodable(const QString& text) { return cp936::firstUnencodable(talvo::toU16(text)) < 0; }

// The text without what the memo never takes (characters code page 936 cannot hold) and without
// line breaks (LF, CR LF or a lone CR): what the memo's lines hold, joined, once a text has been
// typed or pasted.
QString memoCharacters(const QString& text) {
    QString out;
    for (const QChar c : text)
        if (c != u'\n' && c != u'\r' && cp936::encodedLength(c.unicode()) > 0) out += c;
    return out;
}

// ---- Whole numbers, by the window's rules: leading spaces, a sign, decimal digits or hex digits
// after "$", "x" or "0x", within 32 bits ----

std::optional<qint32> wholeNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ') ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) minus = text[i++] == u'-';
    const QStringView rest = QStringView(text).mid(i);
    int base = 10;
    if (rest.startsWith(u'$') || rest.startsWith(u'x') || rest.startsWith(u'X')) {
        base = 16;
        i += 1;
    } else if (rest.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        i += 2;
    }
    if (i >= text.size()) return std::nullopt;
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int digit = c >= u'0' && c <= u'9'   ? c - u'0'
                          : c >= u'a' && c <= u'f' ? c - u'a' + 10
                          : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                   : 99;
        if (digit >= base) return std::nullopt;
        value = value * base + digit;
        if (value > (minus ? 2147483648LL : 2147483647LL)) return std::nullopt;
    }
    return static_cast<qint32>(minus ? -value : value);
}

// ---- Random input ----

class Random {
public:
    explicit Random(quint64 seed) : engine_(seed) {}
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(engine_); }
    bool chance(int percent) { return between(1, 100) <= percent; }
    quint64 next() { return engine_(); }
    // An index drawn with the given weights.
    int weighted(std::initializer_list<int> weights) {
        int total = 0;
        for (const int w : weights) total += w;
        int draw = between(1, total), index = 0;
        for (const int w : weights) {
            if ((draw -= w) <= 0) return index;
            ++index;
        }
        return index - 1;
    }
    template <typename List>
    auto pick(const List& list) -> decltype(list[0]) {
        return list[between(0, static_cast<int>(list.size()) - 1)];
    }

private:
    std::mt19937_64 engine_;
};

const QString& chineseCharacters() {
    static const QString characters = QStringLiteral(
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子"
        "说产种面而方后多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机"
        "无限能量最金币点数怪猎版精灵宝梦红塞尔达传说众神角体卢比满备注读档开启键按住秒效"
        "，。！？：；（）【】、…→←↑↓★");
    return characters;
}

// Characters that code page 936 cannot hold: an emoji (a surrogate pair), Thai, Hebrew, Devanagari,
// and the line separator that Shift+Enter puts into a memo.
const QStringList& unencodables() {
    static const QStringList characters = {QStringLiteral("😀"), QStringLiteral("\u0E01"), QStringLiteral("\u05D0"),
                                           QStringLiteral("\u0915"), QStringLiteral("\u2028")};
    return characters;
}

const QStringList& words() {
    static const QStringList list = {
        "01", "02", "Max", "MP", "HP", "=", "+", "Select", "Start", "L", "R", "X", "Y", "A", "B",
        QStringLiteral("无限能量"), QStringLiteral("最大金币"), QStringLiteral("→"), QStringLiteral("↑"),
        "JAP", "USA", "0011D7", "Cheat", "HotKey", "List"};
    return list;
}

enum class Script { Ascii, Chinese, Mixed, Words };

Script anyScript(Random& r) { return static_cast<Script>(r.between(0, 3)); }

QChar printableAscii(Random& r) { return QChar(static_cast<char16_t>(r.between(0x20, 0x7E))); }

// A text of about `bytes` bytes of code page 936 in the script, with a character it cannot hold
// slipped in now and then when `oddPercent` > 0.
QString makeText(Random& r, Script script, int bytes, int oddPercent = 0) {
    QString out;
    int used = 0;
    while (used < bytes) {
        if (oddPercent > 0 && r.chance(oddPercent)) {
            out += r.pick(unencodables());
            continue;
        }
        QString piece;
        switch (script) {
        case Script::Ascii: piece = printableAscii(r); break;
        case Script::Chinese: piece = r.pick(chineseCharacters()); break;
        case Script::Mixed:
            piece = r.chance(50) ? QString(printableAscii(r)) : QString(r.pick(chineseCharacters()));
            break;
        case Script::Words: piece = (out.isEmpty() ? QString() : QStringLiteral(" ")) + r.pick(words()); break;
        }
        out += piece;
        used += bytesOf(piece);
    }
    return out;
}

// Memo text to paste: from no line at all to far past 396 lines, lines from empty to several times
// the 40-byte line width.
QString memoText(Random& r) {
    int lines = 0;
    switch (r.weighted({5, 35, 25, 15, 10, 10})) {
    case 0: lines = 0; break;
    case 1: lines = r.between(1, 8); break;
    case 2: lines = r.between(9, 60); break;
    case 3: lines = r.between(61, 395); break;
    case 4: lines = r.between(396, 400); break;
    default: lines = r.between(401, 1200); break;
    }
    const Script script = anyScript(r);
    const bool mixedScripts = r.chance(30);
    const int oddPercent = r.chance(20) ? 2 : 0;
    QStringList out;
    for (int i = 0; i < lines; ++i) {
        int bytes = 0;
        switch (r.weighted({10, 50, 25, 15})) {
        case 0: bytes = 0; break;
        case 1: bytes = r.between(1, kLineWidth); break;
        case 2: bytes = r.between(kLineWidth + 1, 2 * kLineWidth); break;
        default: bytes = r.between(2 * kLineWidth + 1, 5 * kLineWidth); break;
        }
        out << makeText(r, mixedScripts ? anyScript(r) : script, bytes, oddPercent);
    }
    // Line breaks as on Windows now and then.
    const QString lineBreak = r.chance(20) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = out.join(lineBreak);
    if (lines > 0 && r.chance(50)) text += lineBreak;
    return text;
}

// ---- Plug-ins to start from ----

// A generated plug-in with random texts, a project count anywhere from 0 to 200, and now and then
// what this program never writes itself: a page count past 99, names and menu texts with bytes
// that are no text (zero, control, a cut-off double-byte character), pages left as filler.
Bytes makePlugin(Random& r) {
    using talvo::imagegen::ImageContent;
    ImageContent content;
    content.seed = static_cast<unsigned>(r.next());
    content.suffix = *gbk(makeText(r, r.chance(70) ? Script::Ascii : Script::Mixed, r.between(0, kSuffixWidth)));
    content.title = *gbk(makeText(r, anyScript(r), r.between(0, kTitleWidth)));
    content.suffix.resize(std::min<std::size_t>(content.suffix.size(), kSuffixWidth));
    content.title.resize(std::min<std::size_t>(content.title.size(), kTitleWidth));
    switch (r.weighted({10, 60, 10, 10, 10})) {
    case 0: content.projectCount = 0; break;
    case 1: content.projectCount = r.between(1, kSlots); break;
    case 2: content.projectCount = kSlots; break;
    case 3: content.projectCount = 60; break;
    default: content.projectCount = 200; break;
    }
    content.fallbackPageCount = r.pick(std::vector<int>{0, 0, 1, 3, 120});
    for (int i = r.between(0, 12); i > 0; --i) {
        talvo::imagegen::ProjectContent project;
        project.name = *gbk(makeText(r, anyScript(r), r.between(0, kNameWidth)));
        project.name.resize(std::min<std::size_t>(project.name.size(), kNameWidth));
        for (int n = r.between(0, 40); n > 0; --n)
            project.lines.push_back(*gbk(makeText(r, anyScript(r), r.between(0, kLineWidth))));
        content.projects[r.between(1, kSlots)] = project;
    }
    Bytes image = talvo::imagegen::makeImage(content);

    const auto rawBytes = [&](int n) {
        Bytes out;
        for (int i = 0; i < n; ++i) out += static_cast<char>(r.between(0, 255));
        return out;
    };
    const int listed = qBound(1, content.projectCount, kSlots);
    if (r.chance(50)) put(image, slotAt(r.between(1, listed)), Bytes(1, static_cast<char>(r.between(100, 255))));
    for (int i = r.between(0, 3); i > 0; --i) put(image, nameAt(r.between(1, kSlots)), rawBytes(kNameWidth));
    if (r.chance(30)) put(image, nameAt(r.between(1, kSlots)), field("Cut \x81", kNameWidth - 1) + "\xB0");
    if (r.chance(20)) put(image, kSuffixAt, field(Bytes("Tab\tend\x7F", 8), kSuffixWidth - 1) + "\xC4");
    if (r.chance(20)) put(image, kTitleAt, rawBytes(kTitleWidth));
    return image;
}

// ---- Input through the window ----

void click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(widget, key, modifiers);
}

using talvo::testing::clickLine;
using talvo::testing::lineAt;
using talvo::testing::lineCount;
using talvo::testing::linesOf;

// Every character of the memo's lines, in order, without the line breaks.
QString memoCharacters(const MemoEdit* memo) {
    QString out;
    for (QTextBlock b = memo->document()->begin(); b.isValid(); b = b.next()) out += b.text();
    return out;
}

// The caret's place among memoCharacters().
qsizetype caretCharacter(const MemoEdit* memo) {
    const QTextCursor cursor = memo->textCursor();
    qsizetype at = cursor.positionInBlock();
    for (QTextBlock b = memo->document()->begin(); b.isValid() && b != cursor.block(); b = b.next())
        at += b.text().size();
    return at;
}

// The keys of a text: a surrogate pair is one key.
QStringList keysOf(const QString& text) {
    QStringList keys;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype units = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        keys << text.mid(i, units);
        i += units - 1;
    }
    return keys;
}

// What typing `text` key by key into a byte-limited box leaves there, the selection [from, to)
// replaced by the first key taken. A key is taken when code page 936 holds it and the text then
// fits the larger of the limit and the text's bytes before it. Nothing when a key is refused while
// a selection stands (whether the box keeps the selection is the toolkit's business).
std::optional<QString> afterTyping(QString text, qsizetype from, qsizetype to, const QString& typed, int limit) {
    for (const QString& key : keysOf(typed)) {
        const QString next = text.left(from) + key + text.mid(to);
        if (!encodable(key) || bytesOf(next) > qMax(limit, bytesOf(text))) {
            if (from != to) return std::nullopt;
            continue;
        }
        text = next;
        from = to = from + key.size();
    }
    return text;
}

// What pasting `pasted` over [from, to) leaves: as much of its start as fits; nothing of it when a
// character cannot be encoded.
QString afterPaste(const QString& text, qsizetype from, qsizetype to, const QString& pasted, int limit) {
    if (!encodable(pasted)) return text;
    const int room = qMax(limit, bytesOf(text)) - (bytesOf(text) - bytesOf(text.mid(from, to - from)));
    QString inserted = pasted;
    while (!inserted.isEmpty() && bytesOf(inserted) > room) inserted.chop(1);
    return inserted.isEmpty() ? text : text.left(from) + inserted + text.mid(to);
}

// ---- Warnings of the text classes: a position out of range is a fault of ours, except after
// Undo or Redo. An undo that brings back lines past 396 has them removed again by the change
// handler inside the undo, and the undo then puts the caret at its old place, which may now lie
// past the end (the caret just stays). ----

QtMessageHandler previousHandler = nullptr;
QStringList textWarnings;

void noteTextWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg && message.startsWith(QLatin1String("QTextCursor"))) textWarnings << message;
    if (previousHandler) previousHandler(type, context, message);
}

// ---- The figures of a whole run ----

struct Figures {
    int sequences = 0;
    long steps = 0;
    long writeClicks = 0;     // clicks on the four write buttons
    long writesExpected = 0;  // of those, the ones that had to change the file
    long long bytesCompared = 0;
    long loadsChecked = 0;    // projects whose name and memo were checked against the file
    long loadsPast99Pages = 0;  // of those, ones whose page count byte was above 99
    long memoEditsChecked = 0;
    long memoLimitMessages = 0; // "at most 396 lines" shown while editing the memo
    long fullMemoWrites = 0;    // memo writes of all 99 pages
};

// One box the window shows after a command, as the model expects it; an error's text is not
// compared.
struct Box {
    bool isError;
    QString text;
    bool operator==(const Box& other) const {
        return isError == other.isError && (isError || text == other.text);
    }
};

QString describe(const QList<Box>& boxes) {
    QStringList out;
    for (const Box& b : boxes) out << (b.isError ? QStringLiteral("error: ") : QStringLiteral("info: ")) + b.text;
    return out.isEmpty() ? QStringLiteral("(no box)") : out.join(QStringLiteral(" | "));
}

// ---- One sequence: a window, two plug-ins and their copies ----

class Sequence {
public:
    Sequence(quint64 seed, Figures& figures) : r_(seed), figures_(figures), seed_(seed) {}

    // Runs `steps` random commands; false with failure() filled in when a check fails.
    bool run(int steps);
    const QString& failure() const { return failure_; }

private:
    struct Plugin {
        QString path;
        Bytes model;  // what the file must hold
    };
    struct DjChange {
        QString dj;  // djhtxt's new text
        QString g;   // gameNumTxt's text as the loading starts
        int plugin;  // the plug-in chosen at the time, -1 for none
    };

    bool setUp();
    void step();
    void fail(const QString& what);
    void note(const QString& what);

    // Commands.
    void choose();
    void refresh();
    void editBox(ByteLimitedLineEdit* box, const char* name, int limit);
    void clearSuffix();
    void selectFromList();
    void typeIndex();
    void typeCount();
    void pasteMemo();
    void typeMemo();
    void editMemo();
    void clearMemo();
    void writeSuffix();
    void writeTitleAndCount();
    void writeName();
    void writeMemo();

    // Checks.
    void placeMemoCaret();
    void checkMemoAfterEdit(const QString& expected, bool known);
    void checkPositionLine();
    void checkSelection(const QString& gBefore);
    void checkProjectShown(int plugin, qint64 p);
    void checkList(int plugin, int n);
    void checkBoxes(const QList<Box>& expected);
    void compareFiles();
    void checkInvariants();
    int chosen() const;
    QList<Box> takeBoxes();

    Random r_;
    Figures& figures_;
    quint64 seed_;
    QTemporaryDir dir_;
    Plugin plugins_[2];
    FakeDialogs dialogs_;
    std::vector<DjChange> djChanges_;
    std::deque<QString> notes_;
    std::unique_ptr<QtForm1> form_;  // last, so that it goes first
    long stepNumber_ = 0;
    bool undoneOrRedone_ = false;  // this step pressed Undo or Redo
    bool failed_ = false;
    QString failure_;
};

// A failed check ends the command being checked; the sequence stops after it.
#define CHECK(condition, message)                                                  \
    do {                                                                           \
        if (!(condition)) {                                                        \
            fail(QString::fromUtf8(#condition) + QStringLiteral(": ") + (message)); \
            return;                                                                \
        }                                                                          \
    } while (false)

#define RETURN_IF_FAILED()   \
    do {                     \
        if (failed_) return; \
    } while (false)

void Sequence::fail(const QString& what) {
    if (failed_) return;
    failed_ = true;
    QStringList lines;
    lines << QStringLiteral("sequence %1, step %2: %3").arg(seed_).arg(stepNumber_).arg(what);
    lines << QStringLiteral("(this sequence alone: TALVO_MODEL_SEQUENCE=%1 TALVO_MODEL_STEPS=%2)").arg(seed_).arg(stepNumber_);
    lines << QStringLiteral("last commands:");
    for (const QString& n : notes_) lines << QStringLiteral("  ") + n;
    failure_ = lines.join(u'\n');
}

void Sequence::note(const QString& what) {
    notes_.push_back(QStringLiteral("%1: %2").arg(stepNumber_).arg(what));
    if (notes_.size() > 16) notes_.pop_front();
}

bool Sequence::setUp() {
    if (!dir_.isValid()) return fail(QStringLiteral("no temporary folder")), false;
    for (int i = 0; i < 2; ++i) {
        plugins_[i].path = dir_.filePath(QStringLiteral("Talvo%1.plg").arg(i + 1));
        plugins_[i].model = makePlugin(r_);
        talvo::imagegen::writeImage(plugins_[i].model, QFile::encodeName(plugins_[i].path).toStdString());
    }
    form_ = std::make_unique<QtForm1>(dialogs_);
    // Every change of djhtxt is noted as its loading starts, before the form's handler runs: a
    // text set from code while it goes into the box, the user's before the window passes it on.
    const auto note = [this] { djChanges_.push_back({form_->djhtxt->text(), form_->gameNumTxt->text(), chosen()}); };
    QObject::connect(form_->djhtxt, &QLineEdit::textChanged, form_.get(), [this, note] {
        if (form_->djhtxt->settingFromCode()) note();
    });
    QObject::disconnect(form_->djhtxt, &ByteLimitedLineEdit::userChanged, form_.get(), nullptr);
    QObject::connect(form_->djhtxt, &ByteLimitedLineEdit::userChanged, form_.get(), [this, note] {
        note();
        form_->form().userTyped(talvo::form::ControlId::djhtxt);
    });
    form_->show();
    if (!QTest::qWaitForWindowExposed(form_.get())) return fail(QStringLiteral("window not shown")), false;
    return true;
}

int Sequence::chosen() const {
    for (int i = 0; i < 2; ++i)
        if (!form_->pluginPath().isEmpty() && form_->pluginPath() == plugins_[i].path) return i;
    return -1;
}

QList<Box> Sequence::takeBoxes() {
    QList<Box> out;
    for (const FakeDialogs::Box& b : dialogs_.take()) out.append({b.isError, b.text});
    return out;
}

bool Sequence::run(int steps) {
    if (!setUp()) return false;
    ++figures_.sequences;
    for (stepNumber_ = 1; stepNumber_ <= steps && !failed_; ++stepNumber_) {
        takeBoxes();
        djChanges_.clear();
        step();
        if (!failed_ && !textWarnings.isEmpty() && !undoneOrRedone_)
            fail(QStringLiteral("warning: ") + textWarnings.join(u'\n'));
        textWarnings.clear();
        undoneOrRedone_ = false;
        if (!failed_) checkInvariants();
        ++figures_.steps;
    }
    if (!failed_) compareFiles();
    return !failed_;
}

void Sequence::step() {
    // Most sequences choose a plug-in first; some try the window without one for a while.
    if (chosen() < 0 && r_.chance(60)) return choose();
    switch (r_.weighted({3, 2, 7, 2, 6, 6, 6, 6, 5, 6, 9, 6, 6, 6, 7, 8, 10})) {
    case 0: return choose();
    case 1: return refresh();
    case 2: return editBox(form_->ntrusrtxt, "ntrusrtxt", kSuffixWidth);
    case 3: return clearSuffix();
    case 4: return editBox(form_->titleTxt, "titleTxt", kTitleWidth);
    case 5: return editBox(form_->gameNameTxt, "gameNameTxt", kNameWidth);
    case 6: return selectFromList();
    case 7: return typeIndex();
    case 8: return typeCount();
    case 9: return typeMemo();
    case 10: return pasteMemo();
    case 11: return editMemo();
    case 12: return clearMemo();
    case 13: return writeSuffix();
    case 14: return writeTitleAndCount();
    case 15: return writeName();
    default: return writeMemo();
    }
}

// ---- Choosing and refreshing ----

void Sequence::choose() {
    const int which = r_.weighted({1, 5, 5}) - 1;
    if (which < 0) {
        note(QStringLiteral("choose: cancel"));
        const QString before = form_->filetxt->text();
        const int chosenBefore = chosen();
        dialogs_.answers.enqueue(QString());
        click(form_->filebut);
        CHECK(form_->filetxt->text() == before && chosen() == chosenBefore, QStringLiteral("cancel changed the choice"));
        CHECK(djChanges_.empty(), QStringLiteral("cancel selected a project"));
        return;
    }
    note(QStringLiteral("choose: plug-in %1").arg(which + 1));
    dialogs_.answers.enqueue(plugins_[which].path);
    click(form_->filebut);
    CHECK(chosen() == which, QStringLiteral("plug-in %1 not chosen").arg(which + 1));

    const Bytes& model = plugins_[which].model;
    CHECK(gbk(form_->ntrusrtxt->text()) == shown(model, kSuffixAt, kSuffixWidth),
          QStringLiteral("suffix shown as '%1'").arg(form_->ntrusrtxt->text()));
    CHECK(gbk(form_->titleTxt->text()) == shown(model, kTitleAt, kTitleWidth),
          QStringLiteral("title shown as '%1'").arg(form_->titleTxt->text()));
    const int count = static_cast<unsigned char>(model[kCountAt]);
    checkList(which, count);
    RETURN_IF_FAILED();

    // The last change of djhtxt is "1", loading project 1 with the count just read (47 at most).
    CHECK(!djChanges_.empty() && djChanges_.back().dj == QStringLiteral("1"), QStringLiteral("project 1 not selected"));
    const QString g = count > kSlots ? QStringLiteral("47") : QString::number(count);
    CHECK(djChanges_.back().g == g, QStringLiteral("count '%1' as project 1 loads, expected '%2'").arg(djChanges_.back().g, g));
    djChanges_.erase(djChanges_.begin(), djChanges_.end() - 1);
    if (count == 0) {
        CHECK(lineCount(form_->NRtxt) == 0, QStringLiteral("memo not emptied"));
    }
    checkSelection(g);
}

void Sequence::refresh() {
    const QString g = form_->gameNumTxt->text();
    const QStringList listBefore = linesOf(form_->xiangmuTxt);
    note(QStringLiteral("refresh with count '%1'").arg(g));
    click(form_->shuaxinMainBut);
    const QList<Box> boxes = takeBoxes();
    const auto n = wholeNumber(g);
    if (chosen() < 0) {
        CHECK(boxes.size() == 1 && boxes[0].isError, QStringLiteral("no error without a plug-in: %1").arg(describe(boxes)));
        return;
    }
    if (!n) {
        CHECK(boxes.size() == 1 && boxes[0].isError, QStringLiteral("count '%1' not refused: %2").arg(g, describe(boxes)));
        CHECK(linesOf(form_->xiangmuTxt) == listBefore, QStringLiteral("list changed by a failed refresh"));
        return;
    }
    CHECK(boxes.isEmpty(), QStringLiteral("refresh showed %1").arg(describe(boxes)));
    checkList(chosen(), *n);
}

// The project list holds the names of projects 1..n of the plug-in as its copy has them.
void Sequence::checkList(int plugin, int n) {
    const Bytes& model = plugins_[plugin].model;
    const int lines = qMax(n, 0);
    CHECK(lineCount(form_->xiangmuTxt) == lines,
          QStringLiteral("list of %1 lines, expected %2").arg(lineCount(form_->xiangmuTxt)).arg(lines));
    for (int i = 1; i <= lines; ++i)
        CHECK(gbk(lineAt(form_->xiangmuTxt, i - 1)) == shown(model, nameAt(i), kNameWidth),
              QStringLiteral("list line %1 is '%2'").arg(i).arg(lineAt(form_->xiangmuTxt, i - 1)));
}

// ---- Project selection ----

// Replays the loadings noted in this step by the window's rules: each change of djhtxt first
// checks the count in gameNumTxt (resetting it to "1" when it is " ", "0", no number or above 47),
// raises it to the index when it is smaller (47 at most), and loads the project. The count
// must move as the rules say, and the last project loaded must be the one shown.
void Sequence::checkSelection(const QString& gBefore) {
    QString g = gBefore;
    std::optional<std::pair<int, qint64>> loaded;
    for (const DjChange& change : djChanges_) {
        CHECK(change.g == g, QStringLiteral("count '%1' as '%2' loads, expected '%3'").arg(change.g, change.dj, g));
        const auto count = wholeNumber(g);
        if (g == QStringLiteral(" ") || g == QStringLiteral("0") || !count || *count > kSlots) {
            g = QStringLiteral("1");
            continue;
        }
        const auto p = wholeNumber(change.dj);
        if (!p) continue;
        if (*count < *p) g = *p > kSlots ? QStringLiteral("47") : change.dj;
        loaded = {change.plugin, *p};
    }
    CHECK(form_->gameNumTxt->text() == g, QStringLiteral("count box '%1', expected '%2'").arg(form_->gameNumTxt->text(), g));
    if (loaded && loaded->first >= 0) checkProjectShown(loaded->first, loaded->second);
}

// Project p of the plug-in is shown: its name, and four lines for each page up to the page count
// (99 at most), as far as the file holds whole pages.
void Sequence::checkProjectShown(int plugin, qint64 p) {
    const Bytes& model = plugins_[plugin].model;
    CHECK(gbk(form_->gameNameTxt->text()) == shown(model, nameAt(p), kNameWidth),
          QStringLiteral("name of project %1 shown as '%2'").arg(p).arg(form_->gameNameTxt->text()));
    const int stored = static_cast<unsigned char>(model[slotAt(p)]);
    const int pages = qMin(stored, kMostPagesRead);
    std::vector<Bytes> lines;
    for (int b = 1; b <= pages; ++b) {
        const qint64 at = pageAt(p, b);
        if (at < 0 || at + kPageWidth > static_cast<qint64>(model.size())) break;  // the read fails here
        for (int k = 0; k < kLinesPerPage; ++k) lines.push_back(shown(model, at + kLineWidth * k, kLineWidth));
    }
    CHECK(lineCount(form_->NRtxt) == static_cast<int>(lines.size()),
          QStringLiteral("project %1 shows %2 memo lines, expected %3").arg(p).arg(lineCount(form_->NRtxt)).arg(lines.size()));
    for (int i = 0; i < static_cast<int>(lines.size()); ++i)
        CHECK(gbk(lineAt(form_->NRtxt, i)) == lines[static_cast<std::size_t>(i)],
              QStringLiteral("project %1 memo line %2 shown as '%3'").arg(p).arg(i).arg(lineAt(form_->NRtxt, i)));
    ++figures_.loadsChecked;
    if (stored > kMostPagesRead) ++figures_.loadsPast99Pages;
}

void Sequence::selectFromList() {
    const QString gBefore = form_->gameNumTxt->text();
    if (!form_->xiangmuTxt->isEnabled()) {
        note(QStringLiteral("click the disabled list"));
        click(form_->xiangmuTxt->viewport());
        CHECK(djChanges_.empty(), QStringLiteral("the disabled list selected a project"));
        return;
    }
    const int line = r_.between(0, lineCount(form_->xiangmuTxt));
    note(QStringLiteral("click list line %1 (count '%2', index '%3')").arg(line).arg(gBefore, form_->djhtxt->text()));
    clickLine(form_->xiangmuTxt, line);
    CHECK(form_->djhtxt->text() == QString::number(line + 1),
          QStringLiteral("index '%1' after clicking line %2").arg(form_->djhtxt->text()).arg(line));
    checkSelection(gBefore);
}

void Sequence::typeIndex() {
    QString typed;
    switch (r_.weighted({65, 8, 10, 6, 11})) {
    case 0: typed = r_.chance(10) ? QStringLiteral("0%1").arg(r_.between(1, 9)) : QString::number(r_.between(1, kSlots)); break;
    case 1: typed = QStringLiteral("0"); break;
    case 2: typed = QString::number(r_.between(48, 99)); break;
    case 3: typed = QStringLiteral("-%1").arg(r_.between(1, 9)); break;
    default:
        typed = r_.pick(QStringList{QStringLiteral("\b"), QStringLiteral(" 5"), QStringLiteral("$A"), QStringLiteral("x"),
                                    QStringLiteral("中"), QStringLiteral("a"), QStringLiteral("😀7"), QStringLiteral("123")});
        break;
    }
    const QString before = form_->djhtxt->text();
    const QString gBefore = form_->gameNumTxt->text();
    note(QStringLiteral("type index '%1' over '%2' (count '%3')").arg(typed, before, gBefore));
    click(form_->djhtxt);
    std::optional<QString> expected;
    if (typed == QStringLiteral("\b")) {
        press(form_->djhtxt, Qt::Key_Backspace);
        expected = QString();
    } else {
        talvo::testing::typeText(form_->djhtxt, typed);
        expected = afterTyping(before, 0, before.size(), typed, 2);
    }
    if (!form_->djhtxt->isEnabled()) expected = before;
    if (expected)
        CHECK(form_->djhtxt->text() == *expected, QStringLiteral("index box '%1', expected '%2'").arg(form_->djhtxt->text(), *expected));
    checkSelection(gBefore);
}

void Sequence::typeCount() {
    QString typed;
    switch (r_.weighted({50, 10, 12, 15, 13})) {
    case 0: typed = QString::number(r_.between(1, kSlots)); break;
    case 1: typed = QStringLiteral("0"); break;
    case 2: typed = QString::number(r_.between(48, 99)); break;
    case 3: typed = r_.chance(50) ? QStringLiteral("-1") : QStringLiteral("-%1").arg(r_.between(2, 9)); break;
    default:
        typed = r_.pick(QStringList{QStringLiteral("\b"), QStringLiteral(" "), QStringLiteral("$F"), QStringLiteral("x9"),
                                    QStringLiteral("ab"), QStringLiteral(" 3"), QStringLiteral("中"), QStringLiteral("500")});
        break;
    }
    const QString before = form_->gameNumTxt->text();
    note(QStringLiteral("type count '%1' over '%2'").arg(typed, before));
    click(form_->gameNumTxt);
    // Each change above 47 is set back to "47" at once, before the next key.
    QString expected = before;
    if (typed == QStringLiteral("\b")) {
        press(form_->gameNumTxt, Qt::Key_Backspace);
        expected = QString();
    } else {
        talvo::testing::typeText(form_->gameNumTxt, typed);
        bool selected = true;
        for (const QString& key : keysOf(typed)) {
            const QString next = selected ? key : expected + key;
            if (!encodable(key) || bytesOf(next) > qMax(2, bytesOf(expected))) continue;
            selected = false;
            expected = next;
            if (const auto n = wholeNumber(expected); n && *n > kSlots) expected = QStringLiteral("47");
        }
    }
    if (!form_->gameNumTxt->isEnabled()) expected = before;
    CHECK(form_->gameNumTxt->text() == expected, QStringLiteral("count box '%1', expected '%2'").arg(form_->gameNumTxt->text(), expected));
}

// ---- The single-line boxes ----

void Sequence::editBox(ByteLimitedLineEdit* box, const char* name, int limit) {
    const QString before = box->text();
    std::optional<QString> expected;
    const int op = r_.weighted({5, 4, 2, 3, 3, 2, 2, 1});
    const QString text = makeText(r_, r_.chance(50) ? Script::Ascii : anyScript(r_), r_.between(1, limit + 12),
                                  r_.chance(15) ? 5 : 0);
    switch (op) {
    case 0:
        note(QStringLiteral("%1: retype '%2'").arg(QLatin1String(name), text));
        press(box, Qt::Key_A, Qt::ControlModifier);
        talvo::testing::typeText(box, text);
        expected = afterTyping(before, 0, before.size(), text, limit);
        break;
    case 1:
        note(QStringLiteral("%1: type '%2' at the end").arg(QLatin1String(name), text));
        press(box, Qt::Key_End);
        talvo::testing::typeText(box, text);
        expected = afterTyping(before, before.size(), before.size(), text, limit);
        break;
    case 2:
        note(QStringLiteral("%1: type '%2' at the start").arg(QLatin1String(name), text));
        press(box, Qt::Key_Home);
        talvo::testing::typeText(box, text);
        expected = afterTyping(before, 0, 0, text, limit);
        break;
    case 3: {
        const int n = r_.between(1, 12);
        note(QStringLiteral("%1: %2 x Backspace at the end").arg(QLatin1String(name)).arg(n));
        press(box, Qt::Key_End);
        for (int i = 0; i < n; ++i) press(box, Qt::Key_Backspace);
        expected = before.left(qMax<qsizetype>(0, before.size() - n));
        break;
    }
    case 4:
        note(QStringLiteral("%1: paste '%2' over all").arg(QLatin1String(name), text));
        press(box, Qt::Key_A, Qt::ControlModifier);
        talvo::testing::pasteText(box, text);
        expected = afterPaste(before, 0, before.size(), text, limit);
        break;
    case 5:
        note(QStringLiteral("%1: paste '%2' at the end").arg(QLatin1String(name), text));
        press(box, Qt::Key_End);
        talvo::testing::pasteText(box, text);
        expected = afterPaste(before, before.size(), before.size(), text, limit);
        break;
    case 6:
        note(QStringLiteral("%1: input method commits '%2' at the end").arg(QLatin1String(name), text));
        press(box, Qt::Key_End);
        // An input method commits to the box with the focus, which a disabled box never has.
        if (box->isEnabled()) talvo::testing::commitText(box, text);
        expected = afterPaste(before, before.size(), before.size(), text, limit);
        break;
    default:
        note(QStringLiteral("%1: undo").arg(QLatin1String(name)));
        undoneOrRedone_ = true;
        QTest::keySequence(box, QKeySequence::Undo);
        break;
    }
    if (!box->isEnabled()) expected = before;
    if (expected)
        CHECK(box->text() == *expected,
              QStringLiteral("%1 holds '%2', expected '%3'").arg(QLatin1String(name), box->text(), *expected));
    CHECK(bytesOf(box->text()) <= qMax(limit, bytesOf(before)),
          QStringLiteral("%1 holds %2 bytes").arg(QLatin1String(name)).arg(bytesOf(box->text())));
}

void Sequence::clearSuffix() {
    note(QStringLiteral("usrclear"));
    click(form_->usrclear);
    CHECK(form_->ntrusrtxt->text().isEmpty(), QStringLiteral("suffix box not cleared"));
}

// ---- The memo ----

// Puts the caret somewhere: on a clicked line (its start or its end), or at either end.
void Sequence::placeMemoCaret() {
    switch (r_.weighted({5, 3, 1})) {
    case 0: {
        const int line = r_.between(0, lineCount(form_->NRtxt));
        clickLine(form_->NRtxt, line);
        if (r_.chance(50)) press(form_->NRtxt, Qt::Key_End);
        break;
    }
    case 1: press(form_->NRtxt, Qt::Key_End, Qt::ControlModifier); break;
    default: press(form_->NRtxt, Qt::Key_Home, Qt::ControlModifier); break;
    }
}

// After typing or pasting: the memo holds exactly the characters expected, or, when its 396 lines
// were exceeded (one message per line too many, or one for a long paste), their start in 396 lines.
void Sequence::checkMemoAfterEdit(const QString& expected, bool known) {
    const QList<Box> boxes = takeBoxes();
    for (const Box& b : boxes)
        CHECK(!b.isError && b.text == talvo::kAtMost396Lines, QStringLiteral("memo edit showed %1").arg(describe(boxes)));
    figures_.memoLimitMessages += boxes.size();
    if (known) {
        // Spaces at a line's end that overflow its 40 bytes are dropped, not wrapped (padding never
        // becomes a line): every other character must be there, in order, and nothing added.
        const auto withoutSpaces = [](QString text) { return text.remove(u' '); };
        const QString actual = withoutSpaces(memoCharacters(form_->NRtxt));
        const QString wanted = withoutSpaces(expected);
        CHECK(memoCharacters(form_->NRtxt).size() <= expected.size(), QStringLiteral("memo gained characters"));
        if (boxes.isEmpty()) {
            CHECK(actual == wanted, QStringLiteral("memo holds '%1', expected '%2'").arg(actual.left(200), wanted.left(200)));
        } else {
            CHECK(lineCount(form_->NRtxt) == kMostLines,
                  QStringLiteral("%1 lines left after the limit").arg(lineCount(form_->NRtxt)));
            CHECK(wanted.startsWith(actual), QStringLiteral("memo after the limit is not the start of what was put in"));
        }
        ++figures_.memoEditsChecked;
    }
    checkPositionLine();
}

// The position line tells the caret's line, the index, the lines and the 12-line screens.
void Sequence::checkPositionLine() {
    const int n = lineCount(form_->NRtxt);
    const QString expected = QStringLiteral("当前行%1 (当前为%2项目 总%3行 共%4页)")
                                 .arg(form_->NRtxt->caretLine() + 1)
                                 .arg(form_->djhtxt->text())
                                 .arg(n)
                                 .arg((n + 11) / 12);
    CHECK(form_->xianshi->text() == expected, QStringLiteral("position line '%1', expected '%2'").arg(form_->xianshi->text(), expected));
}

void Sequence::pasteMemo() {
    const QString text = memoText(r_);
    const QString before = memoCharacters(form_->NRtxt);
    QString expected;
    switch (r_.weighted({3, 3, 4, 2})) {
    case 0:
        note(QStringLiteral("memo: clear, paste %1 characters in %2 lines").arg(text.size()).arg(text.count(u'\n') + 1));
        click(form_->memoCleanBut);
        expected = memoCharacters(text);
        break;
    case 1:
        note(QStringLiteral("memo: paste %1 characters in %2 lines at the end").arg(text.size()).arg(text.count(u'\n') + 1));
        press(form_->NRtxt, Qt::Key_End, Qt::ControlModifier);
        expected = before + memoCharacters(text);
        break;
    case 2: {
        placeMemoCaret();
        const qsizetype at = caretCharacter(form_->NRtxt);
        note(QStringLiteral("memo: paste %1 characters in %2 lines at character %3 (line %4)")
                 .arg(text.size()).arg(text.count(u'\n') + 1).arg(at).arg(form_->NRtxt->caretLine()));
        expected = before.left(at) + memoCharacters(text) + before.mid(at);
        break;
    }
    default:
        if (text.isEmpty()) return;
        note(QStringLiteral("memo: select all, paste %1 characters in %2 lines").arg(text.size()).arg(text.count(u'\n') + 1));
        press(form_->NRtxt, Qt::Key_A, Qt::ControlModifier);
        expected = memoCharacters(text);
        break;
    }
    takeBoxes();
    talvo::testing::pasteText(form_->NRtxt, text);
    checkMemoAfterEdit(expected, true);
}

void Sequence::typeMemo() {
    placeMemoCaret();
    QString text;
    for (int i = r_.between(1, 16); i > 0; --i)
        text += r_.chance(12) ? QStringLiteral("\n") : makeText(r_, anyScript(r_), 1, r_.chance(10) ? 30 : 0);
    const QString before = memoCharacters(form_->NRtxt);
    const qsizetype at = caretCharacter(form_->NRtxt);
    const bool inputMethod = r_.chance(25);
    if (inputMethod) text.remove(u'\n');
    note(QStringLiteral("memo: at character %1 (line %2 of %3) %4 '%5'")
             .arg(at).arg(form_->NRtxt->caretLine()).arg(lineCount(form_->NRtxt))
             .arg(inputMethod ? QStringLiteral("an input method commits") : QStringLiteral("type"), text));
    takeBoxes();
    if (inputMethod) {
        talvo::testing::commitText(form_->NRtxt, text);
    } else {
        // The line separator is the key Shift+Enter.
        const QStringList pieces = text.split(QChar::LineSeparator);
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0) press(form_->NRtxt, Qt::Key_Return, Qt::ShiftModifier);
            talvo::testing::typeText(form_->NRtxt, pieces[i]);
        }
    }
    checkMemoAfterEdit(before.left(at) + memoCharacters(text) + before.mid(at), true);
}

void Sequence::editMemo() {
    placeMemoCaret();
    const int n = r_.between(1, 6);
    switch (r_.weighted({3, 3, 2, 2, 1, 2})) {
    case 0:
        note(QStringLiteral("memo: %1 x Backspace at line %2").arg(n).arg(form_->NRtxt->caretLine()));
        for (int i = 0; i < n; ++i) press(form_->NRtxt, Qt::Key_Backspace);
        break;
    case 1:
        note(QStringLiteral("memo: %1 x Delete at line %2").arg(n).arg(form_->NRtxt->caretLine()));
        for (int i = 0; i < n; ++i) press(form_->NRtxt, Qt::Key_Delete);
        break;
    case 2:
        note(QStringLiteral("memo: delete %1 lines down from line %2").arg(n).arg(form_->NRtxt->caretLine()));
        for (int i = 0; i < n; ++i) press(form_->NRtxt, Qt::Key_Down, Qt::ShiftModifier);
        press(form_->NRtxt, r_.chance(50) ? Qt::Key_Delete : Qt::Key_Backspace);
        break;
    case 3:
        note(QStringLiteral("memo: %1 x undo").arg(n));
        undoneOrRedone_ = true;
        for (int i = 0; i < n; ++i) QTest::keySequence(form_->NRtxt, QKeySequence::Undo);
        break;
    case 4:
        note(QStringLiteral("memo: %1 x redo").arg(n));
        undoneOrRedone_ = true;
        for (int i = 0; i < n; ++i) QTest::keySequence(form_->NRtxt, QKeySequence::Redo);
        break;
    default:
        note(QStringLiteral("memo: cut %1 lines down from line %2").arg(n).arg(form_->NRtxt->caretLine()));
        for (int i = 0; i < n; ++i) press(form_->NRtxt, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keySequence(form_->NRtxt, QKeySequence::Cut);
        break;
    }
    checkMemoAfterEdit(QString(), false);
}

void Sequence::clearMemo() {
    note(QStringLiteral("memoCleanBut"));
    click(form_->memoCleanBut);
    CHECK(lineCount(form_->NRtxt) == 0 && memoCharacters(form_->NRtxt).isEmpty(), QStringLiteral("memo not cleared"));
}

// ---- The write commands ----

void Sequence::checkBoxes(const QList<Box>& expected) {
    const QList<Box> actual = takeBoxes();
    CHECK(actual == expected, QStringLiteral("boxes shown: %1; expected: %2").arg(describe(actual), describe(expected)));
}

void Sequence::writeSuffix() {
    ++figures_.writeClicks;
    const int plugin = chosen();
    const QString text = form_->ntrusrtxt->text();
    note(QStringLiteral("usrbut with suffix '%1'").arg(text));
    QList<Box> boxes;
    if (form_->usrbut->isEnabled()) {
        const auto t = gbk(text);
        if (form_->filetxt->text().isEmpty()) {
            boxes = {{false, talvo::kChoosePluginFirst}};
        } else if (!t) {
            boxes = {{true, {}}};
        } else {
            Bytes& model = plugins_[plugin].model;
            if (blank(*t)) put(model, kSuffixWindowAt, field(*t, kSuffixWindowWidth));
            if (!t->empty()) {
                put(model, kSuffixAt, field(*t, kSuffixWidth));
                boxes = {{false, talvo::kWriteDone}};
            }
            ++figures_.writesExpected;
        }
    }
    click(form_->usrbut);
    checkBoxes(boxes);
    RETURN_IF_FAILED();
    compareFiles();
}

void Sequence::writeTitleAndCount() {
    ++figures_.writeClicks;
    const int plugin = chosen();
    const QString title = form_->titleTxt->text();
    const QString g = form_->gameNumTxt->text();
    note(QStringLiteral("listNumbut with title '%1', count '%2'").arg(title, g));
    QList<Box> boxes;
    if (form_->listNumbut->isEnabled()) {
        const auto t = gbk(title);
        const auto n = wholeNumber(g);
        if (n && *n < 0) {
            boxes = {{false, talvo::kNegativeCount}};
        } else if (!t) {
            boxes = {{true, {}}};
        } else {
            Bytes& model = plugins_[plugin].model;
            if (blank(*t)) put(model, kTitleWindowAt, field(*t, kTitleWindowWidth));
            if (!t->empty()) put(model, kTitleAt, field(*t, kTitleWidth));
            if (n) {
                put(model, kCountAt, Bytes(1, static_cast<char>(*n & 0xFF)));
                boxes = {{false, talvo::kWriteDone}};
            } else {
                boxes = {{true, {}}};
            }
            ++figures_.writesExpected;
        }
    }
    click(form_->listNumbut);
    checkBoxes(boxes);
    RETURN_IF_FAILED();
    compareFiles();
}

void Sequence::writeName() {
    ++figures_.writeClicks;
    const int plugin = chosen();
    const QString name = form_->gameNameTxt->text();
    const QString dj = form_->djhtxt->text();
    const QString g = form_->gameNumTxt->text();
    const QStringList listBefore = linesOf(form_->xiangmuTxt);
    note(QStringLiteral("xiangmuBut with name '%1', index '%2', count '%3'").arg(name, dj, g));
    QList<Box> boxes;
    std::optional<int> listed;
    if (form_->xiangmuBut->isEnabled()) {
        const auto bytes = gbk(name);
        const auto p = wholeNumber(dj);
        if (!bytes) {
            boxes = {{true, {}}};
        } else if (blank(*bytes)) {
            boxes = {{false, talvo::kNameMustNotBeBlank}};
        } else if (p && (*p < 1 || *p > kSlots)) {
            boxes = {{false, talvo::kIndexOutsideSlots}};
        } else if (!p) {
            boxes = {{true, {}}};
        } else {
            put(plugins_[plugin].model, nameAt(*p), field(*bytes, kNameWidth));
            if (const auto n = wholeNumber(g)) {
                boxes = {{false, talvo::kWriteDone}};
                listed = *n;
            } else {
                boxes = {{true, {}}};
            }
            ++figures_.writesExpected;
        }
    }
    click(form_->xiangmuBut);
    checkBoxes(boxes);
    RETURN_IF_FAILED();
    compareFiles();
    RETURN_IF_FAILED();
    if (listed) checkList(plugin, *listed);
    else CHECK(linesOf(form_->xiangmuTxt) == listBefore, QStringLiteral("list changed by a name write that failed"));
}

void Sequence::writeMemo() {
    ++figures_.writeClicks;
    const int plugin = chosen();
    const QString dj = form_->djhtxt->text();
    const QStringList lines = linesOf(form_->NRtxt);
    note(QStringLiteral("memoBut with %1 lines, index '%2'").arg(lines.size()).arg(dj));
    QList<Box> boxes;
    QStringList linesAfter = lines;
    if (form_->memoBut->isEnabled()) {
        const auto p = wholeNumber(dj);
        if (p && (*p < 1 || *p > kSlots)) {
            boxes = {{false, talvo::kIndexOutsideSlots}};
        } else {
            // Squared off to whole pages with empty lines, in the box too.
            while (linesAfter.size() % kLinesPerPage != 0) linesAfter << QString();
            const int pages = static_cast<int>(linesAfter.size()) / kLinesPerPage;
            std::vector<Bytes> encoded;
            for (const QString& line : linesAfter) {
                const auto bytes = gbk(line);
                if (!bytes) break;
                encoded.push_back(*bytes);
            }
            if (encoded.size() != static_cast<std::size_t>(linesAfter.size()) || !p) {
                boxes = {{true, {}}};
            } else {
                Bytes& model = plugins_[plugin].model;
                put(model, slotAt(*p), Bytes(1, static_cast<char>(pages)));
                for (int b = 1; b <= pages; ++b) {
                    Bytes page;
                    for (int k = 0; k < kLinesPerPage; ++k) {
                        const Bytes& line = encoded[static_cast<std::size_t>((b - 1) * kLinesPerPage + k)];
                        page += line.size() < kLineWidth ? field(line, kLineWidth) : line;
                    }
                    put(model, pageAt(*p, b), page.substr(0, kPageWidth));
                }
                boxes = {{false, talvo::kWriteDone}};
                ++figures_.writesExpected;
                if (pages == kMostPagesRead) ++figures_.fullMemoWrites;
            }
        }
    }
    click(form_->memoBut);
    checkBoxes(boxes);
    RETURN_IF_FAILED();
    CHECK(linesOf(form_->NRtxt) == linesAfter,
          QStringLiteral("memo of %1 lines after the write, expected %2").arg(lineCount(form_->NRtxt)).arg(linesAfter.size()));
    compareFiles();
}

// ---- After every step ----

void Sequence::compareFiles() {
    for (int i = 0; i < 2; ++i) {
        const Bytes actual = readFile(plugins_[i].path);
        const QString diff = differences(actual, plugins_[i].model);
        CHECK(diff.isEmpty(), QStringLiteral("plug-in %1: %2").arg(i + 1).arg(diff));
        figures_.bytesCompared += static_cast<long long>(actual.size());
    }
}

void Sequence::checkInvariants() {
    for (int i = 0; i < 2; ++i)
        CHECK(QFileInfo(plugins_[i].path).size() == static_cast<qint64>(plugins_[i].model.size()),
              QStringLiteral("plug-in %1 is now %2 bytes long").arg(i + 1).arg(QFileInfo(plugins_[i].path).size()));
    const int n = lineCount(form_->NRtxt);
    CHECK(n <= kMostLines, QStringLiteral("the memo holds %1 lines").arg(n));
    int number = 0;
    for (QTextBlock b = form_->NRtxt->document()->begin(); b.isValid(); b = b.next(), ++number) {
        const auto bytes = gbk(b.text());
        CHECK(bytes, QStringLiteral("memo line %1 cannot be encoded: '%2'").arg(number).arg(b.text()));
        CHECK(bytes->size() <= static_cast<std::size_t>(kLineWidth),
              QStringLiteral("memo line %1 is %2 bytes: '%3'").arg(number).arg(bytes->size()).arg(b.text()));
    }
    CHECK(bytesOf(form_->ntrusrtxt->text()) <= kSuffixWidth, QStringLiteral("suffix box over 28 bytes"));
    CHECK(bytesOf(form_->titleTxt->text()) <= kTitleWidth, QStringLiteral("title box over 26 bytes"));
    CHECK(bytesOf(form_->gameNameTxt->text()) <= kNameWidth, QStringLiteral("name box over 38 bytes"));
    const auto count = wholeNumber(form_->gameNumTxt->text());
    CHECK(!count || *count <= kSlots, QStringLiteral("count box holds '%1'").arg(form_->gameNumTxt->text()));
}

quint64 seedFromEnvironment(quint64 fallback) {
    bool ok = false;
    const quint64 value = qEnvironmentVariable("TALVO_MODEL_SEED").toULongLong(&ok, 0);
    return ok ? value : fallback;
}

int stepsFromEnvironment(int fallback) {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("TALVO_MODEL_STEPS", &ok);
    return ok && value > 0 ? value : fallback;
}

}  // namespace

class ModelRunTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void randomCommandSequences();
};

// The random texts hold what they are meant to: Chinese that code page 936 holds, and characters
// it cannot hold.
void ModelRunTest::initTestCase() {
    QVERIFY(encodable(chineseCharacters()));
    QVERIFY(encodable(words().join(u' ')));
    for (const QString& c : unencodables()) QVERIFY2(!encodable(c), qPrintable(c));
}

void ModelRunTest::randomCommandSequences() {
    const quint64 seed = seedFromEnvironment(20150624);
    const int steps = stepsFromEnvironment(5000);
    qInfo("model run: seed %llu (TALVO_MODEL_SEED), %d steps (TALVO_MODEL_STEPS)",
          static_cast<unsigned long long>(seed), steps);

    previousHandler = qInstallMessageHandler(noteTextWarnings);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(previousHandler); });
    Random master(seed);
    Figures figures;
    QElapsedTimer timer;
    timer.start();
    bool one = false;
    const quint64 only = qEnvironmentVariable("TALVO_MODEL_SEQUENCE").toULongLong(&one);
    for (long done = 0; done < steps;) {
        // Sequences of 10 to 300 steps, each with a new window and new plug-ins.
        const int length = one ? steps : qMin<long>(master.between(10, 300), steps - done);
        Sequence sequence(one ? only : master.next(), figures);
        if (!sequence.run(length)) QFAIL(qPrintable(sequence.failure()));
        done += length;
    }
    qInfo("figure: model run: %d sequences, %ld steps, %ld write clicks, %ld writes (%ld of 99-page memos), "
          "%lld bytes compared, %ld loaded projects checked (%ld with over 99 pages), %ld memo edits checked, "
          "%ld memo line limit messages, %lld ms",
          figures.sequences, figures.steps, figures.writeClicks, figures.writesExpected, figures.fullMemoWrites,
          figures.bytesCompared, figures.loadsChecked, figures.loadsPast99Pages, figures.memoEditsChecked,
          figures.memoLimitMessages, static_cast<long long>(timer.elapsed()));
}

QTEST_MAIN(ModelRunTest)
#include "ModelRunTest.moc"
