// The hand-over of a file from a second copy of the program: the second copy writes the path
// into the settings key Config\PathFileToOpen and waits; the running copy looks at the key once a
// second (the main window's TimerFileOpen), takes it and opens the file (or keeps it until a box
// has been answered), and the second copy ends. Once the running copy's end is under way its
// timer takes nothing: the second copy then runs on in its place when it has ended
// (setup/StartRules.h).
#pragma once

#include <QStringList>

#include <functional>

#include "model/AppContext.h"

namespace files {

class FileHandOver {
public:
    // busy: whether something else makes a hand-over one to drop (a report running); the
    // measurement, the wait window and the warning bubble are checked here. held: whether a
    // box or a modal dialog waits for an answer: a file handed over then is taken and kept,
    // and opened once it has been answered.
    FileHandOver(modMain::AppContext& c, std::function<bool()> busy, std::function<bool()> held);

    // One tick. The key is read afresh from the settings file and cleared: the running copy has
    // taken what it names, and the copy that handed it over ends.
    // - While a measurement runs or stops, something else is busy, or the wait window or the
    //   warning bubble is shown, it is dropped, with those kept before.
    // - While a box waits for an answer, it is kept (once, when the same file comes again).
    // - Otherwise the first file kept, else the one just taken, is opened when it exists (a
    //   missing file is forgotten without a word): unsaved data are asked about ("Нет" keeps
    //   them and drops the file), the set-up dialogs and the file properties are closed and the
    //   file is opened. One file a tick; the rest are kept for the next.
    void Tick();

private:
    modMain::AppContext& c_;
    std::function<bool()> busy_;
    std::function<bool()> held_;
    QStringList kept_;  // taken while a box waited for an answer, the oldest first
};

}  // namespace files
