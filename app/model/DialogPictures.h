// The pictures of the common dialogs, drawn by the program itself: the tip of the day's lamp,
// the about box's picture of a generator shaft with its runout trace, and the file-type icons of
// the properties window.
#pragma once

#include <QPixmap>
#include <QSize>

namespace modMain {

// The kinds of data file the properties window knows, each with its own icon.
enum class DataFileKind {
    Quandrell,  // own data file (.qdl)
    Gret,       // ГРЕТ-6 file (.ddi)
    Virs,       // ВИРС-12 file (.mmk)
    Wave,       // RIFF WAVE file (.wav)
};

// A lamp on a light background, side x side pixels.
QPixmap AdvicePicture(int side);

// A vertical generator shaft with rotor and runout trace, of the given size.
QPixmap AboutPicture(QSize size);

// A sheet with a folded corner, a coloured band and the kind's three letters, side x side pixels.
QPixmap FileKindIcon(DataFileKind kind, int side);

// The sheet without band or letters: the icon before a known kind is shown.
QPixmap PlainFileIcon(int side);

}  // namespace modMain
