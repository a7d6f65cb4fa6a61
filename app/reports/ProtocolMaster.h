// The protocol master ("Мастер протокола"): the report wizard, then the files, channels and
// parameters chosen there, in the chosen order, one column per file, saved as Report.xlsx in the
// chosen folder.
#pragma once

#include <functional>

#include "model/AppContext.h"
#include "reports/ReportRun.h"
#include "reports/ReportWizard.h"

namespace reports {

// The headings of the protocol master's sheet: column 2 holds each chosen parameter's name,
// column 1 the channel text in the row of its channel's first parameter (a channel without
// parameters hands its row over to the next channel's text). Channel texts come from the
// configuration in memory.
void WriteMasterHeadings(CellSink& sink, const WizardState& w, const modMain::GlobalState& g);

// The whole command: the wizard through show (which shows the dialog of a step modally), then the
// run. After a wizard that was given up once step 2 had read a file into memory, that file is
// opened as any file is, so that the windows show what memory holds.
ReportOutcome RunProtocolMaster(modMain::AppContext& c, WizardState& w,
                                const std::function<void(WizardStep)>& show);

// The run over the wizard's choices (from "OK" of the last step on), with the report flag set;
// the protocol saved at the place. Cut short, it saves nothing and says how far it came.
ReportOutcome RunMasterProtocol(ReportSession& run, WizardState& w, const ProtocolPlace& place);

}  // namespace reports
