/*
 * Draws lines, rectangles, ellipses and text into a 32-bit image. Axis-parallel and one-pixel
 * lines and fills are written straight to the pixels, while wide slanting lines, ellipses and text
 * go through a QPainter created at first use. An attached PixelBatch collects plain fills and
 * writes them later. To keep the drawing order, the batch is flushed before anything else reads or
 * writes the picture. Pen, invert mode and current position are state shared by the calls that
 * follow.
 */
#include "signal/GdiPainter.h"

#include <QFontMetrics>
#include <QStringList>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace signalview {

namespace {

constexpr uint32_t kAlpha = 0xFF000000u;
constexpr uint32_t kInvertMask = 0x00FFFFFFu;

int sign(int v)
{
    return (v > 0) - (v < 0);
}

// Whether pixel i (from the line's start) of a patterned one-pixel line is drawn.
bool patternOn(PenStyle style, int64_t i)
{
    switch (style) {
        case PenStyle::Dot:
            return i % 6 < 3;
        case PenStyle::Dash:
            return i % 24 < 18;
        case PenStyle::Solid:
            break;
    }
    return true;
}

// Pictures are written on more than one thread.
unsigned nextSerial()
{
    static std::atomic<unsigned> last{0};
    return ++last;
}

}  // namespace

// The id map is cleared here only when the size changes; otherwise it relies on flush having
// zeroed what was used. A right edge left of the left one means that nothing is marked yet.
void PixelBatch::begin(int width, int height)
{
    if (width != w_ || height != h_) {
        w_ = width;
        h_ = height;
        ids_.assign(static_cast<size_t>(std::max(w_, 0)) * static_cast<size_t>(std::max(h_, 0)), 0);
    }
    palette_.assign(1, 0);
    x0_ = y0_ = 1;
    x1_ = y1_ = 0;
}

// All four edges are inclusive. Id 0 means an untouched pixel, so palette slot 0 is a placeholder
// and 255 colours fit. One more colour returns false with nothing marked, and the caller must
// flush and try again.
bool PixelBatch::fill(int left, int top, int right, int bottom, uint32_t pixel)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, w_ - 1);
    bottom = std::min(bottom, h_ - 1);
    if (left > right || top > bottom) return true;
    uint8_t id = 0;
    for (size_t i = 1; i < palette_.size(); ++i)
        if (palette_[i] == pixel) {
            id = static_cast<uint8_t>(i);
            break;
        }
    if (id == 0) {
        if (palette_.size() > 255) return false;
        id = static_cast<uint8_t>(palette_.size());
        palette_.push_back(pixel);
    }
    // The map is stored column by column, so a vertical run is one contiguous memset. This suits
    // pictures made of many tall, narrow strips.
    for (int x = left; x <= right; ++x)
        std::memset(&ids_[static_cast<size_t>(x) * h_ + static_cast<size_t>(top)], id, static_cast<size_t>(bottom - top + 1));
    if (x1_ < x0_) {
        x0_ = left, x1_ = right, y0_ = top, y1_ = bottom;
    } else {
        x0_ = std::min(x0_, left), x1_ = std::max(x1_, right);
        y0_ = std::min(y0_, top), y1_ = std::max(y1_, bottom);
    }
    return true;
}

// Copies the marked pixels within the bounding box and leaves the batch empty and ready for
// further fills without another begin. stride counts pixels, not bytes.
void PixelBatch::flush(uint32_t* bits, qsizetype stride)
{
    if (empty()) return;
    // A few columns at a time, row by row: a handful of byte streams in, whole rows out.
    constexpr int kBlock = 16;
    for (int xb = x0_; xb <= x1_; xb += kBlock) {
        const int xe = std::min(xb + kBlock - 1, x1_);
        for (int y = y0_; y <= y1_; ++y) {
            uint32_t* row = bits + y * stride;
            for (int x = xb; x <= xe; ++x) {
                const uint8_t id = ids_[static_cast<size_t>(x) * h_ + static_cast<size_t>(y)];
                if (id) row[x] = palette_[id];
            }
        }
        // Zeroing the box is what allows begin to keep the map. Ids left behind would reappear in
        // the next flush with whatever colours then hold those numbers.
        for (int x = xb; x <= xe; ++x)
            std::memset(&ids_[static_cast<size_t>(x) * h_ + static_cast<size_t>(y0_)], 0, static_cast<size_t>(y1_ - y0_ + 1));
    }
    palette_.assign(1, 0);
    x0_ = y0_ = 1;
    x1_ = y1_ = 0;
}

