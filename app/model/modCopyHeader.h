// The text block above a view's picture copied to the clipboard: object, mode, rotation,
// record time, one line per shown channel, the view's per-channel extra lines and its name.
#pragma once

#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>

#include "model/GlobalState.h"

namespace modMain {

// One printed line of the block and its colour (0x00BBGGRR).
struct HeaderLine {
    QString text;
    int32_t color = 0;
};

// The lines of the block, top to bottom. Every shown channel 1..32 (ChannelView = 1) gets its
// description line and then its extra line, in its own colour.
std::vector<HeaderLine> CopyHeaderLines(const GlobalState& g, const QString& name, const QString& extra);

// Prints the block on a fresh white canvas of the view's width and returns the block's height
// in pixels (line height of the font times the lines). The caller enlarges the canvas by that
// height and paints the view's picture below it.
int BuildCopyHeader(const GlobalState& g, QImage& canvas, int width, const QString& name,
                    const QString& extra, const QFont& font = QFont());

}  // namespace modMain
