#include "AppLook.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QWidget>
#include <qdrawutil.h>

namespace talvo {
namespace {

QString cjkFamily() {
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString& preferred : {QStringLiteral("NSimSun"), QStringLiteral("新宋体"),
                                         QStringLiteral("Noto Sans Mono CJK SC"),
                                         QStringLiteral("Noto Sans CJK SC")})
            if (families.contains(preferred)) return preferred;
        const QStringList chinese = QFontDatabase::families(QFontDatabase::SimplifiedChinese);
        for (const QString& f : chinese)
            if (QFontDatabase::isFixedPitch(f)) return f;
        return chinese.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family()
                                 : chinese.first();
    }();
    return family;
}

// The families after the CJK one: a font with the Control Pictures signs (U+2401..U+241F,
// U+2421) and the Braille patterns (U+2800 + byte) that the texts use for stray bytes. Without
// it each such sign is either an empty box or, when some font has it, found only by trying
// the installed fonts one by one each time the text is laid out. Unifont has both; its Braille
// signs are half as wide as a CJK character, so that a line of invalid bytes fits the memo as a
// line of Latin letters does (its control signs are as wide as a CJK character).
QStringList signFamilies() {
    static const QStringList families = [] {
        QStringList found;
        const QStringList installed = QFontDatabase::families();
        if (installed.contains(QStringLiteral("Unifont"))) found << QStringLiteral("Unifont");
        return found;
    }();
    return families;
}

}  // namespace

QFont memoFont(int pixels) {
    QFont font(cjkFamily());
    font.setFamilies(QStringList{cjkFamily()} + signFamilies());
    font.setPixelSize(pixels);
    return font;
}

QFont windowFont() {
    QFont font = QFontDatabase::families().contains(QStringLiteral("MS Sans Serif"))
                     ? QFont(QStringLiteral("MS Sans Serif"))
                     : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // The captions are Chinese: with the Chinese family next in line their characters are found
    // at once, not by trying installed fonts one by one each time a caption is laid out.
    font.setFamilies(QStringList{font.family(), cjkFamily()} + signFamilies());
    font.setPixelSize(11);
    return font;
}

void useMenuColour(QWidget* widget) {
    QPalette palette = widget->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, palette.color(group, QPalette::Window));
    widget->setPalette(palette);
}

namespace {

// Qt's own styles (Fusion) put the caption above the frame and start the frame below it; the
// window's places assume the Windows way, drawn here whatever the style.
class EdgeCaptionGroupBox final : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics = fontMetrics();
        // The caption's ink starts a pixel below the box's top, whatever the font's leading (CJK
        // fonts have much), and the frame's top line runs level with the ink's middle.
        const QRect ink = metrics.tightBoundingRect(title().isEmpty() ? QStringLiteral("0") : title());
        const int baseline = 1 - ink.top();
        const int lineTop = ink.height() / 2;
        // 8 pixels in from the left edge, with the caption's own spaces around its words.
        const QRect caption(8, baseline - metrics.ascent(), metrics.horizontalAdvance(title()),
                            metrics.height());
        painter.save();
        if (!title().isEmpty()) painter.setClipRegion(QRegion(rect()).subtracted(caption));
        // An etched frame: a shadow line with a light line beside it.
        qDrawShadeRect(&painter, QRect(0, lineTop, width(), height() - lineTop), palette(),
                       true, 1, 0);
        painter.restore();
        style()->drawItemText(&painter, caption, Qt::AlignLeft | Qt::AlignTop | Qt::TextShowMnemonic,
                              palette(), isEnabled(), title(), QPalette::WindowText);
    }
};

}  // namespace

QGroupBox* newGroupBox(const QString& caption, QWidget* parent) {
    return new EdgeCaptionGroupBox(caption, parent);
}

namespace {

// A memo card with a folded corner and four lines, the top one in the accent colour, drawn
// when a size is asked for: the window shows one or two sizes of the seven it offers.
class MemoCardIconEngine : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode, QIcon::State) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / 64.0, rect.height() / 64.0);
        QPainterPath card;
        card.moveTo(8, 4);
        card.lineTo(44, 4);
        card.lineTo(56, 16);
        card.lineTo(56, 60);
        card.lineTo(8, 60);
        card.closeSubpath();
        painter->setPen(QPen(QColor(0x2b, 0x4c, 0x7e), 3));
        painter->setBrush(QColor(0xfd, 0xf6, 0xd8));
        painter->drawPath(card);
        painter->setBrush(QColor(0xe8, 0xd9, 0x9c));
        painter->drawPolygon(QPolygonF({QPointF(44, 4), QPointF(44, 16), QPointF(56, 16)}));
        painter->setPen(QPen(QColor(0xd0, 0x3a, 0x2f), 5, Qt::SolidLine, Qt::RoundCap));
        painter->drawLine(QPointF(16, 22), QPointF(36, 22));
        painter->setPen(QPen(QColor(0x2b, 0x4c, 0x7e), 4, Qt::SolidLine, Qt::RoundCap));
        for (const int y : {33, 42, 51}) painter->drawLine(QPointF(16, y), QPointF(48, y));
        painter->restore();
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, pixmap.rect(), mode, state);
        return pixmap;
    }
    QIconEngine* clone() const override { return new MemoCardIconEngine; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int size : {16, 24, 32, 48, 64, 128, 256}) sizes.append(QSize(size, size));
        return sizes;
    }
};

}  // namespace

QIcon appIcon() { return QIcon(new MemoCardIconEngine); }

}  // namespace talvo
