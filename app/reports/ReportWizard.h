// The report wizard's state and the rules of its five steps, free of widgets: the channel
// captions, the parameters offered by channel type, the ordered lists that the user arranges
// and prunes, the summary and the navigation between the steps. The dialogs (frmReportWizard.h)
// show what these give and write the user's choices back through them; the protocol master
// (ProtocolMaster.h) reads the state when the user presses "OK" in the last step.
#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

#include "model/GlobalState.h"

namespace reports {

constexpr int32_t ReportFilesMax = 101;      // data files of one protocol
constexpr int32_t ReportChannelsMax = 32;    // channels
constexpr int32_t ReportParametersMax = 11;  // parameter entries of a channel, the end mark included

// The wizard's state: filled step by step, read by the protocol master. It lives between the
// dialogs and between two runs of the wizard (a new run refills it from step 1).
struct WizardState {
    bool ReportNext = false;  // the step was left by "Далее >", "< Назад" or "OK"
    bool ReportBack = false;  // the step was left by "< Назад"
    QString ReportPath;       // the folder chosen in step 1
    std::array<QString, ReportFilesMax> ReportFiles{};  // file names without folder, in report order
    int32_t ReportFilesN = 0;
    std::array<QString, ReportChannelsMax> ReportChannels{};  // channel captions, in report order
    int32_t ReportChannelsN = 0;
    int32_t ReportChannelIndex = 0;  // 1-based position in ReportChannels of the channel of step 4
    // [k][i]: the k-th parameter chosen for the channel at position i of ReportChannels; an empty
    // text ends a channel's list.
    std::array<std::array<QString, ReportChannelsMax>, ReportParametersMax> ReportParameters{};
    // Step 2 read the first file into memory (the data the program showed before are replaced).
    bool DataReplaced = false;
};

// The type prefix of a channel caption ("Биение - " for runout ...), empty for the types
// without one.
QString TypePrefix(int32_t type);

// "Канал №07: Виброперемещение - <place> - <direction>" of channel n (1..32) in the
// configuration in memory.
QString ChannelCaption(const modMain::GlobalState& g, int32_t channel);

// The channel number a caption names (its 8th and 9th characters); 0 when they are no number.
int32_t CaptionChannel(const QString& caption);

// The parameter names offered for a channel type, in their order (none for most types).
QStringList OfferedParameters(int32_t type);

// The entries in use of the wizard's lists.
QStringList FileList(const WizardState& w);
QStringList ChannelList(const WizardState& w);
void SetFileList(WizardState& w, const QStringList& names);     // the first ReportFilesMax
void SetChannelList(WizardState& w, const QStringList& captions);  // the first ReportChannelsMax

// The captions of the channels switched on in the configuration in memory, in channel order.
QStringList SwitchedOnCaptions(const modMain::GlobalState& g);

// The parameters chosen for the channel at position i (0-based) of ReportChannels, and their
// entry (the names in order and the end mark; names beyond the ten that fit are dropped).
QStringList ChannelParameters(const WizardState& w, int32_t position);
void SetChannelParameters(WizardState& w, int32_t position, const QStringList& names);

// Step 1's "Далее >" on the file list of a folder: an empty list is refused with
// "Отсутствуют файлы для формирования протокола!"; a list longer than the wizard holds is cut to
// its first ReportFilesMax files, which the user is told. Otherwise (and then) the names and
// the folder go into the state. True when the step may be left.
bool AcceptFolderFiles(WizardState& w, const QString& folder, const QStringList& names);

// Step 5's text: the files, the channels and each channel's parameters (CR LF line ends).
QString SummaryText(const WizardState& w);

// The list of steps 2 to 4: entries in an order the user arranges, one of them selected.
class OrderedList {
public:
    // emptyAllowed: the step may be left with an empty list (the parameters of a channel);
    // otherwise an empty list locks "Далее >" (the files, the channels).
    explicit OrderedList(QStringList items = {}, bool emptyAllowed = false);

    const QStringList& items() const { return items_; }
    int selected() const { return selected_; }  // -1: none
    void select(int index);

    bool canUp() const { return selected_ > 0; }
    bool canDown() const { return selected_ >= 0 && selected_ < items_.size() - 1; }
    bool canRemove() const { return selected_ >= 0; }
    bool canLeave() const { return emptyAllowed_ || !items_.isEmpty(); }

    // Swap the selected entry with the one before / after it; it stays selected at its new place.
    void up();
    void down();
    // Removes the selected entry; the entry now at its place is selected, or the last one when
    // the removed entry was the last.
    void remove();

private:
    QStringList items_;
    int selected_ = -1;
    bool emptyAllowed_ = false;
};

// The five steps, in their order.
enum class WizardStep { Files = 1, SelectFiles, SelectChannels, SelectParameters, Summary };

// The navigation: shows each step through show (which leaves ReportNext and ReportBack as the
// user left the step; both are cleared before each step), goes back on "< Назад" and on for
// the others, step 4 once per chosen channel. True when step 5 was left by "OK"; false when a
// step was cancelled.
bool RunWizard(WizardState& w, const std::function<void(WizardStep)>& show);

}  // namespace reports
