// The rules of the program's entry, without widgets: which start picture is shown and what is
// stored for the next start, the texts and places of the start screen, and the hand-over of a
// data file by a second copy of the program.
#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

namespace platform {
class SettingsStore;
class SingleInstance;
}  // namespace platform

namespace setup {

// ---- Start picture -------------------------------------------------------------------------

// The picture shown at this start (1-based) from the stored text of Config\StartUpPicture and
// the number of pictures: a whole number from 1 to pictureCount; anything else (a missing or
// unreadable text, a fraction, 0, a negative number, one beyond the list) gives picture 1.
int StartPictureIndex(const QString& stored, int pictureCount);

// Reads the index from the store, writes the index + 1 back for the next start and returns it.
int RotateStartPicture(platform::SettingsStore& store, int pictureCount);

// ---- The screen's texts ------------------------------------------------------------------------

// One text of the start screen: its place in twips from the window's top-left corner, font,
// colours and alignment (the outline copies share font and alignment).
struct StartLabel {
    const char* name;
    int left, top, width, height;
    const char* family;
    double points;
    bool bold;
    QColor color;
    QColor outline;
    Qt::Alignment alignment;
};

// The six texts in the order their outlines are built: lblNameProduct, lblRemark, lblVer,
// lblPropertyMain, lblProperty, lblHPE.
const StartLabel* StartLabels();
constexpr int StartLabelCount = 6;

// The outline copies 1..4 of a text stand one pixel up, right, down and left of it.
QPoint OutlineOffset(int member);

// "v 1.20.630": the program's version as major.minor.revision.
QString StartVersionText();

// The station line of picture index: "Тальская ГЭС", or empty for picture 1.
QString StationLine(int pictureIndex);

// ---- Second copy -------------------------------------------------------------------------------

// The data file a second copy hands over: its command line (the arguments joined by blanks)
// trimmed and stripped of one enclosing pair of double quotes; the path when it names an
// existing, readable regular file, else an empty text (no argument, a folder, a missing file, a
// path with an unmatched quote).
QString HandOverPath(const QString& commandLine);

// What a second copy does before it ends: the file of its command line, when there is one, is
// left in Config\PathFileToOpen (synced at once) for the running copy, which is then asked to
// come to the front. Nothing else is read or written. Returns the program's exit code (0).
int SecondCopy(const QString& commandLine, platform::SettingsStore& store, const platform::SingleInstance& running);

}  // namespace setup
