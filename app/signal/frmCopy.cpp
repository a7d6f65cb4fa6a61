/*
 * Keeps a white image together with the y position at which the next text block starts. Printing
 * measures a block first, enlarges the image if needed, draws the lines and moves that position
 * on. Every change of size goes through resize, which copies the content onto a new image.
 * Painting a picture leaves the text position alone, so the text belongs before it.
 */
#include "signal/frmCopy.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>
#include <algorithm>

#include "files/modFile.h"
#include "signal/GdiPainter.h"

namespace signalview {

namespace {

QStringList blockLines(const QString& text)
{
    // Empty text still yields one empty line, so it counts as one line high.
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return t.split(QLatin1Char('\n'));
}

QImage whiteCanvas(int width, int height)
{
    QImage image(std::clamp(width, 1, frmCopy::kMaxSide), std::clamp(height, 1, frmCopy::kMaxSide),
                 QImage::Format_RGB32);
    SetPictureResolution(image);
    image.fill(Qt::white);
    return image;
}

}  // namespace

frmCopy::frmCopy() : image_(whiteCanvas(kDesignWidth, kDesignHeight)), font_(PictureFont(8)) {}

void frmCopy::resize(int width, int height)
{
    width = std::clamp(width, 1, kMaxSide);
    height = std::clamp(height, 1, kMaxSide);
    if (width == image_.width() && height == image_.height()) return;
    QImage grown = whiteCanvas(width, height);
    QPainter p(&grown);
    // The old content keeps its top left corner; when a side shrinks, what lies beyond the new
    // edge is lost.
    p.drawImage(0, 0, image_);
    p.end();
    image_ = grown;
}

void frmCopy::setWidth(int width)
{
    resize(width, image_.height());
}

void frmCopy::setHeight(int height)
{
    resize(image_.width(), height);
}

int frmCopy::blockHeight(const QString& text) const
{
    return static_cast<int>(blockLines(text).size()) * QFontMetrics(font_, &image_).height();
}

int frmCopy::blockWidth(const QString& text) const
{
    const QFontMetrics m(font_, &image_);
    int widest = 0;
    for (const QString& line : blockLines(text)) widest = std::max(widest, m.horizontalAdvance(line));
    return widest;
}

int frmCopy::ResizeFormCopyAndPrint(const QString& text)
{
    const int end = y_ + blockHeight(text);
    const int width = blockWidth(text);
    // Sizing replaces image_, so it must be finished before a painter is opened on it.
    if (width > image_.width()) setWidth(width);
    if (image_.height() < end) setHeight(end);
    const QFontMetrics m(font_, &image_);
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(ColorFromBgr(fore_));
    int y = y_;
    for (const QString& line : blockLines(text)) {
        // drawText takes the baseline, so the ascent is added to the line's top.
        p.drawText(0, y + m.ascent(), line);
        y += m.height();
    }
    y_ = end;
    return y_;
}

void frmCopy::printHeader(const std::vector<modMain::HeaderLine>& lines)
{
    for (const modMain::HeaderLine& line : lines) {
        // The last line's colour stays set for whatever is printed next.
        setForeColor(line.color);
        ResizeFormCopyAndPrint(line.text);
    }
}

void frmCopy::paintPicture(const QImage& picture, int y)
{
    // Sets the height exactly, which may also lower it. The width is kept, so a wider picture is
    // cut off at the right.
    setHeight(y + picture.height());
    QPainter p(&image_);
    p.drawImage(0, y, picture);
}

QString frmCopy::ProductName()
{
    return QStringLiteral("Quandrell v%1.%2.%3")
        .arg(modFile::ProgramVersionMajor)
        .arg(modFile::ProgramVersionMinor)
        .arg(modFile::ProgramVersionRevision);
}

void frmCopy::OutNameProductOfCopy()
{
    OutNameProductOfCopy(image_, fore_);
}

void frmCopy::OutNameProductOfCopy(QImage& canvas, int32_t foreBgr)
{
    const QFont font = PictureFont(8);
    const QFontMetrics m(font, &canvas);
    const QString text = ProductName();
    QPainter p(&canvas);
    p.setFont(font);
    p.setPen(ColorFromBgr(foreBgr));
    // Right-aligned: on a canvas 689 wide, a text 100 wide starts at x = 589.
    p.drawText(canvas.width() - m.horizontalAdvance(text), m.ascent(), text);
}

}  // namespace signalview
