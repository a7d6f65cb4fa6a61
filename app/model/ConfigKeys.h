// The table of the configuration keys: every key that the configuration load reads and the
// configuration save writes, with its section, default, target in the global state, value kind,
// accepted range, menu effect, load phase and whether the save writes it. Load and save are
// both driven by this one table (ConfigStore.cpp).
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <limits>
#include <variant>
#include <vector>

#include "model/GlobalState.h"

namespace modMain {

// How a key's text converts to and from its target.
enum class ConfigKind {
    Int32,  // decimal integer (a fractional text is rounded half to even)
    Int16,
    Flag,    // "True"/"False", or a number (non-zero = true)
    Single,  // decimal comma
    Double,
    Text,
    Leading,   // int32 from the text's leading number, rounded ("255 " and "12,6x" both read)
    Date,      // a date text or a date number
    Remark50,  // text left-aligned into 50 characters
};

// What the key's value does to the main window's menus (besides its target, if any).
enum class MenuEffect {
    None,
    Check,               // the flag sets the check mark of the menu item named by the key
    Choice,              // the item with the value's index gets the check mark
    ChoiceUnlessMinus1,  // as Choice, but -1 marks nothing
    ChoiceUnlessZero,    // as Choice, but 0 marks nothing
};

// A pointer to the field a key loads into, or nothing for keys that only set a menu mark.
using ConfigTarget = std::variant<std::monostate, int32_t*, int16_t*, bool*, float*, double*, QString*>;

// Load phases, in the order the load runs them.
enum class LoadPhase {
    NotLoaded,      // written by the save only (read elsewhere)
    ScaleSpectr,    // 1
    ColorTypeKits,  // 2
    Channels,       // 3
    Differential,   // 5
    SignalDataN,    // 6
    BlockSizes,     // 7
    Object,         // 8
    WaveRate,       // 9
    Rotation,       // 10
    Remarks,        // 11
    ActiveChannel,  // 12
    Toolbars,       // 13
    ViewStyle,      // 14
    SignalMenus,    // 15
    SpectrMenus,
    SpectrumMenus,
    TraectoriaMenus,
    Imposition,  // 16 (read by its own step)
    Rest,        // 17
};

struct ConfigKey {
    QString section;
    QString key;
    QString def;  // the default, as the text a missing key stands for
    ConfigKind kind = ConfigKind::Text;
    std::function<ConfigTarget(GlobalState&)> target;  // empty: menu only
    LoadPhase phase = LoadPhase::NotLoaded;
    bool saved = false;  // written by SaveConfigReg
    // Numbers outside [min, max] are not accepted: the default applies.
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    MenuEffect menu = MenuEffect::None;
    int marker = 0;  // time-marker keys: 1..100, loaded only while <= MarkerN
};

// The whole table, built once; rows in load order within each phase.
const std::vector<ConfigKey>& ConfigKeyTable();

// The row of a key, or nullptr.
const ConfigKey* FindConfigKey(const QString& section, const QString& key);

}  // namespace modMain
