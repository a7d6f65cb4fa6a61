#include "reports/ProtocolMaster.h"

#include <QDir>

#include "model/ProgramHost.h"
#include "model/modStart.h"
#include "ui/MessageBox.h"

namespace reports {

namespace {

const QString kTitle = QStringLiteral("Мастер протокола");

QString inFolder(const WizardState& w, const QString& name)
{
    return QDir::cleanPath(w.ReportPath) + QLatin1Char('/') + name;
}

// A run cut short saves nothing: the box and the usage log say how far it came.
ReportOutcome leftOut(ReportSession& run, const QString& path, const Coverage& cut)
{
    run.end();
    LogCutShort(path, cut, false);
    const QString text = QStringLiteral("Формирование протокола прервано: в протокол ") + CoverageText(cut) +
                         QStringLiteral(". Незавершенный протокол не сохранен.");
    platform::MsgBox(text, platform::MbOkOnly | platform::MbExclamation, QStringLiteral("Протокол"));
    return {ReportOutcome::Kind::Stopped, QString(), text};
}

}  // namespace

void WriteMasterHeadings(CellSink& sink, const WizardState& w, const modMain::GlobalState& g)
{
    int32_t row = 2;
    const QStringList channels = ChannelList(w);
    for (int32_t j = 0; j < channels.size(); ++j) {
        const int32_t n = CaptionChannel(channels[j]);
        // Written where this channel's rows begin; a channel without rows leaves it to the next.
        if (modMain::IsChannelNumber(n)) sink.value({row, 1}, ChannelText(g, n));
        for (const QString& p : ChannelParameters(w, j)) sink.value({row++, 2}, p);
    }
}

ReportOutcome RunMasterProtocol(ReportSession& run, WizardState& w, const ProtocolPlace& place)
{
    modMain::GlobalState& g = run.ctx().g;
    const QStringList files = FileList(w);
    const QStringList channels = ChannelList(w);
    run.showWait(static_cast<int>(files.size() * channels.size()));
    WorkbookSink sheet;
    WriteMasterHeadings(sheet, w, g);
    for (int32_t i = 0; i < files.size(); ++i) {
        const int32_t column = i + 3;
        const bool loaded = run.open(inFolder(w, files[i]));
        WriteFileHeading(sheet, column, files[i], loaded, g.ModeText);
        int32_t row = 2;
        for (int32_t j = 0; j < channels.size(); ++j) {
            const QStringList parameters = ChannelParameters(w, j);
            const int32_t n = CaptionChannel(channels[j]);
            // The channel of this file counts only when it is switched on and its caption (number,
            // type, place, direction) is the one chosen.
            if (loaded && modMain::IsChannelNumber(n) && ChannelCaption(g, n) == channels[j] &&
                g.ChannelOn[modMain::ChannelSlot(n)] == 1) {
                run.computeChannel(n);
                for (const QString& p : parameters) {
                    if (const auto v = MasterValue(g, n, p)) sheet.value({row, column}, *v);
                    ++row;
                }
            } else {
                row += static_cast<int32_t>(parameters.size());
            }
            if (run.cancelled()) return leftOut(run, place.path, Coverage::stoppedIn(files, i, j + 1 == channels.size()));
            run.progress(i * static_cast<int>(channels.size()) + j + 1);
        }
    }
    return SaveAndOffer(run, sheet, place);
}

ReportOutcome RunProtocolMaster(modMain::AppContext& c, WizardState& w, const std::function<void(WizardStep)>& show)
{
    // Step 2 and the run replace the data in memory.
    if (!modMain::UnsavedDataQuestion(c.g, c.events)) return ReportOutcome::stopped();
    w.DataReplaced = false;
    ReportSession run(c);
    if (RunWizard(w, show))
        if (const std::optional<ProtocolPlace> place = ProtocolPathIn(w.ReportPath, kTitle))
            return RunMasterProtocol(run, w, *place);
    run.end();
    // Step 2 read the first chosen file without the steps of an open: the open brings menus and
    // windows up to date with it.
    if (w.DataReplaced) c.host.OpenFile();
    return ReportOutcome::stopped();
}

}  // namespace reports
