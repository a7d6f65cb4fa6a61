#include "reports/TemplateReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <memory>

#include "model/AnalysisLibrary.h"
#include "model/modStart.h"
#include "reports/ProtocolCells.h"
#include "reports/TemplateKeys.h"
#include "text/Numbers.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"
#include "xlsx/TemplateWorkbook.h"

namespace reports {

namespace {

const QString kTitle = QStringLiteral("Отчет");
const QString kCrLf = QStringLiteral("\r\n");
const QString kNotFormed = QStringLiteral("Отчет не сформирован: ");

ReportOutcome fail(const QString& text)
{
    platform::MsgBox(text, platform::MbOkOnly | platform::MbExclamation, kTitle);
    return ReportOutcome::failed(text);
}

// A level in millivolts as codes on the widest range, halves to even.
int32_t levelCodes(int32_t millivolts)
{
    return vb::clngOr(millivolts / modMain::MillivoltPerCode, 0);
}

// Computes what channel n's keys read; false when the channel gets no values from this file (a
// current meter whose count failed).
bool computeChannel(ReportSession& run, int32_t channel)
{
    modMain::GlobalState& g = run.ctx().g;
    const std::size_t s = modMain::ChannelSlot(channel);
    if (g.ChannelType[s] != channeltype::CurrentMeter) {
        run.computeChannel(channel);
        return true;
    }
    if (g.ChannelView[s] != 1) return true;  // not counted; it has no keys (TemplateKeys.h)
    // A count that leaves the entries alone (no usable window) must not show another file's.
    g.VertuschkaImpulse[s] = 0;
    g.VertuschkaFreq[s] = 0.0f;
    g.VertuschkaFlow[s] = 0.0f;
    return run.ctx().lib.Vertuschka(g, levelCodes(g.ImpulseOn), levelCodes(g.ImpulseOff)) == 0;
}

// The fill of the template over the folder's files: counts the cells written and keeps the first
// reason that stops it.
struct Fill {
    platform::xlsx::TemplateWorkbook& book;
    int written = 0;
    QString problem;

