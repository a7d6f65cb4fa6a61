// Drawing on a view's persistent picture (a QImage of RGB32 pixels) with the rules of the
// window system the views were designed for, so that every view draws the same pixels:
// - no antialiasing, text included: a pixel of a curve carries exactly its channel's colour,
//   whose low bits tell the channel;
// - a line from (x1, y1) to (x2, y2) leaves out its last pixel (a pen path moveTo/lineTo draws
//   every pixel once); rectangles take their right and bottom edges as exclusive;
// - one-pixel pens are solid, dashed (18 on, 6 off) or dotted (3 on, 3 off) from the line's
//   start; wider pens are drawn segment by segment, each as the rectangle a square pen sweeps;
// - invert mode (RasterOp_NotDestination) replaces every covered pixel by its inverse whatever
//   the colour, so drawing a figure twice restores the picture byte for byte;
// - primitives wholly outside the picture are skipped, and lines, pen paths and rectangles are
//   clipped before any pixel is written.
// Axis-aligned lines and the steep one-column steps of the curves are written straight into
// the image (the drawing's hot path); other shapes go through QPainter.
#pragma once

#include <QColor>
#include <QRect>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace signalview {

// Pixels of solid pens collected column by column (one byte per pixel: an index into a small
// palette) and written into the picture row by row: a dense curve is mostly tall column runs,
// which in the picture's row-major memory touch one cache line per pixel, and in this buffer
// are contiguous bytes. A later pixel replaces an earlier one, as on the picture.
class PixelBatch {
public:
    void begin(int width, int height);
    // Columns left..right, rows top..bottom (inclusive, clipped). False when the palette is
    // full (the caller writes the batch out and begins again).
    bool fill(int left, int top, int right, int bottom, uint32_t pixel);
    // Writes the collected pixels into the picture and empties the batch.
    void flush(uint32_t* bits, qsizetype stride);
    bool empty() const { return x1_ < x0_; }

private:
    int w_ = 0, h_ = 0;
    std::vector<uint8_t> ids_;  // [x * h + y]; 0 = nothing
    std::vector<uint32_t> palette_{0};
    int x0_ = 1, x1_ = 0, y0_ = 1, y1_ = 0;  // what was touched
};

// Colours as the program keeps them: 0x00BBGGRR.
QColor ColorFromBgr(int32_t bgr);
int32_t BgrFromRgb(QRgb rgb);

enum class PenStyle { Solid, Dash, Dot };

// The picture's font: the program's face at `pointSize` points on a 96 dpi picture, without
// antialiasing.
QFont PictureFont(int pointSize = 8);

// Marks an image as a 96 dpi picture, so that point sizes map to pixels as on the screen.
void SetPictureResolution(QImage& image);

class GdiPainter {
public:
    // The image must be Format_RGB32; it is detached here and must not be copied or resized
    // while the painter lives.
    explicit GdiPainter(QImage& image);
    ~GdiPainter();
    GdiPainter(const GdiPainter&) = delete;
    GdiPainter& operator=(const GdiPainter&) = delete;

    int width() const { return w_; }
    int height() const { return h_; }
    QImage& image() { return image_; }

    void setPen(int32_t bgr, int width = 1, PenStyle style = PenStyle::Solid);
    // Invert mode: covered pixels are inverted; the pen's and the fill's colours do not matter.
    void setInvert(bool on);
    bool invert() const { return invert_; }

    // The pen path.
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    void line(int x1, int y1, int x2, int y2)
    {
        moveTo(x1, y1);
        lineTo(x2, y2);
    }
    int currentX() const { return cx_; }
    int currentY() const { return cy_; }

    // Outline of the rectangle left..right-1 x top..bottom-1 with the pen, no fill.
    void rectangle(int left, int top, int right, int bottom);
    // The same filled with a solid colour inside the outline (in invert mode the whole
    // rectangle is inverted once).
    void filledRectangle(int left, int top, int right, int bottom, int32_t fillBgr);
    // Outline of the ellipse in the box left..right-1 x top..bottom-1 with the pen (any width,
    // centred on the curve), no fill; the same filled with a solid colour inside the outline.
    void ellipse(int left, int top, int right, int bottom);
    void filledEllipse(int left, int top, int right, int bottom, int32_t fillBgr);

    // Collect the pixels of solid pens in the batch until endBatch(); any other drawing writes
    // the batch out first, so the order of the drawing stays.
    void beginBatch(PixelBatch& batch);
    void endBatch();

    // Text with its top left corner at (x, y), in the text colour, with a transparent background.
    void setFont(const QFont& font);
    const QFont& font() const { return font_; }
    void setTextColor(int32_t bgr);
    void textOut(int x, int y, const QString& text);
    // Width and height of the text in the painter's font (lines separated by "\r\n" or "\n").
    QSize textSize(const QString& text) const;
    // The box of the pixels a one-line text may set when written at (0, 0): its glyphs without
    // the leading of the line.
    QRect inkBox(const QString& text) const;

    // The boxes of the scale labels written on this picture so far (scalelabels): a label of
    // another scale that would stand over one of them is left out.
    std::vector<QRect>& scaleLabelInk() { return labelInk_; }
    // This picture among all the pictures written (one number a painter).
    unsigned serial() const { return serial_; }

private:
    QPainter& qp();
    void segment(int x1, int y1, int x2, int y2);
    void span(int x1, int x2, int y);     // columns x1..x2 (inclusive, any order) of row y
    void column(int x, int y1, int y2);   // rows y1..y2 (inclusive, any order) of column x
    void fill(int left, int top, int right, int bottom);  // inclusive, clipped
    void patterned(int x1, int y1, int x2, int y2);
    bool outside(int x1, int y1, int x2, int y2) const;
    void ellipseWith(int left, int top, int right, int bottom, const QBrush& brush);

    QImage& image_;
    uint32_t* bits_ = nullptr;
    qsizetype stride_ = 0;  // in pixels
    int w_ = 0, h_ = 0;
    uint32_t pixel_ = 0xFF000000u;
    int penWidth_ = 1;
    PenStyle style_ = PenStyle::Solid;
    bool invert_ = false;
    int cx_ = 0, cy_ = 0;
    void flushBatch();

    PixelBatch* batch_ = nullptr;
    QFont font_;
    QColor text_ = Qt::black;
    std::unique_ptr<QPainter> painter_;
    std::vector<QRect> labelInk_;
    unsigned serial_;
};

}  // namespace signalview
