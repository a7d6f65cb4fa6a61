// The protocol of a folder ("Протокол"): every data file of the folder of the current data file,
// loaded in turn, three columns per file (place, label, value), a block of rows per switched-on
// channel by its type, saved as Report.xlsx in that folder.
#pragma once

#include "model/AppContext.h"
#include "reports/ReportRun.h"

namespace reports {

// The whole command, its questions and messages included (the menu item runs it; tools read the
// outcome).
ReportOutcome RunFolderProtocol(modMain::AppContext& c);

}  // namespace reports
