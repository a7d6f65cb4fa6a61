// Callouts: labelled boxes joined by lines to the curve of one channel in the signal window,
// pinned to sample numbers. A level value callout at one sample shows the channel's value
// there; over a selected interval a level-difference callout shows the absolute difference of
// the values at its two ends and a time callout its length. Up to 100 per channel, in memory
// only (the Callouts family of the state); drawn over the picture at every drawing, in the
// appearance kept in the settings section Config.
//
// Geometry, texts and insertion are plain functions here; the window and the two dialogs
// (frmViewSignalRemarkPaste, frmSetupRemarks) only call them.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "model/GlobalState.h"

namespace platform {
class SettingsStore;
}

namespace signalview {

class GdiPainter;

// ---- Appearance ------------------------------------------------------------------------------

struct RemarkAppearance {
    int32_t backColor1 = 14;  // level value callouts (yellow)
    int32_t backColor2 = 11;  // time callouts (cyan)
    int32_t backColor3 = 15;  // level-difference callouts (white)
    int32_t lineColor = 0;    // lines, outlines and text (black)
    int32_t lineWidth = 1;    // pixels, 1..5
    int32_t fontSize = 8;     // points, 8..12
    bool operator==(const RemarkAppearance&) const = default;
};

// The six keys of section Config; a value that is missing or not a number gives the default,
// one outside its range is limited to it (colours 0..15, width 1..5, size 8..12).
RemarkAppearance ReadRemarkAppearance(const platform::SettingsStore& store);
// The five keys the dialog edits (RemarkBackColor3 is never written).
void WriteRemarkAppearance(platform::SettingsStore& store, const RemarkAppearance& a);

// The 16 colours of the callouts (black .. white), as 0x00BBGGRR; indices outside 0..15 are
// limited to it.
int32_t RemarkPaletteBgr(int32_t index);

// ---- Anchors and texts -----------------------------------------------------------------------

// What the signal window's last drawing says of the picture.
struct RemarkFrame {
    int32_t width = 0, height = 0;
    int32_t windowBegin = 1;
    double pixelsPerFrame = 0;
    int32_t shownCount = 1;  // shown channels, for automatic scales
};

// Where the drawing puts sample s of channel n: x = (s - WindowBegin) x PixelsPerFrame, y the
// height of its code on the channel's zero line and scale. Real numbers.
QPointF RemarkAnchor(const modMain::GlobalState& g, const RemarkFrame& f, int32_t n, int32_t s);

// The text of a level value or level difference w of channel n: divided by the channel's own
// unit divisor and followed by its unit ("-3 мкм", "1 234,567 мм").
QString RemarkValueText(const modMain::GlobalState& g, int32_t n, double w);

// ---- Shapes ----------------------------------------------------------------------------------

enum class RemarkKind { Level, Difference, Time };

// One callout as drawn: the lines as a pen path, the box (left, top, right, bottom with the
// right and bottom edges exclusive) filled with its background colour index, the text's top
// left corner.
struct RemarkShape {
    std::vector<QPoint> path;
    int left = 0, top = 0, right = 0, bottom = 0;
    int32_t back = 0;
    QPoint textAt;
};

// The shape of a callout from its anchors (a2 unused for a level value), its shift, the size
// of its text and the line width. Coordinates are limited to kRowMargin around the picture
// before they become integers.
RemarkShape ComposeRemarkShape(RemarkKind kind, QPointF a1, QPointF a2, modMain::TypeRemarkShift shift, QSize text,
                               int32_t lineWidth, const RemarkAppearance& look, QSize picture);

// The kind of the callout in slot `slot` of channel n.
RemarkKind KindOf(const modMain::GlobalState& g, int32_t n, int32_t slot);

// The text a callout shows.
QString RemarkText(const modMain::GlobalState& g, int32_t n, int32_t slot);

// ---- Insertion and removal -------------------------------------------------------------------

enum class AddRemarkResult { Added, Full, Cancelled };

// Inserts a callout for the active channel: over the selection when it has two or more samples
// (chooseKind answers 0 level difference or 1 time, nothing when the window was closed, which
// cancels), else a level value at cursorFrame; the box at MouseSignal. The slot is filled before
// the count takes it, so a drawing meanwhile sees only whole callouts. A 101st callout of a
// channel, or a sample outside the record, adds nothing.
AddRemarkResult AddRemark(modMain::GlobalState& g, const RemarkFrame& f, int32_t cursorFrame,
                          const std::function<std::optional<int32_t>()>& chooseKind);

// All callouts of the active channel, or of every channel.
void RemarkClear(modMain::GlobalState& g);
void RemarkClearAll(modMain::GlobalState& g);

// ---- Drawing ---------------------------------------------------------------------------------

// Draws the callouts of every shown channel, channel by channel in insertion order, in copy
// mode. Callouts past the record's end (a shorter file opened since) and those lying wholly far
// outside the picture are left out.
void BuildRemarks(GdiPainter& p, const modMain::GlobalState& g, const RemarkFrame& f, const RemarkAppearance& look);

// The appearance dialog's preview on a picture of its size: a level value sample and an
// interval sample in the given appearance over a light grey background.
void PreviewRemarks(QImage& picture, const RemarkAppearance& look);

}  // namespace signalview
