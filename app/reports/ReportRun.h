// The frame that every report runs in: the report flag for the whole run (the commands of the
// main window locked, no handed-over file opened, no reading notices, the views left alone until
// the end), the wait window with its progress and "Отмена", the open of each data file through
// the main window's ordinary open, the computation of a channel's values, and the workbook with
// its save and the offer to open it.
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <optional>

#include "files/AtomicFile.h"
#include "model/AppContext.h"
#include "reports/ProtocolCells.h"
#include "xlsx/NewWorkbook.h"

namespace reports {

// How a report command ended.
struct ReportOutcome {
    enum class Kind {
        Written,  // the workbook was saved at `path`
        Partial,  // cut short: what it covers is saved at `path`, marked incomplete; `message` says how far
        Stopped,  // the user stopped it; nothing was written (`message`, when set, says how far it came)
        Failed,   // `message` says why; nothing was written
    };
    Kind kind = Kind::Stopped;
    QString path;
    QString message;

    static ReportOutcome written(const QString& p) { return {Kind::Written, p, QString()}; }
    static ReportOutcome stopped() { return {}; }
    static ReportOutcome failed(const QString& m) { return {Kind::Failed, QString(), m}; }
};

// The name of the protocol workbooks in their folder.
inline const QString ProtocolFileName = QStringLiteral("Report.xlsx");

// How far a run over data files came when it was cut short ("Отмена", the wait window closed, an
// end of the program asked for meanwhile).
struct Coverage {
    int total = 0;     // the files the run was to cover
    int complete = 0;  // those it covered whole
    QString partial;   // the file it stopped in, covered in part; empty when it stopped between files

    // A stop in file f (0-based) of files, after its last step (fileDone) or before it.
    static Coverage stoppedIn(const QStringList& files, int f, bool fileDone);
};

// "вошли полностью 1 из 3 файлов данных, файл «2_broken.qdl» — не полностью".
QString CoverageText(const Coverage& cut);

// The usage log's entry for a report cut short: the workbook saved incomplete, or the one that
// was left out.
void LogCutShort(const QString& path, const Coverage& cut, bool saved);

// The path with " (number)" before its extension ("Report (2).xlsx"); number 1 gives the path
// itself.
QString NumberedPath(const QString& path, int number);

// Where a protocol is saved: over the file at path, which the user agreed to replace; or as a
// new file that replaces nothing: at path, or where a file, a folder or a link has that name
// (also one put there while the protocol was made), under the first free of the next names of
// its row.
struct ProtocolPlace {
    QString path;
    bool replace = false;
    // The row path is in: path is NumberedPath(row, number), and a new file goes on with
    // NumberedPath(row, number + 1), ... An empty row is path's own (number 1).
    QString row;
    int number = 1;

    // The names a new protocol takes in turn: path, then the next ones of its row.
    platform::files::NameRow names() const;
};

// The data files of a folder as the main window's file list gives them: names matching "*.qdl"
// in any letter case, sorted by name.
QStringList DataFilesOf(const QString& folder);

// The report flag for the lifetime of the object. At its end the wait window goes, the flag is
// cleared, the main window's commands are unlocked and, when the run loaded a file, the windows
// are brought up to date on the data now in memory (once, instead of after every file).
class ReportSession {
public:
    explicit ReportSession(modMain::AppContext& c);
    ~ReportSession();
    ReportSession(const ReportSession&) = delete;
    ReportSession& operator=(const ReportSession&) = delete;

    modMain::AppContext& ctx() { return c_; }

    // The wait window with "Подождите, идет формирование протокола.", its progress from 0 to
    // maximum.
    void showWait(int maximum);
    // Lets waiting events run (the wait window's "Отмена", repainting); true when the user
    // cancelled.
    bool cancelled();
    // The progress value, kept within the range.
    void progress(int value);

    // Opens the data file at path through the main window's open; false when it was refused.
    bool open(const QString& path);
    // The channel's values from its own full spectrum: band levels, first harmonic and check
    // lines. Results of an earlier channel or file that this computation would not overwrite are
    // cleared first.
    void computeChannel(int32_t channel);

    // Ends the run now (what the destructor does).
    void end();

private:
    modMain::AppContext& c_;
    bool ended_ = false;
    bool loaded_ = false;  // a file was opened
    int maximum_ = 0;
};

// The cells of a run, gathered in a new workbook. A cell the workbook refuses keeps the first
// reason for the save.
class WorkbookSink : public CellSink {
public:
    void value(CellRef cell, const CellValue& v) override;
    void note(CellRef cell, const QString& text) override;

    // Saves at the place, the path written in *saved; a failure is shown with the offer to try
    // again (after the user closed the workbook elsewhere or freed the folder). False with the
    // reason when it was not saved.
    bool save(const ProtocolPlace& place, QString* saved, QString* error);

private:
    platform::xlsx::NewWorkbook book_;
    QString problem_;
};

// Before a run: a protocol workbook at path that is open in another program, or one that exists,
// is replaced only when the user says so. Where the protocol goes; nothing when the user did not
// agree.
std::optional<ProtocolPlace> ConfirmReplace(const QString& path, const QString& title);

// The protocol workbook of a folder: Report.xlsx there, or, where a folder has that name, the
// first of "Report (2).xlsx", "Report (3).xlsx", ... that is no folder, of which the user is told;
// then the questions of ConfirmReplace. Where the protocol goes, a new file going on in the row
// of Report.xlsx; nothing when the user did not go on.
std::optional<ProtocolPlace> ProtocolPathIn(const QString& folder, const QString& title);

// Opens a finished workbook in the program the desktop has for it; when there is none, or it
// cannot be started (also when the desktop's opener finds that out after the request), says so
// in a box with the title, naming the file.
void OpenForUser(const QString& path, const QString& title);

// The end of a run: saves the sheet at the place, ends the run and, once saved, shows the path
// written with the offer to open the workbook in its program. A run cut short says so in cell A1
// of the sheet, in the box (which never calls it a success) and in the usage log.
ReportOutcome SaveAndOffer(ReportSession& run, WorkbookSink& sheet, const ProtocolPlace& place,
                           const std::optional<Coverage>& cut = std::nullopt);

}  // namespace reports