QColor ColorFromBgr(int32_t bgr)
{
    return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

int32_t BgrFromRgb(QRgb rgb)
{
    return static_cast<int32_t>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

QFont PictureFont(int pointSize)
{
    QFont f;
    f.setPointSize(pointSize);
    f.setStyleStrategy(QFont::NoAntialias);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
}

// Fixes how point sizes become pixels, independent of the screen: at 96 dots per inch, 8 points
// are 8 x 96 / 72, about 10.7 pixels.
void SetPictureResolution(QImage& image)
{
    constexpr int dotsPerMeter = 3780;  // 96 dots per inch
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
}

GdiPainter::GdiPainter(QImage& image) : image_(image), font_(PictureFont()), serial_(nextSerial())
{
    Q_ASSERT(image_.format() == QImage::Format_RGB32);
    w_ = image_.width();
    h_ = image_.height();
    // The pointer is kept for the painter's whole life. The image must not be reassigned or
    // detached meanwhile, or direct writes would no longer reach it.
    bits_ = reinterpret_cast<uint32_t*>(image_.bits());  // detaches a shared image
    stride_ = image_.bytesPerLine() / 4;
}

// Fills still waiting in a batch are written here, so the batch must outlive the painter unless
// endBatch was called.
GdiPainter::~GdiPainter()
{
    flushBatch();
    if (painter_) painter_->end();
}

void GdiPainter::beginBatch(PixelBatch& batch)
{
    flushBatch();
    batch_ = &batch;
    batch_->begin(w_, h_);
}

void GdiPainter::endBatch()
{
    flushBatch();
    batch_ = nullptr;
}

void GdiPainter::flushBatch()
{
    if (batch_) batch_->flush(bits_, stride_);
}

// Flushing on each call puts earlier batched fills beneath what the QPainter draws next. Callers
// should therefore fetch the painter anew for each drawing instead of keeping the reference.
QPainter& GdiPainter::qp()
{
    flushBatch();
    if (!painter_) {
        painter_ = std::make_unique<QPainter>(&image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setRenderHint(QPainter::TextAntialiasing, false);
        painter_->setFont(font_);
    }
    return *painter_;
}

void GdiPainter::setPen(int32_t bgr, int width, PenStyle style)
{
    pixel_ = kAlpha | ColorFromBgr(bgr).rgb();
    penWidth_ = std::max(width, 1);
    style_ = style;
}

void GdiPainter::setInvert(bool on)
{
    // Inverting reads the pixels already in the picture, so waiting fills must be there first.
    // Switching it off needs no flush, because inverted fills bypass the batch.
    if (on) flushBatch();
    invert_ = on;
}

void GdiPainter::moveTo(int x, int y)
{
    cx_ = x;
    cy_ = y;
}

// The end pixel is left to the next line. In a chain of lines each joint is thus drawn once, which
// matters when inverting, as a second pass would undo the first.
void GdiPainter::lineTo(int x, int y)
{
    segment(cx_, cy_, x, y);
    cx_ = x;
    cy_ = y;
}

bool GdiPainter::outside(int x1, int y1, int x2, int y2) const
{
    // An even width puts its extra pixel to the right and below: width 4 covers x - 1 to x + 2,
    // width 3 covers x - 1 to x + 1.
    const int r1 = (penWidth_ - 1) / 2, r2 = penWidth_ / 2;
    return std::max(x1, x2) + r2 < 0 || std::min(x1, x2) - r1 >= w_ || std::max(y1, y2) + r2 < 0 ||
           std::min(y1, y2) - r1 >= h_;
}

void GdiPainter::fill(int left, int top, int right, int bottom)
{
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, w_ - 1);
    bottom = std::min(bottom, h_ - 1);
    // Nothing left after the clipping (or a filled rectangle of one or two pixels, whose inside
    // is empty): a reversed range would run past the row.
    if (left > right || top > bottom) return;
    if (batch_ && !invert_) {
        if (batch_->fill(left, top, right, bottom, pixel_)) return;
        // The batch refused because its palette is full. The flush empties the palette, so the
        // second attempt succeeds.
        flushBatch();
        batch_->fill(left, top, right, bottom, pixel_);
        return;
    }
    for (int y = top; y <= bottom; ++y) {
        uint32_t* row = bits_ + y * stride_;
        // The mask spares the alpha byte, and applying it twice restores the pixel.
        if (invert_)
            for (int x = left; x <= right; ++x) row[x] ^= kInvertMask;
        else
            std::fill(row + left, row + right + 1, pixel_);
    }
}

void GdiPainter::span(int x1, int x2, int y)
{
    if (penWidth_ > 1) {
        const int r1 = (penWidth_ - 1) / 2, r2 = penWidth_ / 2;
        fill(std::min(x1, x2) - r1, y - r1, std::max(x1, x2) + r2, y + r2);
        return;
    }
    fill(std::min(x1, x2), y, std::max(x1, x2), y);
}

void GdiPainter::column(int x, int y1, int y2)
{
    if (penWidth_ > 1) {
        const int r1 = (penWidth_ - 1) / 2, r2 = penWidth_ / 2;
        fill(x - r1, std::min(y1, y2) - r1, x + r2, std::max(y1, y2) + r2);
        return;
    }
    fill(x, std::min(y1, y2), x, std::max(y1, y2));
}

// Chooses the cheapest way to draw a line without its end pixel. A line of no length draws
// nothing, and pens wider than one pixel ignore the dot and dash styles. One-pixel slanting lines,
// solid ones included, end in patterned.
void GdiPainter::segment(int x1, int y1, int x2, int y2)
{
    if (x1 == x2 && y1 == y2) return;
    if (outside(x1, y1, x2, y2)) return;
    const int dx = x2 - x1, dy = y2 - y1;
    if (penWidth_ > 1 || style_ == PenStyle::Solid) {
        if (dy == 0) {
            span(x1, x2 - sign(dx), y1);
            return;
        }
        if (dx == 0) {
            column(x1, y1, y2 - sign(dy));
            return;
        }
        if (std::abs(dx) == 1) {
            // A steep one-column step: the first half of its rows in the start column, the
            // rest in the end column, the end pixel left out.
            const int n = std::abs(dy), s = sign(dy);
            // From (10, 0) to (11, 5) there are 5 rows: 0..2 go to column 10 and 3..4 to column
            // 11. With a single row, the second column gets nothing.
            const int first = (n + 1) / 2;
            column(x1, y1, y1 + s * (first - 1));
            if (n - first > 0) column(x2, y1 + s * first, y2 - s);
            return;
        }
        if (penWidth_ > 1) {
            // Other slopes of a wide pen: a round pen through QPainter.
            QPainter& p = qp();
            p.setCompositionMode(invert_ ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
            p.setPen(QPen(QColor::fromRgb(pixel_), penWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(x1, y1, x2, y2);
            // The mode is set back because textOut uses the same QPainter and does not set one
            // itself.
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
            return;
        }
    }
    patterned(x1, y1, x2, y2);
}

void GdiPainter::patterned(int x1, int y1, int x2, int y2)
{
    flushBatch();
    // One pixel per step of the longer axis, the end pixel left out, only the steps inside the
    // picture visited.
    const int64_t dx = static_cast<int64_t>(x2) - x1, dy = static_cast<int64_t>(y2) - y1;
    const int64_t n = std::max(std::llabs(dx), std::llabs(dy));
    double lo = 0, hi = static_cast<double>(n - 1);
    auto clip = [&](int64_t start, int64_t delta, int limit) {
        if (delta == 0) {
            if (start < -1 || start > limit) hi = -1;
            return;
        }
        // Solves for the steps at which the line crosses -1 and limit; the spare pixel and the
        // outward rounding allow for lround below. From x = -100 over 200 steps to 100 in a
        // picture 50 wide, steps 99..150 remain. The loop still tests each pixel exactly.
        double a = (-1.0 - start) * n / delta, b = (limit - static_cast<double>(start)) * n / delta;
        if (a > b) std::swap(a, b);
        lo = std::max(lo, std::floor(a));
        hi = std::min(hi, std::ceil(b));
    };
    clip(x1, dx, w_);
    clip(y1, dy, h_);
    // i counts from the line's true start even when the first steps are skipped, so clipping does
    // not shift the dot or dash pattern.
    for (int64_t i = static_cast<int64_t>(std::max(lo, 0.0)); i <= static_cast<int64_t>(hi); ++i) {
        if (!patternOn(style_, i)) continue;
        const int64_t x = x1 + static_cast<int64_t>(std::lround(static_cast<double>(i) * dx / n));
        const int64_t y = y1 + static_cast<int64_t>(std::lround(static_cast<double>(i) * dy / n));
        if (x < 0 || x >= w_ || y < 0 || y >= h_) continue;
        uint32_t& p = bits_[y * stride_ + x];
        p = invert_ ? (p ^ kInvertMask) : pixel_;
    }
}

// The right and bottom edges are exclusive. With a one-pixel pen, a 4 x 3 rectangle takes 4 pixels
// for the top, 4 for the bottom and 1 for each side between them.
void GdiPainter::rectangle(int left, int top, int right, int bottom)
{
    if (right <= left || bottom <= top) return;
    const PenStyle style = style_;
    // Each edge pixel once, so an inverted outline drawn twice restores the picture.
    segment(left, top, right, top);
    if (bottom - 1 > top) segment(left, bottom - 1, right, bottom - 1);
    if (bottom - top > 2) {
        segment(left, top + 1, left, bottom - 1);
        if (right - 1 > left) segment(right - 1, top + 1, right - 1, bottom - 1);
    }
    style_ = style;
}

void GdiPainter::filledRectangle(int left, int top, int right, int bottom, int32_t fillBgr)
{
    if (right <= left || bottom <= top) return;
    // When inverting, the whole area including the outline is inverted in one pass, and the fill
    // colour plays no part.
    if (invert_) {
        fill(left, top, right - 1, bottom - 1);
        return;
    }
    const uint32_t pen = pixel_;
    pixel_ = kAlpha | ColorFromBgr(fillBgr).rgb();
    // Stays inside the one-pixel outline. fill paints with pixel_, which is why the pen colour is
    // swapped out and must be back before the outline is drawn.
    fill(left + 1, top + 1, right - 2, bottom - 2);
    pixel_ = pen;
    rectangle(left, top, right, bottom);
}

void GdiPainter::ellipse(int left, int top, int right, int bottom)
{
    ellipseWith(left, top, right, bottom, Qt::NoBrush);
}

void GdiPainter::filledEllipse(int left, int top, int right, int bottom, int32_t fillBgr)
{
    ellipseWith(left, top, right, bottom, QBrush(ColorFromBgr(fillBgr)));
}

void GdiPainter::ellipseWith(int left, int top, int right, int bottom, const QBrush& brush)
{
    if (right <= left || bottom <= top ||
        outside(left - penWidth_, top - penWidth_, right + penWidth_, bottom + penWidth_))
        return;
    QPainter& p = qp();
    p.setCompositionMode(invert_ ? QPainter::RasterOp_NotDestination : QPainter::CompositionMode_SourceOver);
    p.setPen(QPen(QColor::fromRgb(pixel_), penWidth_));
    p.setBrush(brush);
    // QPainter's outline reaches one pixel beyond the rectangle's size with a one-pixel pen, so
    // one is taken off to keep right and bottom exclusive.
    p.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    p.setBrush(Qt::NoBrush);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void GdiPainter::setFont(const QFont& font)
{
    font_ = font;
    font_.setStyleStrategy(QFont::NoAntialias);
    // If the QPainter does not exist yet, qp() gives it font_ on creation.
    if (painter_) painter_->setFont(font_);
}

void GdiPainter::setTextColor(int32_t bgr)
{
    text_ = ColorFromBgr(bgr);
}

void GdiPainter::textOut(int x, int y, const QString& text)
{
    if (text.isEmpty()) return;
    const QSize size = textSize(text);
    if (x >= w_ || y >= h_ || x + size.width() < 0 || y + size.height() < 0) return;
    QPainter& p = qp();
    p.setPen(text_);
    // y is the top of the text, while drawText expects the baseline, hence the ascent. The text
    // keeps its own colour even in invert mode.
    p.drawText(x, y + QFontMetrics(font_, &image_).ascent(), text);
}

// Gives the box of the visible glyph pixels relative to the top left corner used by textOut, by
// moving the metrics' baseline-based box down by the ascent.
QRect GdiPainter::inkBox(const QString& text) const
{
    const QFontMetrics m(font_, &image_);
    return m.tightBoundingRect(text).translated(0, m.ascent());
}

QSize GdiPainter::textSize(const QString& text) const
{
    // A text of several lines (broken by CR LF, LF or CR) is as wide as its widest line and as
    // high as all its lines.
    const QFontMetrics m(font_, &image_);
    // CR LF has to be replaced first, or it would count as two breaks. An empty text still gives
    // one line, so its size is 0 wide and one line high.
    const QStringList lines = QString(text)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                  .split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines) width = std::max(width, m.horizontalAdvance(line));
    return QSize(width, m.height() * static_cast<int>(lines.size()));
}

}  // namespace signalview
