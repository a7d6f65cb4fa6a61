/*
 * Builds one workbook from the data files lying beside the current one. Questions and checks come
 * first and can leave before anything is loaded. After them a ReportSession opens the files in
 * name order, and WriteChannelBlock puts each computed channel into one WorkbookSink. All results
 * pass through the one GlobalState, so a channel has to be written before the next computation or
 * load overwrites it. SaveAndOffer then saves the sheet and ends the session, also after a cancel.
 */
#include "reports/FolderProtocol.h"

#include <QDir>
#include <QFileInfo>

#include "model/modStart.h"
#include "ui/MessageBox.h"
#include "xlsx/CellValue.h"

namespace reports {

namespace {

const QString kTitle = QStringLiteral("Протокол");
const QString kCrLf = QStringLiteral("\r\n");

// Three columns per file: the files a sheet's columns hold.
constexpr int kFilesPerSheet = platform::xlsx::kMaxColumns / 3;

// Any answer but Cancel counts as consent.
bool askOkCancel(const QString& text)
{
    return platform::MsgBox(text, platform::MbOkCancel | platform::MbExclamation, kTitle) != platform::MrCancel;
}

// The outcome carries the same text as the box, so a caller that reads just the outcome still
// learns the reason.
ReportOutcome fail(const QString& text)
{
    platform::MsgBox(text, platform::MbOkOnly | platform::MbExclamation, kTitle);
    return ReportOutcome::failed(text);
}

}  // namespace

ReportOutcome RunFolderProtocol(modMain::AppContext& c)
{
    modMain::GlobalState& g = c.g;
    if (!askOkCancel(QStringLiteral(
            "Вы выбрали функцию формирования протокола. Данная функция анализирует данные всех файлов ПО "
            "\"Quandrell\" (.qdl) расположенных в определенной папке и формирует из этих данных соответствующий "
            "общий протокол. Файлы данных ПО \"Quandrell\" (.qdl) расположенные в обрабатываемой папке должны "
            "желательно иметь одинаковую конфигурацию каналов. Протокол формируется в формате Microsoft Excel "
            "(.xlsx) самой программой, установка Microsoft Excel не требуется.") +
                     kCrLf + kCrLf + QStringLiteral("Сформировать протокол?")))
        return ReportOutcome::stopped();
    if (g.PathFileData.isEmpty())
        return fail(QStringLiteral(
            "Не выбрана папка в которой размещены файлы данных ПО \"Quandrell\" (.qdl). Необходимо из главного окна "
            "программы открыть любой файл данных ПО \"Quandrell\" (.qdl), папка в которой находиться открываемый файл "
            "и будет принята как папка файлов для формирования протокола."));

    // The folder of the current file, also when that file is gone meanwhile.
    const QString folder = QDir::cleanPath(QFileInfo(g.PathFileData).absolutePath()) + QLatin1Char('/');
    if (!askOkCancel(QStringLiteral("Формирование протокола будет осуществлено по данным файлов находящихся в папке:") +
                     kCrLf + folder))
        return ReportOutcome::stopped();
    if (!QFileInfo(folder).isDir()) return fail(QStringLiteral("Папка не найдена:") + kCrLf + folder);
    QStringList files = DataFilesOf(folder);
    if (files.isEmpty())
        return fail(QStringLiteral("В папке нет файлов данных ПО \"Quandrell\" (.qdl):") + kCrLf + folder);
    // The limit is a division rounded down, so the value column of the last file, 3 ×
    // kFilesPerSheet, cannot pass kMaxColumns.
    if (files.size() > kFilesPerSheet) {
        platform::MsgBox(QStringLiteral("В папке %1 файлов данных. Лист протокола вмещает %2 из них: в протокол войдут "
                                        "первые %2.")
                             .arg(files.size())
                             .arg(kFilesPerSheet),
                         platform::MbOkOnly | platform::MbInformation, kTitle);
        files = files.mid(0, kFilesPerSheet);
    }
    // Every file replaces the data in memory.
    if (!modMain::UnsavedDataQuestion(g, c.events)) return ReportOutcome::stopped();
    // The place is settled before the first load: giving up here leaves without a session and
    // without another file in memory.
    const std::optional<ProtocolPlace> place = ProtocolPathIn(folder, kTitle);
    if (!place) return ReportOutcome::stopped();

    ReportSession run(c);
    const int32_t perFile = g.ChannelDifferential == 1 ? 16 : 32;
    run.showWait(static_cast<int>(files.size()) * perFile);
    WorkbookSink sheet;
    std::optional<Coverage> cut;
    // A set cut has to end this loop as well, because the break below leaves just the channel
    // loop.
    for (int f = 0; f < files.size() && !cut; ++f) {
        const bool loaded = run.open(folder + files[f]);
        // f = 0 takes columns 1 to 3, f = 1 takes 4 to 6. A refused file keeps its three columns,
        // with only the heading in them.
        const int32_t placeColumn = 3 * f + 1;
        WriteFileHeading(sheet, placeColumn + 2, files[f], loaded, g.ModeText);
        // Row 1 belongs to the heading. The row moves on by written blocks alone, so files with
        // different channels switched on do not line up row by row.
        int32_t row = 2;
        for (int32_t channel = 1; channel <= modMain::ChannelsPerFrame; ++channel) {
            // A refused file leaves the data of the file before it in memory: nothing of them is
            // written under this file's name.
            if (loaded && g.ChannelOn[modMain::ChannelSlot(channel)] != 0) {
                run.computeChannel(channel);
                row += WriteChannelBlock(sheet, g, channel, row, placeColumn);
            }
            // Asked for switched-off channels too, since this call is also what lets window events
            // through during the loop.
            if (run.cancelled()) {
                // What is written so far is saved, marked incomplete.
                cut = Coverage::stoppedIn(files, f, channel == modMain::ChannelsPerFrame);
                break;
            }
            run.progress(f * (g.ChannelDifferential == 1 ? 16 : 32) + channel);
        }
    }

    return SaveAndOffer(run, sheet, *place, cut);
}

}  // namespace reports
