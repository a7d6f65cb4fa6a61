// The copy canvas: the off-screen picture every view composes its clipboard copy on. A copy
// prints its text blocks at the left edge, one under the other, growing the canvas to each
// block; paints the view's picture under the text; and the copy command finally prints the
// product line at the top right corner. Every copy starts from a fresh canvas of the design
// size (689 x 201 pixels, white). Text and picture are drawn without antialiasing, so the
// channel lines keep their channels' exact colours.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <cstdint>
#include <vector>

#include "model/modCopyHeader.h"

namespace signalview {

class frmCopy {
public:
    static constexpr int kDesignWidth = 689;   // 10335 twips
    static constexpr int kDesignHeight = 201;  // 3015 twips
    // Neither side grows beyond this, however long a text is.
    static constexpr int kMaxSide = 32767;

    frmCopy();

    QImage& image() { return image_; }
    const QImage& image() const { return image_; }
    const QFont& font() const { return font_; }

    // The colour the next texts are printed in (0x00BBGGRR).
    void setForeColor(int32_t bgr) { fore_ = bgr; }
    int32_t foreColor() const { return fore_; }

    // The canvas size (content kept, new area white; each side 1..kMaxSide).
    void setWidth(int width);
    void setHeight(int height);

    // Prints a block of lines (separated by CR LF; a block ending with CR LF leaves an empty
    // line) at the left edge under the previous block, after widening the canvas to its widest
    // line and raising it to the block's end. Returns the height of all blocks so far.
    int ResizeFormCopyAndPrint(const QString& text);
    // The height of all blocks printed so far (where the next block starts).
    int textHeight() const { return y_; }
    // Lines and their widest width, in the canvas font.
    int blockHeight(const QString& text) const;
    int blockWidth(const QString& text) const;

    // Prints a common header block (object, mode, rotation, date, channel lines and the view's
    // name) line by line, each in its colour.
    void printHeader(const std::vector<modMain::HeaderLine>& lines);

    // Makes the canvas y + the picture's height high and paints the picture at (0, y).
    void paintPicture(const QImage& picture, int y);

    // "Quandrell v1.20.630" at the top right corner of the canvas, in its fore colour.
    void OutNameProductOfCopy();
    // The same on any canvas (the copy command prints it on what the view composed).
    static void OutNameProductOfCopy(QImage& canvas, int32_t foreBgr = 0);
    static QString ProductName();

private:
    void resize(int width, int height);

    QImage image_;
    QFont font_;
    int32_t fore_ = 0;
    int y_ = 0;
};

}  // namespace signalview
