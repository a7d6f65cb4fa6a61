/*
 * Holds the choices of a report run in fixed arrays with separate counts, hands them out as lists
 * and steers the user through the steps that fill them. Channels travel between the steps as
 * caption text, from which the number is read back by position, so caption format and reader must
 * change together. Parameters belong to a position in the channel list, not to a channel number.
 * The navigation learns how a step was left only from two flags in the shared state.
 */
#include "reports/ReportWizard.h"

#include <algorithm>

#include "ui/MessageBox.h"

namespace reports {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// The clamp keeps a count outside 0..N from reading past the array: -1 gives an empty list, 200 on
// an array of 101 gives 101 entries.
template <std::size_t N>
QStringList entries(const std::array<QString, N>& list, int32_t n)
{
    QStringList out;
    for (int32_t i = 0; i < std::clamp<int32_t>(n, 0, static_cast<int32_t>(N)); ++i)
        out << list[static_cast<std::size_t>(i)];
    return out;
}

// Entries past the returned count keep their old text. After five names, storing two leaves three
// stale ones at 2 to 4, so the caller must save the count with the array.
template <std::size_t N>
int32_t store(std::array<QString, N>& list, const QStringList& names)
{
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(names.size()), static_cast<int32_t>(N));
    for (int32_t i = 0; i < n; ++i) list[static_cast<std::size_t>(i)] = names[i];
    return n;
}

}  // namespace

QString TypePrefix(int32_t type)
{
    switch (type) {
        case 0: return QStringLiteral("Биение - ");
        case 1: return QStringLiteral("Виброперемещение - ");
        case 2: return QStringLiteral("Тензо - ");
        case 3: return QStringLiteral("Отметчик - ");
        case 4: return QStringLiteral("Виток - ");
        case 14: return QStringLiteral("Виброскорость - ");
        case 15: return QStringLiteral("Виброускорение - ");
        default: return QString();
    }
}

// The number is checked before it becomes an array index. It is padded to two digits, which
// CaptionChannel relies on.
QString ChannelCaption(const modMain::GlobalState& g, int32_t channel)
{
    if (!modMain::IsChannelNumber(channel)) return QString();
    const std::size_t s = modMain::ChannelSlot(channel);
    return QStringLiteral("Канал №") + QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0')) +
           QStringLiteral(": ") + TypePrefix(g.ChannelType[s]) + g.ChannelPlace[s] + QStringLiteral(" - ") +
           g.ChannelDirection[s];
}

// "Канал №" takes indexes 0 to 6, so the two digits stand at 7 and 8: "Канал №07: ..." gives 7.
// Text that is too short or has no number there gives 0.
int32_t CaptionChannel(const QString& caption)
{
    bool ok = false;
    const int32_t n = caption.mid(7, 2).toInt(&ok);
    return ok ? n : 0;
}

QStringList OfferedParameters(int32_t type)
{
    switch (type) {
        case 0:
            return {QStringLiteral("0-20 Гц"), QStringLiteral("1 гармоника (Амплитуда)"),
                    QStringLiteral("1 гармоника (Фаза)"), QStringLiteral("Смещение")};
        // Displacement, velocity and acceleration share one list of eight names, which fits the
        // ten that a channel's entry can hold.
        case 1:
        case 14:
        case 15:
            return {QStringLiteral("ОУ (макс.)"),        QStringLiteral("ОУ (сред.)"),
                    QStringLiteral("0-1 Гц (макс.)"),    QStringLiteral("0-1 Гц (сред.)"),
                    QStringLiteral("1-30 Гц (макс.)"),   QStringLiteral("1-30 Гц (сред.)"),
                    QStringLiteral("30-200 Гц (макс.)"), QStringLiteral("30-200 Гц (сред.)")};
        case 3:
            return {QStringLiteral("Частота вращения"), QStringLiteral("Количество оборотов")};
        default:
            return {};
    }
}

QStringList FileList(const WizardState& w)
{
    return entries(w.ReportFiles, w.ReportFilesN);
}

QStringList ChannelList(const WizardState& w)
{
    return entries(w.ReportChannels, w.ReportChannelsN);
}

void SetFileList(WizardState& w, const QStringList& names)
{
    w.ReportFilesN = store(w.ReportFiles, names);
}

void SetChannelList(WizardState& w, const QStringList& captions)
{
    w.ReportChannelsN = store(w.ReportChannels, captions);
}

QStringList SwitchedOnCaptions(const modMain::GlobalState& g)
{
    QStringList out;
    for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
        if (g.ChannelOn[modMain::ChannelSlot(n)] != 0) out << ChannelCaption(g, n);
    return out;
}

QStringList ChannelParameters(const WizardState& w, int32_t position)
{
    QStringList out;
    if (position < 0 || position >= ReportChannelsMax) return out;
    // The outer index is the parameter and the inner one the channel position, so this walks down
    // one column. An empty name hides whatever follows it.
    for (const auto& entry : w.ReportParameters) {
        const QString& name = entry[static_cast<std::size_t>(position)];
        if (name.isEmpty()) break;
        out << name;
    }
    return out;
}

void SetChannelParameters(WizardState& w, int32_t position, const QStringList& names)
{
    if (position < 0 || position >= ReportChannelsMax) return;
    const auto p = static_cast<std::size_t>(position);
    // The last entry stays free for the end mark.
    const int32_t n = std::min<int32_t>(static_cast<int32_t>(names.size()), ReportParametersMax - 1);
    // All eleven entries are written, not just the used ones, so a shorter choice leaves nothing
    // of a longer earlier one. Three names blank entries 3 to 10; twelve names fill 0 to 9 and
    // blank entry 10.
    for (int32_t k = 0; k < ReportParametersMax; ++k)
        w.ReportParameters[static_cast<std::size_t>(k)][p] = k < n ? names[k] : QString();
}

