/*
 * Computes and draws a notice of up to three lines in a single floating window. TextWarning passes
 * the texts and font measures to LayoutWarning, which works purely in twips, then converts the
 * result to pixels and draws it into picture_, from which paintEvent serves later repaints. The
 * constructor, reached through Load, sets WarningOpen; closeEvent clears it, whether the close
 * comes from Unload or elsewhere.
 */
#include "model/frmWarning.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "model/CommandEvents.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"

namespace modMain {

namespace {

const QColor TextColor(192, 192, 0);

}  // namespace

QPointer<frmWarning> frmWarning::instance_;

WarningLayout LayoutWarning(const std::array<QString, 3>& texts,
                            const std::function<int(const QString&)>& textWidth,
                            const std::function<int(const QString&)>& textHeight, int screenWidth,
                            int screenHeight)
{
    WarningLayout l;
    int longest = 0;
    int n = 0;
    for (int i = 0; i < 3; ++i) {
        if (texts[i].size() > texts[longest].size()) longest = i;
        l.shown[i] = !texts[i].isEmpty();
        if (l.shown[i]) ++n;
    }
    const QString& p = texts[longest];
    l.width = textWidth(p) + 900;
    // Two spare line heights leave room above and below the text. With the first and third texts
    // and a line of 300 twips, n is 2, the height is 1200 and the lines start at 300 and 600; with
    // all three texts the height is 1500 and the starts are 300, 600 and 900.
    l.height = textHeight(p) * (n + 2);
    l.left = (screenWidth - l.width) / 2;
    l.top = (screenHeight - l.height) / 3;
    for (int i = 0; i < 3; ++i) {
        if (!l.shown[i]) continue;
        const int h = textHeight(texts[i]);
        l.x[i] = (l.width - textWidth(texts[i])) / 2;
        // An empty line takes no space: the second moves up when the first is missing, and the
        // third, being last, stands at the count of shown lines.
        if (i == 0)
            l.y[i] = h;
        else if (i == 1)
            l.y[i] = l.shown[0] ? 2 * h : h;
        else
            l.y[i] = n * h;
    }
    l.closeLeft = l.width - 345;
    l.closeTop = 180;
    return l;
}

frmWarning::frmWarning(QWidget* owner, WindowOpenFlags& flags)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint), flags_(flags)
{
    setObjectName(QStringLiteral("frmWarning"));
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(13.5);
    setFont(font);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, TextColor);
    setPalette(pal);
    setAutoFillBackground(true);

    const double dpi = logicalDpi(this);
    resize(twipsToPixels(3885, dpi), twipsToPixels(1095, dpi));
    imgClose_ = new CloseImage(this, TextColor);

    // Centred on the screen until the first text places it.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());

    // The size and place set above are provisional, so the window stays invisible until
    // TextWarning has given it its real ones.
    SetTransparency(this, 0);
    flags_.WarningOpen = true;
}

frmWarning* frmWarning::Load(QWidget* owner, WindowOpenFlags& flags)
{
    if (!instance_) {
        instance_ = new frmWarning(owner, flags);
        instance_->show();
    }
    return instance_;
}

frmWarning* frmWarning::Instance()
{
    return instance_;
}

void frmWarning::Unload()
{
    if (instance_) instance_->close();
}

void frmWarning::TextWarning(const QString& text1, const QString& text2, const QString& text3)
{
    // Hides the old picture while the size, place and drawing change, so that no half-updated
    // bubble shows.
    SetTransparency(this, 0);

    const double dpi = logicalDpi(this);
    const QFontMetrics metrics(font());
    auto widthTwips = [&](const QString& t) { return pixelsToTwips(metrics.horizontalAdvance(t), dpi); };
    // The height is that of the font and not of the text, so all lines are equally high and the
    // rows from LayoutWarning do not overlap.
    auto heightTwips = [&](const QString&) { return pixelsToTwips(metrics.height(), dpi); };
    QRect screenRect(0, 0, 1024, 768);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) screenRect = screen->geometry();
    const std::array<QString, 3> texts{text1, text2, text3};
    layout_ = LayoutWarning(texts, widthTwips, heightTwips, pixelsToTwips(screenRect.width(), dpi),
                            pixelsToTwips(screenRect.height(), dpi));

    const QSize size(twipsToPixels(layout_.width, dpi), twipsToPixels(layout_.height, dpi));
    setFixedSize(size);
    move(screenRect.topLeft() + QPoint(twipsToPixels(layout_.left, dpi), twipsToPixels(layout_.top, dpi)));

    picture_ = QImage(size, QImage::Format_RGB32);
    picture_.fill(Qt::black);
    QPainter p(&picture_);
    p.setFont(font());
    p.setPen(TextColor);
    for (int i = 0; i < 3; ++i) {
        if (!layout_.shown[i]) continue;
        const QPoint at(twipsToPixels(layout_.x[i], dpi), twipsToPixels(layout_.y[i], dpi));
        p.drawText(QRect(at, QSize(metrics.horizontalAdvance(texts[i]) + 1, metrics.height())),
                   Qt::AlignLeft | Qt::AlignTop, texts[i]);
    }
    // Otherwise the painter would stay active on picture_ through the repaint and the events let
    // through below.
    p.end();

    SetTransparency(this, 128);
    CreateCoolForm();
    imgClose_->move(twipsToPixels(layout_.closeLeft, dpi), twipsToPixels(layout_.closeTop, dpi));
    if (!isVisible()) show();
    repaint();
    // Let the window system put the bubble on the screen before the caller's work blocks the
    // loop; user input waits, so no click reaches anything half way.
    LetEventsThrough(QEventLoop::ExcludeUserInputEvents);
}

void frmWarning::CreateCoolForm()
{
    region_ = CreateCoolRegion(this, layout_.width, layout_.height);
}

void frmWarning::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    // Before the first TextWarning there is no picture, and the window is plain black.
    if (!picture_.isNull()) p.drawImage(0, 0, picture_);
}

void frmWarning::mouseMoveEvent(QMouseEvent* event)
{
    DragWindow(this, event);
}

void frmWarning::closeEvent(QCloseEvent* event)
{
    flags_.WarningOpen = false;
    QWidget::closeEvent(event);
}

}  // namespace modMain
