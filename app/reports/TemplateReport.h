// The report by template ("По шаблону"): every data file of the folder of the current data file,
// loaded in turn; for each switched-on channel with keys (TemplateKeys.h) the cell of the
// template's active sheet whose note holds a key receives its value. Later files and higher
// channel numbers overwrite earlier ones; keys of other modes, places or channels are left as
// they are. The filled workbook is saved as a new file beside the data files and offered for
// opening; the template itself is never changed.
#pragma once

#include <QString>
#include <functional>

#include "model/AppContext.h"
#include "reports/ReportRun.h"

class QWidget;

namespace reports {

// The names the filled template may take, in turn: "<template name> - <data folder name>" with
// the template's extension (.xlsx, or .xlsm for a workbook with macros) in the data folder for
// number 1, then numbered " (2)", " (3)", ...; the report takes the first that no file, folder or
// link has when it is saved. The folder's name in it is shortened (between characters) where the
// whole name would pass the longest file name (255 bytes) or its path the longest path.
QString FilledTemplatePath(const QString& templatePath, const QString& dataFolder, int number);

// Asks for the template, starting in the given folder; empty when the user cancelled.
using TemplateChooser = std::function<QString(const QString& startFolder)>;

// The open dialog of the command ("Открыть шаблон").
QString ShowTemplateDialog(QWidget* parent, const QString& startFolder);

// The whole command, its questions and messages included. A failure names its reason in
// "Отчет не сформирован: ..." and keeps the cells already written in the saved file. A run cut
// short ("Отмена", an end of the program) saves nothing and says how far it came, in the box and
// in the usage log; a run that finds no key (a folder without data files, notes the active sheet
// does not hold) saves nothing and says so.
ReportOutcome RunReportByTemplate(modMain::AppContext& c, const TemplateChooser& choose);

}  // namespace reports
