// Labels of a scale that would run into each other: the numbers under a frequency axis, beside
// an amplitude axis, on the rings and around the poles of a polar chart. As plotting programs do,
// a label that would overlap its neighbour is left out: every label is drawn where all have room,
// else every second, every fifth, every tenth, every twentieth, ... counted from an anchor (the
// label that must stay, such as the 0 of a scale or the first pole), the first of these steps
// whose labels keep clear of each other. Ticks, rings and pole lines stay; only their numbers
// thin out.
#pragma once

#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <vector>

namespace signalview {
class GdiPainter;
}

namespace scalelabels {

// Which labels are drawn. boxes: where each label's text would stand, in the order of the scale
// (neighbours next to each other); the labels drawn keep at least `gap` pixels apart, each from
// every other. With
// `ring` the labels go round a circle, the last next to the first: a label at the end of the
// round that would run into the first ones drawn is left out as well. The anchor is always
// drawn.
std::vector<bool> ShownLabels(const std::vector<QRectF>& boxes, std::size_t anchor, double gap,
                              bool ring = false);

// A label of a scale: its text, and the top left corner where it is written.
struct Label {
    QPoint at;
    QString text;
};

// The room the pictures keep between two labels side by side: a blank's width in the painter's
// font, so that "12" and "13" do not read as "1213".
double LabelGap(const signalview::GdiPainter& p);
// Labels one above the other may even share two rows of their texts' heights, which take in the
// leading above and below the glyphs (a scale's labels fit where its step is the text's height
// less 2).
inline constexpr double kStackedGap = -2;

// Which labels of one scale are written: those that keep clear of each other (ShownLabels on
// the boxes their texts take in the painter's font, `gap` apart), the anchor among them, less
// those whose glyphs would stand over a label of another scale written on the picture before
// (the lowest value over the first time in a corner). `scale`
// names the scale in the record below ("frequency", "pole", ...). Every picture decides the
// labels of its scales here, and writes them itself where other drawing goes between them.
std::vector<bool> PlaceLabels(signalview::GdiPainter& p, const QString& scale,
                              const std::vector<Label>& labels, std::size_t anchor, double gap,
                              bool ring = false);
// The same, and writes them in the painter's text colour.
void DrawLabels(signalview::GdiPainter& p, const QString& scale, const std::vector<Label>& labels,
                std::size_t anchor, double gap, bool ring = false);

// The labels the pictures wrote, scale by scale, for as long as a record lives: the checks of
// the program's layout read them (no two labels of one picture may stand over each other). One
// record at a time, made and read on the program's thread.
struct DrawnScale {
    QSize picture;           // the size of the picture written on
    QString scale;           // as the picture names it
    std::vector<QRect> ink;  // the pixels each label written may set (GdiPainter::inkBox)
    QStringList texts;
    unsigned canvas = 0;     // the picture written on (GdiPainter::serial)
};

class DrawnLabels {
public:
    DrawnLabels();
    ~DrawnLabels();
    DrawnLabels(const DrawnLabels&) = delete;
    DrawnLabels& operator=(const DrawnLabels&) = delete;

    std::vector<DrawnScale> scales;
};

}  // namespace scalelabels
