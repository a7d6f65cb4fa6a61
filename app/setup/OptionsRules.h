// The rules of the program options dialog, without widgets: its check boxes and colour rows as
// tables (control, caption, tab, option, key), the checks of Apply in their order with their
// texts, the silent rules of the sampling rate and pole count boxes, and the commit that takes
// the accepted entries into the state and writes sections "Parameters" and "Color".
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>
#include <variant>
#include <vector>

#include "model/GlobalState.h"

namespace platform {
class SettingsStore;
}

namespace setup {

// The dialog's tabs, by index.
inline constexpr int OptionTabCount = 4;
const std::array<QString, OptionTabCount>& OptionTabCaptions();

// A check box of the options: its control name and caption, the tab it stands on and the
// option it shows. `numeric` options are stored as "1"/"0", the others as "True"/"False".
struct OptionCheck {
    const char* control;
    const char* caption;
    int tab;
    const char* key;  // in section Parameters
    bool (*get)(const modMain::GlobalState&);
    void (*set)(modMain::GlobalState&, bool);
    bool numeric = false;
};
// Every check box, in the order the dialog shows them (tab by tab, top to bottom).
const std::vector<OptionCheck>& OptionChecks();

// The number boxes of the options.
enum class OptionBox {
    ClearanceBegin,
    ClearanceEnd,
    ScanTime,
    FreqDesc,
    Polus,
    FreqDescGoodBienie,
    FreqDescGoodVibro,
    FreqDescGoodVitok,
};
inline constexpr int OptionBoxCount = 8;

// A colour row of the tab "Цвета": caption, key in section Color (also the option's name) and
// the option.
struct OptionColor {
    const char* caption;
    const char* key;
    int32_t modMain::ColorsAndSynchro::*field;
};
inline constexpr int OptionColorCount = 12;
// The rows by their index.
const std::array<OptionColor, OptionColorCount>& OptionColors();
// The indices of the rows in the order they stand on the tab, top to bottom.
inline constexpr std::array<int, OptionColorCount> OptionColorRows = {0, 1, 2, 3, 8, 4, 5, 6, 7, 9, 10, 11};

// What the dialog holds when Apply is pressed.
struct OptionsEntry {
    std::vector<bool> checks;                    // by OptionChecks() order
    std::array<QString, OptionBoxCount> boxes;   // by OptionBox
    std::array<int32_t, OptionColorCount> colors{};  // by row index

    const QString& box(OptionBox b) const { return boxes[static_cast<std::size_t>(b)]; }
};

// The dialog's starting content: the options of the state.
OptionsEntry OptionsEntryOf(const modMain::GlobalState& g);

// A failed check: the box that gets the focus, the message and its title.
struct OptionsRefusal {
    OptionBox box;
    QString message;
    QString title;
};

// The numbers that passed the checks.
struct OptionsNumbers {
    int32_t ClearanceBegin = 0, ClearanceEnd = 0, ScanTime = 0;
    int32_t FreqDescGoodBienie = 0, FreqDescGoodVibro = 0, FreqDescGoodVitok = 0;
};

// The checks of Apply, in their order; the first that fails is the answer. A number is a whole
// number taken from the text (halves to even); a text that is no number, or a number beyond
// the range of a 32-bit integer, fails as "not a number".
std::variant<OptionsRefusal, OptionsNumbers> CheckOptions(const OptionsEntry& e);

// The sampling rate box: a number from 122 to 100000 is taken; anything else changes nothing.
std::optional<int32_t> AcceptedSamplingRate(const QString& text);
// The pole box: a number above 2 that differs from the current count is taken.
std::optional<int32_t> AcceptedPoles(const QString& text, int32_t current);

// Takes checked entries into the state and writes them to the store, in the order of Apply.
// While measuring the sampling rate and the pole count stay as they are (the record in progress
// keeps its time base). The rate and poles go to the store only with the next full save; a
// rate or pole count that changes is an edit of the record in memory, which is then unsaved.
void CommitOptions(modMain::GlobalState& g, platform::SettingsStore& store, const OptionsEntry& e,
                   const OptionsNumbers& n, bool measuring);

// The texts of the reset's question and notice.
QString ResetQuestionText();
QString ResetNoticeText();

}  // namespace setup