bool AcceptFolderFiles(WizardState& w, const QString& folder, const QStringList& names)
{
    const QString title = QStringLiteral("Мастер протокола");
    if (names.isEmpty()) {
        platform::MsgBox(QStringLiteral("Отсутствуют файлы для формирования протокола!"),
                         platform::MbOkOnly | platform::MbExclamation, title);
        return false;
    }
    // Too many files do not stop the step: with 120 names the user is told that the first 101 go
    // in, and SetFileList makes the cut.
    if (names.size() > ReportFilesMax)
        platform::MsgBox(QStringLiteral("В папке %1 файлов данных. В протокол войдут первые %2 из них.")
                             .arg(names.size())
                             .arg(ReportFilesMax),
                         platform::MbOkOnly | platform::MbInformation, title);
    SetFileList(w, names);
    w.ReportPath = folder;
    return true;
}

QString SummaryText(const WizardState& w)
{
    QString t = QStringLiteral("Обрабатываемые файлы:") + kCrLf;
    for (const QString& f : FileList(w)) t += f + kCrLf;
    t += kCrLf + QStringLiteral("Обрабатываемые каналы:") + kCrLf;
    const QStringList channels = ChannelList(w);
    for (const QString& c : channels) t += c + kCrLf;
    t += kCrLf + QStringLiteral("Обрабатываемые параметры:") + kCrLf;
    // The index in the channel list is also the position of its parameters, so both must be walked
    // in the same order.
    for (int32_t i = 0; i < channels.size(); ++i) {
        t += channels[i] + kCrLf;
        for (const QString& p : ChannelParameters(w, i)) t += p + QLatin1Char('\t');
        t += kCrLf + kCrLf;
    }
    return t + kCrLf;
}

// ---- OrderedList ----------------------------------------------------------------------------

OrderedList::OrderedList(QStringList items, bool emptyAllowed)
    : items_(std::move(items)), selected_(items_.isEmpty() ? -1 : 0), emptyAllowed_(emptyAllowed)
{
}

// An index outside the list clears the selection, after which moving and removing do nothing.
void OrderedList::select(int index)
{
    selected_ = index >= 0 && index < items_.size() ? index : -1;
}

void OrderedList::up()
{
    if (!canUp()) return;
    // The swap needs the old index, so the selection moves only afterwards.
    items_.swapItemsAt(selected_, selected_ - 1);
    --selected_;
}

void OrderedList::down()
{
    if (!canDown()) return;
    items_.swapItemsAt(selected_, selected_ + 1);
    ++selected_;
}

void OrderedList::remove()
{
    if (!canRemove()) return;
    items_.removeAt(selected_);
    // Removing index 2 of three entries leaves size 2 and selects 1. Removing the only entry gives
    // -1, which means no selection.
    selected_ = std::min<int>(selected_, static_cast<int>(items_.size()) - 1);
}

// ---- Navigation -----------------------------------------------------------------------------

bool RunWizard(WizardState& w, const std::function<void(WizardStep)>& show)
{
    // Shows one step; false when it was cancelled.
    auto step = [&](WizardStep s) {
        // Both flags are cleared first, so a dialog closed without setting any counts as
        // cancelled. Going back must set ReportNext as well, since ReportBack alone would also end
        // the wizard.
        w.ReportNext = false;
        w.ReportBack = false;
        show(s);
        return w.ReportNext;
    };
    // A new run starts step 1 at the working folder; coming back to it keeps the folder chosen.
    w.ReportPath.clear();
    WizardStep at = WizardStep::Files;
    int32_t channel = 1;  // the channel of step 4, 1-based
    for (;;) {
        switch (at) {
            case WizardStep::Files:
                if (!step(at)) return false;
                at = WizardStep::SelectFiles;
                break;
            case WizardStep::SelectFiles:
                if (!step(at)) return false;
                at = w.ReportBack ? WizardStep::Files : WizardStep::SelectChannels;
                break;
            case WizardStep::SelectChannels:
                if (!step(at)) return false;
                at = w.ReportBack ? WizardStep::SelectFiles : WizardStep::SelectParameters;
                // Every way out of this step restarts the parameter steps at the first channel, as
                // the channel list may have changed.
                channel = 1;
                break;
            case WizardStep::SelectParameters: {
                // The count as it stands when the channels' steps begin.
                const int32_t channels = w.ReportChannelsN;
                // Past the last channel comes the summary. With no channels there is nothing to
                // show here, and ReportBack, still set from the step just left, gives the
                // direction: forward from the channel list leads to the summary, back from the
                // summary to the channel list.
                if (channel > channels) {
                    at = channels > 0 || !w.ReportBack ? WizardStep::Summary : WizardStep::SelectChannels;
                    break;
                }
                w.ReportChannelIndex = channel;
                if (!step(at)) return false;
                // With three channels, "< Назад" on channel 2 shows channel 1 again, and on
                // channel 1 returns to the channel list; going on from channel 3 makes this 4,
                // which ends the step above.
                if (!w.ReportBack) ++channel;
                else if (channel == 1) at = WizardStep::SelectChannels;
                else --channel;
                break;
            }
            case WizardStep::Summary:
                if (!step(at)) return false;
                if (!w.ReportBack) return true;
                // Going back from the summary starts again at the first channel, not at the last
                // one shown.
                at = WizardStep::SelectParameters;
                channel = 1;
                break;
        }
    }
}

}  // namespace reports
