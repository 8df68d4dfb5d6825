#include "Unit1.h"

#include <stdexcept>

#include "Cp936.h"
#include "Messages.h"
#include "WholeNumber.h"

namespace talvo::form {
namespace {

// Up to this many memo lines too many are reported and removed one at a time; a larger excess
// (a long paste) is cut at once after a single message.
constexpr int kExcessLinesRemovedOneByOne = kLinesPerPage;

const std::vector<FileFilter> kPluginFileFilters = {{u"Talvo.plg插件(*.plg)", u"*.plg"},
                                                    {u"所有文件(*.*)", u"*.*"}};

// Boxes only take characters that code page 936 holds, so this fails only on a fault of ours.
Bytes textBytes(TextView text) {
    if (auto bytes = cp936::encode(text)) return *bytes;
    throw std::runtime_error("Text not representable in code page 936");
}

// The letter after '&' in a caption, upper case; 0 when there is none.
char16_t accessLetter(TextView caption) {
    const std::size_t amp = caption.find(u'&');
    if (amp == TextView::npos || amp + 1 >= caption.size()) return 0;
    const char16_t c = caption[amp + 1];
    return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
}

}  // namespace

const ControlSpec& controlSpec(ControlId id) {
    for (const ControlSpec& spec : kControls)
        if (spec.id == id) return spec;
    throw std::logic_error("no such control");
}

TForm1::TForm1(const FormViews& v, Dialogs& dialogs, FileApi& fileApi)
    : filetxt(v.filetxt),
      filebut(v.filebut),
      xiangmuTxt(v.xiangmuTxt, kLineWidth),
      ntrusrtxt(v.ntrusrtxt),
      usrbut(v.usrbut),
      usrclear(v.usrclear),
      titleTxt(v.titleTxt),
      shuaxinMainBut(v.shuaxinMainBut),
      gameNumTxt(v.gameNumTxt, [this] { gameNumTxtChange(); }),
      listNumbut(v.listNumbut),
      djhtxt(v.djhtxt, [this] { djhtxtChange(); }),
      gameNameTxt(v.gameNameTxt),
      xiangmuBut(v.xiangmuBut),
      xianshi(v.xianshi),
      NRtxt(v.NRtxt, kLineWidth, [this] { NRtxtChange(); }),
      memoBut(v.memoBut),
      memoCleanBut(v.memoCleanBut),
      dialogs_(dialogs),
      fileApi_(fileApi),
      closeWindow_(v.closeWindow) {
    for (const ControlSpec& spec : kControls)
        if (Control* c = control(spec.id)) c->setEnabled(!(spec.flags & kDisabledAtStart));
}

Control* TForm1::control(ControlId id) {
    switch (id) {
    case ControlId::filetxt: return &filetxt;
    case ControlId::filebut: return &filebut;
    case ControlId::xiangmuTxt: return &xiangmuTxt;
    case ControlId::ntrusrtxt: return &ntrusrtxt;
    case ControlId::usrbut: return &usrbut;
    case ControlId::usrclear: return &usrclear;
    case ControlId::titleTxt: return &titleTxt;
    case ControlId::shuaxinMainBut: return &shuaxinMainBut;
    case ControlId::gameNumTxt: return &gameNumTxt;
    case ControlId::listNumbut: return &listNumbut;
    case ControlId::djhtxt: return &djhtxt;
    case ControlId::gameNameTxt: return &gameNameTxt;
    case ControlId::xiangmuBut: return &xiangmuBut;
    case ControlId::NRtxt: return &NRtxt;
    case ControlId::memoBut: return &memoBut;
    case ControlId::memoCleanBut: return &memoCleanBut;
    default: return nullptr;
    }
}

// ---- Events ----

void TForm1::clicked(ControlId id, MouseButton button) {
    if (button != MouseButton::Left) return;
    if (const Control* c = control(id); c && !c->isEnabled()) return;
    switch (id) {
    case ControlId::filebut: return filebutClick();
    case ControlId::shuaxinMainBut: return shuaxinMainButClick();
    case ControlId::xiangmuTxt: return xiangmuTxtClick();
    case ControlId::djhtxt: return djhtxtClick();
    case ControlId::usrbut: return usrbutClick();
    case ControlId::usrclear: return usrclearClick();
    case ControlId::listNumbut: return listNumbutClick();
    case ControlId::xiangmuBut: return xiangmuButClick();
    case ControlId::memoBut: return memoButClick();
    case ControlId::memoCleanBut: return memoCleanButClick();
    case ControlId::NRtxt: return NRtxtClick();
    case ControlId::gameNumTxt: return gameNumTxtClick();
    default: return;
    }
}

void TForm1::userTyped(ControlId id) {
    if (auto* box = dynamic_cast<LineBox*>(control(id))) box->userChanged();
}

void TForm1::userEditedMemo(ControlId id, int firstLine, int lastLine) {
    if (auto* memo = dynamic_cast<Memo*>(control(id))) memo->userEdited(firstLine, lastLine);
}

void TForm1::keyReleased(ControlId id) {
    if (id == ControlId::NRtxt) NRtxtKeyUp();
}

bool TForm1::accessKey(char16_t letter) {
    if (letter >= u'a' && letter <= u'z') letter = static_cast<char16_t>(letter - u'a' + u'A');
    for (const ControlSpec& spec : kControls) {
        if (spec.kind != ControlKind::Button || accessLetter(spec.caption) != letter) continue;
        if (const Control* c = control(spec.id); c && c->isEnabled()) {
            clicked(spec.id);
            return true;
        }
    }
    return false;
}

void TForm1::fileDropped(const ChosenFile& file) {
    report([&] { choosePlugin(file); });
}

template <typename Steps>
void TForm1::report(Steps&& steps) {
    try {
        steps();
    } catch (const ConversionError& failure) {
        dialogs_.error(withFullStop(failure.text()));
    } catch (const std::exception& failure) {
        dialogs_.error(withFullStop(fromUtf8(failure.what())));
    }
}

PluginFile TForm1::plugin() const { return PluginFile(PluginPath.path, fileApi_); }

// The project list as a plug-in operation fills it: emptied once the count is known, then a
// line per name read, shown when the operation ends.
NameSink TForm1::projectList(PendingLines& names) {
    return {[&names] { names.clear(); }, [&names](const Bytes& name) { names.add(cp936::decode(name)); }};
}

// ---- Choosing a plug-in and the project list ----

void TForm1::filebutClick() {
    report([this] {
        if (const auto file = dialogs_.chooseFile(kPluginFileFilters)) choosePlugin(*file);
    });
}

// Everything that choosing a plug-in does once its path is known, from the dialog or a drop.
void TForm1::choosePlugin(const ChosenFile& file) {
    filetxt.clear();
    djhtxt.setText(u"0");
    PluginPath = file;
    filetxt.setText(file.shown);
    for (const ControlSpec& spec : kControls)
        if (spec.flags & kDisabledAtStart) control(spec.id)->setEnabled(true);
    NRtxt.clear();
    ConfigurationSink shown;
    shown.suffix = [this](const Bytes& s) { ntrusrtxt.clear(); ntrusrtxt.setText(cp936::decode(s)); };
    shown.title = [this](const Bytes& t) { titleTxt.clear(); titleTxt.setText(cp936::decode(t)); };
    shown.count = [this](int n) { gameNumTxt.setText(decimal(n)); };
    PendingLines names(xiangmuTxt);
    shown.names = projectList(names);
    plugin().readConfiguration(shown);
    names.show();
    djhtxt.setText(u"1");
}

void TForm1::shuaxinMainButClick() {
    report([this] {
        PendingLines names(xiangmuTxt);
        plugin().readProjectNames([this] { return toWholeNumber(gameNumTxt.text()); }, projectList(names));
    });
}

// ---- Project selection and loading ----

void TForm1::xiangmuTxtClick() { djhtxt.setText(decimal(xiangmuTxt.caretLine() + 1)); }

void TForm1::djhtxtClick() { djhtxt.selectAll(); }

void TForm1::djhtxtChange() {
    report([this] {
        const Text g = gameNumTxt.text();
        if (g == u" " || g == u"0") return gameNumTxt.setText(u"1");
        const auto count = parseWholeNumber(g);
        if (!count) {
            dialogs_.information(kEnterValidNumber);
            return gameNumTxt.setText(u"1");
        }
        if (*count > kProjectSlots) return gameNumTxt.setText(u"1");
        const int p = toWholeNumber(djhtxt.text());
        if (*count < p) gameNumTxt.setText(djhtxt.text());

        PendingLines lines(NRtxt);
        ProjectSink shown;
        shown.name = [this, &lines](const Bytes& name) {
            gameNameTxt.clear();
            gameNameTxt.setText(cp936::decode(name));
            lines.clear();
        };
        shown.line = [&lines](const Bytes& line) { lines.add(cp936::decode(line)); };
        const int pages = plugin().readProject(p, shown);
        lines.show();
        // More than 99 pages are never read; the excess is reported once.
        if (pages > kPagesPerProject) dialogs_.information(kAtMost396Lines);
    });
}

// ---- Writing the menu texts and the project count ----

void TForm1::usrbutClick() {
    report([this] {
        if (filetxt.text().empty()) return dialogs_.information(kChoosePluginFirst);
        const Bytes t = textBytes(ntrusrtxt.text());
        if (isBlank(t)) plugin().blankMenuSuffix(t);
        if (t.empty()) return;
        plugin().writeMenuSuffix(t);
        dialogs_.information(kWriteDone);
    });
}

void TForm1::usrclearClick() { ntrusrtxt.clear(); }

void TForm1::listNumbutClick() {
    report([this] {
        // A negative count would be stored as its low byte, far past the plug-in's 47 projects.
        if (parseWholeNumber(gameNumTxt.text()).value_or(0) < 0) return dialogs_.information(kNegativeCount);
        const Bytes t = textBytes(titleTxt.text());
        if (isBlank(t)) plugin().blankMenuTitle(t);
        if (!t.empty()) plugin().writeMenuTitle(t);
        plugin().writeProjectCount([this] { return toWholeNumber(gameNumTxt.text()); });
        dialogs_.information(kWriteDone);
    });
}

// ---- Writing a project ----

// Names and memos of indexes outside 1..47 would land over other projects or the menu texts.
bool TForm1::refusesIndexOutsideSlots() {
    const auto p = parseWholeNumber(djhtxt.text());
    if (!p || isProjectSlot(*p)) return false;
    dialogs_.information(kIndexOutsideSlots);
    return true;
}

void TForm1::xiangmuButClick() {
    report([this] {
        const Bytes name = textBytes(gameNameTxt.text());
        if (isBlank(name)) return dialogs_.information(kNameMustNotBeBlank);
        if (refusesIndexOutsideSlots()) return;
        PendingLines names(xiangmuTxt);
        plugin().writeProjectNameAndRereadNames([this] { return toWholeNumber(djhtxt.text()); }, name,
                                                [this] { return toWholeNumber(gameNumTxt.text()); },
                                                projectList(names));
        names.show();
        dialogs_.information(kWriteDone);
    });
}

void TForm1::memoButClick() {
    report([this] {
        if (refusesIndexOutsideSlots()) return;
        const int n = NRtxt.lineCount();
        for (int i = n % kLinesPerPage; i > 0 && i < kLinesPerPage; ++i) NRtxt.addLine({});
        const int k = (n + kLinesPerPage - 1) / kLinesPerPage;
        std::vector<Bytes> lines;
        for (int i = 0; i < k * kLinesPerPage; ++i) lines.push_back(textBytes(NRtxt.line(i)));
        plugin().writeMemo([this] { return toWholeNumber(djhtxt.text()); }, packMemo(lines));
        dialogs_.information(kWriteDone);
    });
}

void TForm1::memoCleanButClick() { NRtxt.clear(); }

// ---- Memo position line and count limits ----

void TForm1::refreshPositionLine() {
    const int n = NRtxt.lineCount();
    const int screens = n / 12 + (n % 12 != 0 ? 1 : 0);
    xianshi.setCaption(u"当前行" + decimal(NRtxt.caretLine() + 1) + u" (当前为" + djhtxt.text() + u"项目 总" +
                       decimal(n) + u"行 共" + decimal(screens) + u"页)");
}

void TForm1::limitMemoLines() {
    const int excess = NRtxt.lineCount() - kMaxMemoLines;
    if (excess <= 0) return;
    dialogs_.information(kAtMost396Lines);
    if (excess <= kExcessLinesRemovedOneByOne)
        NRtxt.deleteLine(kMaxMemoLines);  // a change: this runs again for the next line too many
    else
        NRtxt.keepFirstLines(kMaxMemoLines);
}

void TForm1::NRtxtChange() {
    refreshPositionLine();
    limitMemoLines();
}

// A key release does what a change does: the caret may have moved, or a line been added.
void TForm1::NRtxtKeyUp() { NRtxtChange(); }

void TForm1::NRtxtClick() { refreshPositionLine(); }

void TForm1::gameNumTxtChange() {
    report([this] {
        if (toWholeNumber(gameNumTxt.text()) <= kProjectSlots) return;
        dialogs_.information(kAtMost47Projects);
        gameNumTxt.setText(u"47");
    });
}

void TForm1::gameNumTxtClick() { gameNumTxt.selectAll(); }

void TForm1::aboutClick() { dialogs_.information(kAboutText); }

void TForm1::exitClick() { closeWindow_(); }

}  // namespace talvo::form
