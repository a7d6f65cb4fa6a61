// The hand-over of a file from a second copy of the program: the second copy writes the path
// into the settings key Config\PathFileToOpen and waits; the running copy looks at the key once a
// second (the main window's TimerFileOpen), takes it and opens the file, and the second copy
// ends. Once the running copy's end is under way its timer takes nothing: the second copy then
// runs on in its place when it has ended (setup/StartRules.h).
#pragma once

#include <functional>

#include "model/AppContext.h"

namespace files {

class FileHandOver {
public:
    // busy: whether something else makes this a bad moment to open a file (a report running, a
    // modal dialog open); the measurement, the wait window and the warning bubble are checked here.
    FileHandOver(modMain::AppContext& c, std::function<bool()> busy);

    // One tick. When no measurement runs or stops, nothing else is busy and neither the wait
    // window nor the warning bubble is shown: the key is read afresh from the settings file and,
    // when it names an existing file, unsaved data are asked about ("Нет" keeps them and drops
    // the file), the set-up dialogs and the file properties are closed and the file is opened.
    // In every case the key is cleared: a path handed over while the program is busy is
    // dropped, and a path of a missing file is forgotten without a word.
    void Tick();

private:
    modMain::AppContext& c_;
    std::function<bool()> busy_;
};

}  // namespace files
