/*
 * Carries what the protocol commands share: choosing the target path, the session around the
 * loads, the workbook being filled, and saving with the closing messages. A command gets a
 * ProtocolPlace first, then opens a ReportSession, which raises the ReportRun flag, shows the wait
 * window and computes channels. Cell errors are gathered in WorkbookSink and surface at save.
 * SaveAndOffer closes the session before its own closing box, and ReportSession::end may run twice
 * without harm.
 */
#include "reports/ReportRun.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>

#include <algorithm>

#include "model/CommandEvents.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/frmWait.h"
#include "model/modLogFile.h"
#include "shell/DataFolder.h"
#include "ui/MessageBox.h"
#include "xlsx/OpenForUser.h"

namespace reports {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The lock file an office program keeps beside a workbook it has open.
QString lockFileOf(const QString& path)
{
    // For "/data/Report.xlsx" this is "/data/.~lock.Report.xlsx#".
    const QFileInfo f(path);
    return f.absolutePath() + QStringLiteral("/.~lock.") + f.fileName() + QLatin1Char('#');
}

}  // namespace

QString NumberedPath(const QString& path, int number)
{
    // Number 1 is the plain name, so numbering becomes visible at 2: "Report.xlsx" turns into
    // "Report (2).xlsx". The complete base name keeps inner dots: "a.b.xlsx" gives "a.b (2).xlsx".
    if (number == 1) return path;
    const QFileInfo f(path);
    const QString suffix = f.suffix();
    return f.path() + QLatin1Char('/') + f.completeBaseName() + QStringLiteral(" (%1)").arg(number) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

platform::files::NameRow ProtocolPlace::names() const
{
    // The row starts at the number already chosen: with number 2, n = 1 gives "Report (2).xlsx"
    // and n = 2 gives "Report (3).xlsx". The captures are copies, so the function stays valid
    // after the place is gone.
    return [row = row.isEmpty() ? path : row, first = number](int n) {
        return NumberedPath(row, first + n - 1);
    };
}

QStringList DataFilesOf(const QString& folder)
{
    // Gives bare file names without subfolders, so callers must put the folder in front. The fixed
    // order decides which file gets which column.
    return QDir(folder).entryList({QStringLiteral("*.qdl")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
}

// ---- A run cut short -----------------------------------------------------------------------

Coverage Coverage::stoppedIn(const QStringList& files, int f, bool fileDone)
{
    // Of 5 files stopped within index 2, two are complete and the third is named as partial. If
    // that third file was done, three are complete and the partial name stays empty, which
    // CoverageText uses to drop its second clause.
    return {static_cast<int>(files.size()), fileDone ? f + 1 : f, fileDone ? QString() : files.value(f)};
}

QString CoverageText(const Coverage& cut)
{
    QString text = QStringLiteral("вошли полностью %1 из %2 файлов данных").arg(cut.complete).arg(cut.total);
    if (!cut.partial.isEmpty()) text += QStringLiteral(", файл «%1» — не полностью").arg(cut.partial);
    return text;
}

void LogCutShort(const QString& path, const Coverage& cut, bool saved)
{
    modLogFile::WriteLog(platform::logFilePath(),
                         modLogFile::EntryReportCutShort(QDateTime::currentDateTime(), path, cut.complete, cut.total, saved));
}

// ---- ReportSession --------------------------------------------------------------------------

ReportSession::ReportSession(modMain::AppContext& c) : c_(c)
{
    // The flag goes up before the toolbar is refreshed, so a refresh that looks at it already sees
    // the run.
    c_.g.ReportRun = true;
    c_.host.RefreshToolbarMainMenu();
}

ReportSession::~ReportSession()
{
    // Covers the paths that leave a command without calling end themselves.
    end();
}

void ReportSession::end()
{
    // SaveAndOffer ends the session early and the destructor calls again. Marking it ended before
    // the work also stops a nested call from repeating the steps.
    if (ended_) return;
    ended_ = true;
    if (c_.g.WaitOpen) modMain::frmWait::Unload();
    // Lowered before both refreshes below, so they take place outside the report run.
    c_.g.ReportRun = false;
    c_.host.RefreshToolbarMainMenu();
    // Needed only when a load succeeded: memory then holds a file other than the one the windows
    // were showing.
    if (loaded_) modMain::RefreshAll(c_, 1);
}

void ReportSession::showWait(int maximum)
{
    // Set before the window is loaded, since Load is handed the state that holds this text.
    c_.g.WaitText = QStringLiteral("Подождите, идет формирование протокола.");
    modMain::frmWait* wait = modMain::frmWait::Load(c_.host.ownerWindow(), c_.g);
    // The limit is kept because progress clamps against it: a step count that outgrows the
    // estimate leaves the bar full instead of out of range.
    maximum_ = std::max(maximum, 0);
    wait->ProgressBar->setRange(0, maximum_);
    wait->ProgressBar->setValue(0);
}

bool ReportSession::cancelled()
{
    // The run occupies the window thread, so a click on cancel can reach WaitCancel only while
    // events are let through. Events must therefore come before the flag is read.
    modMain::LetEventsThrough();
    return c_.g.WaitCancel;
}

void ReportSession::progress(int value)
{
    // The wait window may be gone by now; progress is then dropped silently.
    if (modMain::frmWait* wait = modMain::frmWait::Instance())
        wait->ProgressBar->setValue(std::clamp(value, 0, maximum_));
}

bool ReportSession::open(const QString& path)
{
    // OpenFile takes no path and reads it from the state, so this must come first. After a refused
    // load the path still names the refused file.
    c_.g.PathFileData = path;
    const bool ok = c_.host.OpenFile();
    // One success is enough and a later refusal does not take it back, because the data loaded
    // earlier is still in memory.
    loaded_ = loaded_ || ok;
    return ok;
}

void ReportSession::computeChannel(int32_t channel)
{
    modMain::GlobalState& g = c_.g;
    if (!modMain::IsChannelNumber(channel)) return;
    const std::size_t s = modMain::ChannelSlot(channel);
    // The computation writes only what the channel's type has, and nothing at all over a window
    // it cannot use: no level or line of another record may stand in for this one's.
    g.ParameterMax[s].fill(0);
    g.ParameterMean[s].fill(0);
    // These two arrays have no channel index: they serve one channel at a time, so the previous
    // channel's figures would otherwise remain. The found frequencies below are kept per channel,
    // and 0 there makes CheckFrequencyLabel fall back to the set frequency.
    g.ProbeAmplitude.fill(0.0f);
    g.ProbePhase.fill(0);
    for (int j = 1; j <= modMain::ProbeFreqPerChannel; ++j) g.ProbeFreqFound[modMain::ProbeSlot(channel, j)] = 0.0f;
    modMain::AccountVolumeAndProbeFull(c_, channel);
}

// ---- WorkbookSink ---------------------------------------------------------------------------

void WorkbookSink::value(CellRef cell, const CellValue& v)
{
    QString why;
    // Only the first failure is kept, as the likeliest to explain the rest. Writing goes on, and
    // save reports the problem, so callers need not check each cell.
    if (!book_.setValue(cell, v, &why) && problem_.isEmpty()) problem_ = why;
}

void WorkbookSink::note(CellRef cell, const QString& text)
{
    QString why;
    if (!book_.setNote(cell, text, &why) && problem_.isEmpty()) problem_ = why;
}

bool WorkbookSink::save(const ProtocolPlace& place, QString* saved, QString* error)
{
    // A sheet with a failed cell is never saved, and retrying could not help, so this returns
    // before the loop and without a box.
    if (!problem_.isEmpty()) {
        if (error) *error = problem_;
        return false;
    }
    for (;;) {
        QString why;
        // With consent to replace, exactly the confirmed path is written. Otherwise the numbered
        // names are offered, and saveAsNew reports through saved which one it took.
        if (place.replace ? book_.saveAs(place.path, &why) : book_.saveAsNew(place.names(), saved, &why)) {
            if (place.replace && saved) *saved = place.path;
            return true;
        }
        if (platform::MsgBox(QStringLiteral("Протокол не сохранен: ") + why + kCrLf + kCrLf +
                                 QStringLiteral("Повторить сохранение?"),
                             platform::MbRetryCancel | platform::MbCritical, QStringLiteral("Протокол")) !=
            platform::MrRetry) {
            if (error) *error = QStringLiteral("Протокол не сохранен: ") + why;
            return false;
        }
    }
}

// ---- Before and after ----------------------------------------------------------------------

void OpenForUser(const QString& path, const QString& title)
{
    // The title is captured by copy, so the callback does not depend on the caller's string if it
    // is invoked later.
    const auto tell = [title](const QString& why) {
        platform::MsgBox(why, platform::MbOkOnly | platform::MbExclamation, title);
    };
    QString why;
    if (!platform::xlsx::openForUser(path, &why, tell)) tell(why);
}

std::optional<ProtocolPlace> ConfirmReplace(const QString& path, const QString& title)
{
    // The lock is looked for again after each Retry, so closing the other program is enough to go
    // on. While the lock file remains, Cancel is the only way out.
    while (QFileInfo::exists(lockFileOf(path))) {
        if (platform::MsgBox(QStringLiteral("Файл протокола открыт в другой программе:") + kCrLf + path + kCrLf + kCrLf +
                                 QStringLiteral("Закройте его и повторите."),
                             platform::MbRetryCancel | platform::MbExclamation, title) != platform::MrRetry)
            return std::nullopt;
    }
    ProtocolPlace place;
    place.path = path;
    if (!QFileInfo::exists(path)) return place;
    if (platform::MsgBox(QStringLiteral("Файл протокола уже существует:") + kCrLf + path + kCrLf + kCrLf +
                             QStringLiteral("Заменить его?"),
                         platform::MbYesNo | platform::MbExclamation, title) != platform::MrYes)
        return std::nullopt;
    // Set after an explicit Yes and nowhere else here; it is what lets save overwrite the file.
    place.replace = true;
    return place;
}

std::optional<ProtocolPlace> ProtocolPathIn(const QString& folder, const QString& title)
{
    const QString first = QDir::cleanPath(folder) + u'/' + ProtocolFileName;
    // A folder of the same name cannot be replaced by a file, so the first number not held by a
    // folder is taken: with "Report.xlsx" and "Report (2).xlsx" both folders, it is 3.
    int number = 1;
    while (QFileInfo(NumberedPath(first, number)).isDir()) ++number;
    const QString path = NumberedPath(first, number);
    if (number > 1)
        platform::MsgBox(QStringLiteral("Имя файла протокола занято папкой:") + kCrLf + first + kCrLf + kCrLf +
                             QStringLiteral("Протокол будет сохранен в файле:") + kCrLf + path,
                         platform::MbOkOnly | platform::MbInformation, title);
    std::optional<ProtocolPlace> place = ConfirmReplace(path, title);
    if (place) {
        // The unnumbered name and the number go along, so that ProtocolPlace::names continues this
        // row and does not number an already numbered name.
        place->row = first;
        place->number = number;
    }
    return place;
}

ReportOutcome SaveAndOffer(ReportSession& run, WorkbookSink& sheet, const ProtocolPlace& place,
                           const std::optional<Coverage>& cut)
{
    // The first cell of a protocol is otherwise empty: whoever opens the file reads it first.
    const QString incomplete = cut ? QStringLiteral("Протокол не завершен: в него ") + CoverageText(*cut) + u'.' : QString();
    // Has to precede the save to get into the file. The cell is free, as file headings start
    // further right in row 1.
    if (cut) sheet.value({1, 1}, incomplete);
    QString path;
    QString why;
    const bool saved = sheet.save(place, &path, &why);
    // Ended after the save and before the closing box, so the wait window is gone and the windows
    // are up to date when the user is asked.
    run.end();
    if (!saved) return ReportOutcome::failed(why);
    if (cut) {
        // Logged only once the file exists, and with the path really written, which can differ
        // from place.path when a new name was taken.
        LogCutShort(path, *cut, true);
        const int answer = platform::MsgBox(QStringLiteral("Формирование протокола прервано: в протокол ") + CoverageText(*cut) +
                                                u'.' + kCrLf + kCrLf + QStringLiteral("Файл незавершенного протокола: ") +
                                                path + kCrLf + kCrLf + QStringLiteral("Открыть данный файл?"),
                                            platform::MbOkCancel | platform::MbExclamation, QStringLiteral("Протокол"));
        if (answer != platform::MrCancel) OpenForUser(path, QStringLiteral("Протокол"));
        // Partial keeps the path as well as the text, so a caller can tell this file from a
        // complete protocol and still find it.
        return {ReportOutcome::Kind::Partial, path, incomplete};
    }
    const int answer = platform::MsgBox(QStringLiteral("Протокол успешно сформирован!") + kCrLf + kCrLf +
                                            QStringLiteral("Файл протокола: ") + path + kCrLf + kCrLf +
                                            QStringLiteral("Открыть данный файл?"),
                                        platform::MbOkCancel | platform::MbExclamation, QStringLiteral("Протокол"));
    if (answer != platform::MrCancel) OpenForUser(path, QStringLiteral("Протокол"));
    return ReportOutcome::written(path);
}

}  // namespace reports
