#include "Unit1.h"

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>

#include "AppLook.h"
#include "ByteLimitedLineEdit.h"
#include "Cp936.h"
#include "MemoEdit.h"
#include "Messages.h"
#include "PendingLines.h"
#include "PluginLayout.h"
#include "UserDialogs.h"
#include "WholeNumber.h"

// How the window's event rules map onto Qt:
// - A box's change handler runs on every change of its text, typed or set from code, before the
//   setting call returns: QLineEdit::textChanged is emitted synchronously from setText() and
//   clear(), and not at all when the text set equals the current one.
// - Clearing a single-line box is a change (clear() emits textChanged); clearing a memo is not,
//   and one line added or deleted from code is one change: MemoEdit gives exactly that. Lines
//   read from the plug-in go in together as one change (PendingLines).
// - The memo's lines are its displayed lines: MemoEdit wraps at 40 bytes into real lines.
// - The caret's line is the line holding the end of the selection (MemoEdit::caretLine).
// - One thread; QMessageBox::exec() is modal, so a box blocks the window until it is closed.
// - Length limits count code page 936 bytes and apply to the user's input only
//   (ByteLimitedLineEdit); a text set from code is never cut.

namespace talvo {
namespace {

constexpr int kSuffixBoxBytes = 28;
constexpr int kTitleBoxBytes = 26;
constexpr int kNameBoxBytes = 38;
constexpr int kNumberBoxBytes = 2;
// Up to this many memo lines too many are reported and removed one at a time; a larger excess
// (a long paste) is cut at once after a single message.
constexpr int kExcessLinesRemovedOneByOne = kLinesPerPage;

template <typename W>
W* place(W* widget, const char* name, const QRect& rect, int fontPixels) {
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(rect);
    if (fontPixels > 0) widget->setFont(memoFont(fontPixels));
    return widget;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const QString& caption, const QRect& rect,
                    int fontPixels) {
    return place(newGroupBox(caption, parent), name, rect, fontPixels);
}

QLabel* label(QWidget* parent, const char* name, const QString& caption, const QRect& rect,
              bool centred, int fontPixels = 12) {
    auto* l = place(new QLabel(caption, parent), name, rect, fontPixels);
    l->setAlignment((centred ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    return l;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QRect& rect,
                    bool enabled, int fontPixels = 12) {
    auto* b = place(new QPushButton(caption, parent), name, rect, fontPixels);
    b->setEnabled(enabled);
    return b;
}

ByteLimitedLineEdit* edit(QWidget* parent, const char* name, const QString& text, int maxBytes,
                          const QRect& rect, int fontPixels) {
    auto* e = place(new ByteLimitedLineEdit(maxBytes, parent), name, rect, fontPixels);
    e->setText(text);
    e->setCursorPosition(0);
    e->setEnabled(false);
    return e;
}

MemoEdit* memo(QWidget* parent, const char* name, const QStringList& lines, const QRect& rect,
               int fontPixels) {
    auto* m = place(new MemoEdit(kLineWidth, parent), name, rect, fontPixels);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Lines never pass 40 bytes, which fit the box's width: no sideways scrolling, as with wrapping.
    m->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m->document()->setDocumentMargin(2);
    m->setTabChangesFocus(true);
    m->addLines(lines);
    m->moveCursor(QTextCursor::Start);
    return m;
}

}  // namespace

TForm1::TForm1(UserDialogs& dialogs, FileApi& fileApi, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), fileApi_(fileApi) {
    CreateWidgets();
    CreateMenu();
    ConnectWidgets();
    SetTabOrder();
    setAcceptDrops(true);
    for (QWidget* child : findChildren<QWidget*>()) child->installEventFilter(this);
    installEventFilter(this);
}

void TForm1::CreateWidgets() {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kWindowCaption);
    setWindowIcon(appIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(windowFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("ClientArea"));
    client->setFixedSize(689, 700);
    client->setBackgroundRole(QPalette::Button);
    client->setAutoFillBackground(true);
    setCentralWidget(client);

    GroupBox3 = groupBox(client, "GroupBox3", QStringLiteral(" Talvo 插件文件选择 "), {10, 10, 635, 43}, 12);
    filetxt = place(new QLineEdit(GroupBox3), "filetxt", {10, 15, 575, 18}, 12);
    filetxt->setReadOnly(true);
    filetxt->setFocusPolicy(Qt::ClickFocus);
    useMenuColour(filetxt);
    filebut = button(GroupBox3, "filebut", QStringLiteral("[..]"), {592, 12, 35, 23}, true);

    GroupBox4 = groupBox(client, "GroupBox4", QStringLiteral(" 主项目菜单列表 (最多47项目) "), {10, 60, 335, 325}, 12);
    xiangmuTxt = memo(GroupBox4, "xiangmuTxt",
                      {QStringLiteral("01 45678901234567890123456789012345678"),
                       QStringLiteral("12345678901234567890123456789012345678")},
                      {25, 20, 291, 295}, 13);
    xiangmuTxt->setReadOnly(true);
    xiangmuTxt->setEnabled(false);
    xiangmuTxt->setFocusPolicy(Qt::ClickFocus);
    useMenuColour(xiangmuTxt);

    Main1 = groupBox(client, "Main1", QStringLiteral(" NTR CFW主菜单显示  "), {10, 395, 335, 150}, 13);
    ntrusrtxt = edit(Main1, "ntrusrtxt", QStringLiteral("Cheat HotKey List"), kSuffixBoxBytes, {22, 25, 205, 19}, 13);
    Label4 = label(Main1, "Label4", QStringLiteral("(非中文字符)"), {240, 27, 75, 17}, false);
    Label1 = label(Main1, "Label1", QStringLiteral("显示在NTR CFW菜单Talvo后部(xxxx)中的内容,限28字符"), {5, 55, 326, 20}, true);
    Label2 = label(Main1, "Label2", QStringLiteral("(英文和数字符号，可自定义标示等，可以不填)"), {8, 80, 317, 20}, true);
    usrbut = button(Main1, "usrbut", QStringLiteral("写入此项(&U)"), {25, 105, 110, 35}, false);
    usrclear = button(Main1, "usrclear", QStringLiteral("清除此项(&P)"), {185, 105, 105, 35}, true);

    GroupBox2 = groupBox(client, "GroupBox2", QStringLiteral(" Talvo 配置 "), {10, 555, 335, 115}, 12);
    Label9 = label(GroupBox2, "Label9", QStringLiteral("Talvo的主菜单标题栏(选填)(限长度26字符或13中文)"), {14, 20, 310, 20}, false);
    titleTxt = edit(GroupBox2, "titleTxt", QStringLiteral("金手指热键列表"), kTitleBoxBytes, {13, 45, 190, 19}, 13);
    shuaxinMainBut = button(GroupBox2, "shuaxinMainBut", QStringLiteral("刷新列表(&M)"), {210, 35, 105, 30}, true);
    Label8 = label(GroupBox2, "Label8", QStringLiteral("主项目列表共显示条数"), {20, 79, 150, 20}, true);
    gameNumTxt = edit(GroupBox2, "gameNumTxt", QStringLiteral("1"), kNumberBoxBytes, {169, 76, 25, 18}, 12);
    listNumbut = button(GroupBox2, "listNumbut", QStringLiteral("写入此项(&L)"), {210, 75, 105, 30}, false);

    GroupBox1 = groupBox(client, "GroupBox1", QStringLiteral(" 当前列表项目配置 "), {360, 60, 285, 145}, 0);
    Label5 = label(GroupBox1, "Label5", QStringLiteral("当前项目所在列表第"), {32, 25, 127, 20}, true);
    djhtxt = edit(GroupBox1, "djhtxt", QStringLiteral("0"), kNumberBoxBytes, {160, 22, 25, 19}, 0);
    Label6 = label(GroupBox1, "Label6", QStringLiteral("行"), {190, 25, 24, 19}, false);
    Label7 = label(GroupBox1, "Label7", QStringLiteral("当前项目名称 (英文38字，中文19字)"), {23, 45, 235, 19}, true);
    gameNameTxt = edit(GroupBox1, "gameNameTxt", QStringLiteral("01 怪物猎人4G日版   JAP 0011D7"), kNameBoxBytes, {6, 65, 275, 19}, 13);
    xiangmuBut = button(GroupBox1, "xiangmuBut", QStringLiteral("写入此项(&S)"), {85, 95, 120, 40}, false);

    xianshi = label(client, "xianshi", QStringLiteral("当前行0 (当前为0项目 总0行共0页)"), {360, 212, 215, 15}, true);
    NRtxt = memo(client, "NRtxt",
                 {QStringLiteral("01 Max MP = Select + →"), QStringLiteral("02 Max HP = Start + ←"),
                  QStringLiteral("03 无限能量 = R + X"), QStringLiteral("04 最大金币 = L + X"),
                  QStringLiteral("05 最大点数 = Start + ↑"),
                  QStringLiteral("1234567890123456789012345678901234567890"),
                  QStringLiteral("中文测试中文测试中文测试中文测试中文测试")},
                 {360, 227, 303, 370}, 13);
    NRtxt->setFrameStyle(QFrame::Box | QFrame::Plain);
    Label3 = label(client, "Label3", QStringLiteral("(中英文，最多396行每行40字符或20中文)"), {367, 610, 274, 17}, true);
    Label3->setForegroundRole(QPalette::Link);
    memoBut = button(client, "memoBut", QStringLiteral("写入此项目(&M)"), {360, 630, 140, 40}, false);
    memoCleanBut = button(client, "memoCleanBut", QStringLiteral("清除(&X)"), {530, 630, 115, 40}, true);

    StatusBar1 = place(new QStatusBar(client), "StatusBar1", {0, 678, 689, 22}, 0);
    StatusBar1->setSizeGripEnabled(false);
    const struct { const char* text; int width; } panels[] = {
        {"Talvo 配置工具v1.2", 220}, {"Morvane", 150}, {"2015.06.24", 50}};
    for (const auto& panel : panels) {
        auto* text = new QLabel(QString::fromUtf8(panel.text), StatusBar1);
        text->setAlignment(Qt::AlignCenter);
        text->setMinimumWidth(panel.width);
        // Like any status bar, the last panel runs on to the right edge.
        StatusBar1->addWidget(text, &panel == &panels[2] ? 1 : 0);
        if (&panel != &panels[2]) text->setFixedWidth(panel.width);
    }
}

void TForm1::CreateMenu() {
    MainMenu1 = new QMenuBar(this);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    QMenu* file = MainMenu1->addMenu(QStringLiteral("文件(&F)"));
    file->addAction(QStringLiteral("--------"));  // a plain entry that does nothing
    file->addAction(QStringLiteral("退出(&X)"), this, &QWidget::close);
    MainMenu1->addAction(QStringLiteral("关于(&A)"), this, &TForm1::aboutClick);
    setMenuBar(MainMenu1);
    setFixedSize(sizeHint());
    if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void TForm1::ConnectWidgets() {
    connect(filebut, &QPushButton::clicked, this, &TForm1::filebutClick);
    connect(shuaxinMainBut, &QPushButton::clicked, this, &TForm1::shuaxinMainButClick);
    connect(xiangmuTxt, &MemoEdit::clicked, this, &TForm1::xiangmuTxtClick);
    connect(djhtxt, &ByteLimitedLineEdit::clicked, this, &TForm1::djhtxtClick);
    connect(djhtxt, &QLineEdit::textChanged, this, &TForm1::djhtxtChange);
    connect(usrbut, &QPushButton::clicked, this, &TForm1::usrbutClick);
    connect(usrclear, &QPushButton::clicked, this, &TForm1::usrclearClick);
    connect(listNumbut, &QPushButton::clicked, this, &TForm1::listNumbutClick);
    connect(xiangmuBut, &QPushButton::clicked, this, &TForm1::xiangmuButClick);
    connect(memoBut, &QPushButton::clicked, this, &TForm1::memoButClick);
    connect(memoCleanBut, &QPushButton::clicked, this, &TForm1::memoCleanButClick);
    connect(NRtxt, &MemoEdit::changed, this, &TForm1::NRtxtChange);
    connect(NRtxt, &MemoEdit::keyReleased, this, &TForm1::NRtxtKeyUp);
    connect(NRtxt, &MemoEdit::clicked, this, &TForm1::NRtxtClick);
    connect(gameNumTxt, &QLineEdit::textChanged, this, &TForm1::gameNumTxtChange);
    connect(gameNumTxt, &ByteLimitedLineEdit::clicked, this, &TForm1::gameNumTxtClick);
}

void TForm1::SetTabOrder() {
    const QWidget* order[] = {filebut,   filetxt,  djhtxt,   gameNameTxt,    xiangmuBut, NRtxt,
                              ntrusrtxt, usrbut,   usrclear, titleTxt,       gameNumTxt, shuaxinMainBut,
                              listNumbut, memoBut, memoCleanBut, xiangmuTxt};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(const_cast<QWidget*>(order[i - 1]), const_cast<QWidget*>(order[i]));
}

template <typename Steps>
void TForm1::report(Steps&& steps) {
    try {
        steps();
    } catch (const std::exception& failure) {
        dialogs_.error(withFullStop(QString::fromUtf8(failure.what())));
    }
}

// The file layer takes a path as the system's own bytes, and as UTF-8 on Windows, where it
// opens files through the wide-character API.
PluginFile TForm1::plugin() const {
#ifdef Q_OS_WIN
    return PluginFile(PluginPath.toUtf8().toStdString(), fileApi_);
#else
    return PluginFile(QFile::encodeName(PluginPath).toStdString(), fileApi_);
#endif
}

// The project list as a plug-in operation fills it: emptied once the count is known, then a
// line per name read, shown when the operation ends.
NameSink TForm1::projectList(PendingLines& names) {
    return {[&names] { names.clear(); }, [&names](const Bytes& name) { names.add(cp936::decode(name)); }};
}

// Boxes only take characters that code page 936 holds, so this fails only on a fault of ours.
Bytes TForm1::textBytes(const QString& text) {
    if (auto bytes = cp936::encode(text)) return *bytes;
    throw std::runtime_error("Text not representable in code page 936");
}

// ---- Choosing a plug-in and the project list ----

void TForm1::filebutClick() {
    report([this] {
        const QString path = dialogs_.chooseFile(kPluginFileFilter);
        if (!path.isEmpty()) choosePlugin(path);
    });
}

// Everything that choosing a plug-in does once its path is known, from the dialog or a drop.
void TForm1::choosePlugin(const QString& path) {
    filetxt->clear();
    djhtxt->setText(QStringLiteral("0"));
    PluginPath = path;
    filetxt->setText(QDir::toNativeSeparators(path));
    for (QWidget* control : std::initializer_list<QWidget*>{ntrusrtxt, usrbut, djhtxt, gameNameTxt, xiangmuBut,
                                                             titleTxt, gameNumTxt, listNumbut, memoBut, xiangmuTxt})
        control->setEnabled(true);
    NRtxt->clearLines();
    ConfigurationSink shown;
    shown.suffix = [this](const Bytes& s) { ntrusrtxt->clear(); ntrusrtxt->setText(cp936::decode(s)); };
    shown.title = [this](const Bytes& t) { titleTxt->clear(); titleTxt->setText(cp936::decode(t)); };
    shown.count = [this](int n) { gameNumTxt->setText(QString::number(n)); };
    PendingLines names(xiangmuTxt);
    shown.names = projectList(names);
    plugin().readConfiguration(shown);
    names.show();
    djhtxt->setText(QStringLiteral("1"));
}

// A single local file dropped anywhere on the window is chosen as if picked in the dialog;
// anything else dropped is left to the control under it, which refuses it or takes it as text.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop)
        return QMainWindow::eventFilter(watched, event);
    auto* drop = static_cast<QDropEvent*>(event);
    const QList<QUrl> urls = drop->mimeData()->urls();
    if (urls.size() != 1 || !urls.first().isLocalFile() || !QFileInfo(urls.first().toLocalFile()).isFile())
        return QMainWindow::eventFilter(watched, event);
    drop->setDropAction(Qt::CopyAction);
    drop->accept();
    if (type == QEvent::Drop) report([this, path = urls.first().toLocalFile()] { choosePlugin(path); });
    return true;
}

void TForm1::shuaxinMainButClick() {
    report([this] {
        PendingLines names(xiangmuTxt);
        plugin().readProjectNames([this] { return toWholeNumber(gameNumTxt->text()); }, projectList(names));
    });
}

// ---- Project selection and loading ----

void TForm1::xiangmuTxtClick() { djhtxt->setText(QString::number(xiangmuTxt->caretLine() + 1)); }

void TForm1::djhtxtClick() { djhtxt->selectAll(); }

void TForm1::djhtxtChange() {
    report([this] {
        const QString g = gameNumTxt->text();
        if (g == QStringLiteral(" ") || g == QStringLiteral("0")) return gameNumTxt->setText(QStringLiteral("1"));
        const auto count = parseWholeNumber(g);
        if (!count) {
            dialogs_.information(kEnterValidNumber);
            return gameNumTxt->setText(QStringLiteral("1"));
        }
        if (*count > kProjectSlots) return gameNumTxt->setText(QStringLiteral("1"));
        const int p = toWholeNumber(djhtxt->text());
        if (*count < p) gameNumTxt->setText(djhtxt->text());

        PendingLines lines(NRtxt);
        ProjectSink shown;
        shown.name = [this, &lines](const Bytes& name) {
            gameNameTxt->clear();
            gameNameTxt->setText(cp936::decode(name));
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
        if (filetxt->text().isEmpty()) return dialogs_.information(kChoosePluginFirst);
        const Bytes t = textBytes(ntrusrtxt->text());
        if (isBlank(t)) plugin().blankMenuSuffix(t);
        if (t.empty()) return;
        plugin().writeMenuSuffix(t);
        dialogs_.information(kWriteDone);
    });
}

void TForm1::usrclearClick() { ntrusrtxt->clear(); }

void TForm1::listNumbutClick() {
    report([this] {
        // A negative count would be stored as its low byte, far past the plug-in's 47 projects.
        if (parseWholeNumber(gameNumTxt->text()).value_or(0) < 0) return dialogs_.information(kNegativeCount);
        const Bytes t = textBytes(titleTxt->text());
        if (isBlank(t)) plugin().blankMenuTitle(t);
        if (!t.empty()) plugin().writeMenuTitle(t);
        plugin().writeProjectCount([this] { return toWholeNumber(gameNumTxt->text()); });
        dialogs_.information(kWriteDone);
    });
}

// ---- Writing a project ----

// Names and memos of indexes outside 1..47 would land over other projects or the menu texts.
bool TForm1::refusesIndexOutsideSlots() {
    const auto p = parseWholeNumber(djhtxt->text());
    if (!p || isProjectSlot(*p)) return false;
    dialogs_.information(kIndexOutsideSlots);
    return true;
}

void TForm1::xiangmuButClick() {
    report([this] {
        const Bytes name = textBytes(gameNameTxt->text());
        if (isBlank(name)) return dialogs_.information(kNameMustNotBeBlank);
        if (refusesIndexOutsideSlots()) return;
        PendingLines names(xiangmuTxt);
        plugin().writeProjectNameAndRereadNames([this] { return toWholeNumber(djhtxt->text()); }, name,
                                                [this] { return toWholeNumber(gameNumTxt->text()); },
                                                projectList(names));
        names.show();
        dialogs_.information(kWriteDone);
    });
}

void TForm1::memoButClick() {
    report([this] {
        if (refusesIndexOutsideSlots()) return;
        const int n = NRtxt->lineCount();
        if (n % kLinesPerPage > 0)
            for (int i = n % kLinesPerPage; i < kLinesPerPage; ++i) NRtxt->addLine(QString());
        const int k = (n + kLinesPerPage - 1) / kLinesPerPage;
        std::vector<Bytes> lines;
        for (int i = 0; i < k * kLinesPerPage; ++i) lines.push_back(textBytes(NRtxt->line(i)));
        plugin().writeMemo([this] { return toWholeNumber(djhtxt->text()); }, packMemo(lines));
        dialogs_.information(kWriteDone);
    });
}

void TForm1::memoCleanButClick() { NRtxt->clearLines(); }

// ---- Memo position line and count limits ----

void TForm1::refreshPositionLine() {
    const int n = NRtxt->lineCount();
    const int screens = n / 12 + (n % 12 != 0 ? 1 : 0);
    // One arg() call for all four, so that a "%" typed into the index box stays text.
    xianshi->setText(QStringLiteral("当前行%1 (当前为%2项目 总%3行 共%4页)")
                         .arg(QString::number(NRtxt->caretLine() + 1), djhtxt->text(), QString::number(n),
                              QString::number(screens)));
}

void TForm1::limitMemoLines() {
    const int excess = NRtxt->lineCount() - kMaxMemoLines;
    if (excess <= 0) return;
    dialogs_.information(kAtMost396Lines);
    if (excess <= kExcessLinesRemovedOneByOne)
        NRtxt->deleteLine(kMaxMemoLines);  // a change: this runs again for the next line too many
    else
        NRtxt->keepFirstLines(kMaxMemoLines);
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
        if (toWholeNumber(gameNumTxt->text()) <= kProjectSlots) return;
        dialogs_.information(kAtMost47Projects);
        gameNumTxt->setText(QStringLiteral("47"));
    });
}

void TForm1::gameNumTxtClick() { gameNumTxt->selectAll(); }

void TForm1::aboutClick() { dialogs_.information(kAboutText); }

}  // namespace talvo