    bool keys(const std::vector<TemplateKey>& keys)
    {
        for (const TemplateKey& k : keys) {
            const auto cell = book.find(k.key);
            if (!cell) continue;
            QString why;
            if (!book.setValue(*cell, k.value, &why)) {
                problem = QStringLiteral("ячейка для ключа \"%1\" не заполнена: %2").arg(k.key, why);
                return false;
            }
            ++written;
        }
        return true;
    }
};

qsizetype bytesOf(const QString& text)
{
    return QFile::encodeName(text).size();
}

// The start of text that takes at most `bytes` bytes in file names, cut between characters.
QString startWithin(const QString& text, qsizetype bytes)
{
    const QByteArray encoded = QFile::encodeName(text);
    if (encoded.size() <= bytes) return text;
    if (bytes <= 0) return QString();
    qsizetype cut = bytes;
    while (cut > 0 && (static_cast<unsigned char>(encoded[cut]) & 0xC0) == 0x80) --cut;
    return QFile::decodeName(encoded.left(cut));
}

// "<template> - <folder><tail>" in a name the file system takes: within the longest name, and
// with the folder's path within the longest path. The folder's name is shortened first (to
// nothing, and its " - " with it, when the template's name alone takes the room), then the
// template's. Where not even one letter of the template's name fits, the whole name is kept: the
// save then says why it failed.
QString fittingName(const QString& folder, const QString& templateName, const QString& folderName,
                    const QString& tail)
{
    const qsizetype room =
        std::min<qsizetype>(NAME_MAX, PATH_MAX - 1 - bytesOf(folder) - 1) - bytesOf(tail);
    const QString separator = QStringLiteral(" - ");
    const QString whole = templateName + (folderName.isEmpty() ? QString() : separator + folderName);
    if (bytesOf(whole) <= room) return whole + tail;
    if (!folderName.isEmpty()) {
        const QString part =
            startWithin(folderName, room - bytesOf(templateName) - bytesOf(separator)).trimmed();
        if (!part.isEmpty()) return templateName + separator + part + tail;
    }
    const QString part = startWithin(templateName, room).trimmed();
    return (part.isEmpty() ? whole : part) + tail;
}

}  // namespace

QString FilledTemplatePath(const QString& templatePath, const QString& dataFolder, int number)
{
    const QFileInfo t(templatePath);
    const QString extension =
        t.suffix().compare(QStringLiteral("xlsm"), Qt::CaseInsensitive) == 0 ? QStringLiteral(".xlsm")
                                                                              : QStringLiteral(".xlsx");
    const QString folder = QDir::cleanPath(dataFolder);
    const QString folderName = QFileInfo(folder).fileName();
    const QString numbered = number == 1 ? QString() : QStringLiteral(" (%1)").arg(number);
    return folder + QLatin1Char('/') + fittingName(folder, t.completeBaseName(), folderName, numbered + extension);
}

QString ShowTemplateDialog(QWidget* parent, const QString& startFolder)
{
    return platform::openFileName(parent, QStringLiteral("Открыть шаблон"), startFolder,
                                  QStringLiteral("Шаблон протокола (*.xlsx *.xlsm);;Все файлы (*)"));
}

ReportOutcome RunReportByTemplate(modMain::AppContext& c, const TemplateChooser& choose)
{
    modMain::GlobalState& g = c.g;
    if (g.PathFileData.isEmpty()) {
        const QString text = QStringLiteral("Выберите путь расположения файлов данных, для составления протокола.");
        platform::MsgBox(text, platform::MbOkOnly | platform::MbExclamation, QStringLiteral("Протокол"));
        return ReportOutcome::failed(text);
    }
    // The folder of the current file, also when that file is gone meanwhile.
    const QString folder = QDir::cleanPath(QFileInfo(g.PathFileData).absolutePath()) + QLatin1Char('/');
    if (!QFileInfo(folder).isDir()) return fail(kNotFormed + QStringLiteral("папка не найдена:") + kCrLf + folder);

    modMain::ControlInitDir(g);
    const QFileInfo start(g.InitDirOpen);
    const QString templatePath = choose(start.isFile() ? start.absolutePath() : g.InitDirOpen);
    if (templatePath.isEmpty()) return ReportOutcome::stopped();

    // The whole template is read and checked before anything in memory is replaced.
    QString why;
    const std::unique_ptr<platform::xlsx::TemplateWorkbook> book =
        platform::xlsx::TemplateWorkbook::open(templatePath, &why);
    if (!book) return fail(kNotFormed + why);
    const QStringList files = DataFilesOf(folder);
    if (files.isEmpty())
        return fail(kNotFormed + QStringLiteral("в папке нет файлов данных ПО \"Quandrell\" (.qdl):") + kCrLf + folder);
    if (!modMain::UnsavedDataQuestion(g, c.events)) return ReportOutcome::stopped();

    ReportSession run(c);
    const int32_t perFile = modMain::ChannelLimit(g);
    run.showWait(static_cast<int>(files.size()) * perFile);
    Fill fill{*book, 0, QString()};
    std::optional<Coverage> cut;
    for (int f = 0; f < files.size() && !cut && fill.problem.isEmpty(); ++f) {
        // A file the readers refused leaves the data of the file before it in memory: none of
        // it is written under this file's mode.
        const bool loaded = run.open(folder + files[f]);
        for (int32_t channel = 1; channel <= modMain::ChannelsPerFrame; ++channel) {
            if (loaded && HasTemplateKeys(g, channel) && computeChannel(run, channel) &&
                !fill.keys(ChannelTemplateKeys(g, channel)))
                break;
            if (run.cancelled()) {
                cut = Coverage::stoppedIn(files, f, channel == modMain::ChannelsPerFrame);
                break;
            }
            run.progress(f * modMain::ChannelLimit(g) + channel);
        }
    }

    // Cut short: the cells of a later file, or of a later channel, would overwrite those written,
    // so what is filled so far is no report of the folder. It is left out, and the box and the
    // usage log say how far the run came.
    if (cut) {
        run.end();
        LogCutShort(FilledTemplatePath(templatePath, folder, 1), *cut, false);
        const QString text = kNotFormed + QStringLiteral("формирование прервано; в отчет ") + CoverageText(*cut) +
                             QStringLiteral(". Незавершенный отчет не сохранен.");
        platform::MsgBox(text, platform::MbOkOnly | platform::MbExclamation, kTitle);
        return {ReportOutcome::Kind::Stopped, QString(), text};
    }
    // A failure keeps the cells already written: they are saved when there are any.
    const bool failed = !fill.problem.isEmpty();
    if (!failed && fill.written == 0) {
        run.end();
        return fail(kNotFormed + QStringLiteral("ни один ключ не найден в примечаниях активного листа шаблона «%1»; "
                                                "ни одна ячейка не заполнена.")
                                     .arg(QFileInfo(templatePath).fileName()));
    }
    // The name is taken as the file is saved: a file that another run put there meanwhile is
    // kept, and this one takes the next number.
    const platform::files::NameRow names = [&](int number) { return FilledTemplatePath(templatePath, folder, number); };
    QString path;
    QString saveError;
    const bool saved = (!failed || fill.written > 0) && book->saveAsNew(names, &path, &saveError);
    run.end();
    if (failed) {
        QString text = kNotFormed + fill.problem;
        if (saved) text += kCrLf + kCrLf + QStringLiteral("Заполненные ячейки сохранены в файле: ") + path;
        return fail(text);
    }
    if (!saved) return fail(kNotFormed + saveError);
    const int answer = platform::MsgBox(QStringLiteral("Отчет сформирован!") + kCrLf + kCrLf +
                                            QStringLiteral("Файл отчета: ") + path + kCrLf + kCrLf +
                                            QStringLiteral("Открыть данный файл?"),
                                        platform::MbOkCancel | platform::MbInformation, kTitle);
    if (answer != platform::MrCancel) OpenForUser(path, kTitle);
    return ReportOutcome::written(path);
}

}  // namespace reports
