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

// How long a second copy waits for the running copy to take its file before it leaves the file
// in the key and ends: a stopped or hung copy takes it when it answers again.
constexpr int kRunningCopyAnswerMs = 30000;

// How a second copy ends.
struct SecondCopyEnd {
    // The running copy ended without taking the file: this copy runs on as the first one.
    bool runOn = false;
    int exitCode = 0;
    // Told the user before the copy ends (empty: nothing): why the file was not handed over.
    QString notice;
};

// What a second copy does. Without a file to hand over it asks the running copy to come to the
// front and ends (0); nothing is read or written. With one, it takes its turn at the hand-over
// (one copy at a time), leaves the file's full path in Config\PathFileToOpen (synced at once),
// asks the running copy to come to the front and stays, without a window, until the hand-over is
// settled:
// - the running copy took the key (its hand-over timer opened the file, keeps it for the moment a
//   box is answered, or dropped it while busy): 0, the program ends;
// - the running copy ended without taking it (it was ending already, or ended before its timer
//   ran): this copy now holds the lock. It takes its key back and runs on as the first copy,
//   which opens the file of its command line itself;
// - the running copy has not taken it within kRunningCopyAnswerMs (it is stopped or hung): the
//   file stays in the key for it, and the copy ends with 0.
// When the same file already waits to be taken (opened twice in a row), the copy waits with the
// copy that handed it over instead, and ends once that hand-over is settled: the file is opened
// once. A file left by a copy that is gone is taken on as this copy's own hand-over; another
// file left so is first waited on until the running copy takes it, and when it does not within
// kRunningCopyAnswerMs, this copy's file is not handed over (it would replace that one).
// A file that is not handed over (that case, a turn that cannot be taken, a key that cannot be
// written) ends the copy with 1 and a notice that says why.
// pollMs: the pause between two looks.
SecondCopyEnd SecondCopy(const QString& commandLine, platform::SettingsStore& store,
                         platform::SingleInstance& running, int pollMs = 50);

// The first copy's start, before anything else reads the settings: a hand-over in
// Config\PathFileToOpen that no second copy waits on any more (it was killed, or a version that
// did not wait left it) is cleared, so that no file is opened later that this start was not
// asked for. One that a copy still waits on stays for the hand-over timer. True when one was
// cleared.
bool ClearStaleHandOver(platform::SettingsStore& store, platform::SingleInstance& running);

}  // namespace setup
