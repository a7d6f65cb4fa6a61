#include "model/ConfigStore.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "model/ConfigKeys.h"
#include "model/NextSetup.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace modMain {

namespace {

namespace sk = settingskeys;

// A key's value as read: its number (flags 0/1), flag and text.
struct ReadValue {
    double number = 0;
    bool flag = false;
    QString text;
};

bool inRange(const ConfigKey& k, double v)
{
    return v >= k.min && v <= k.max;
}

// The default of a row as a number (the texts of numeric rows are numbers or flags).
double defaultNumber(const ConfigKey& k)
{
    if (k.kind == ConfigKind::Flag) return vb::parseBool(k.def).value_or(false) ? 1 : 0;
    if (k.kind == ConfigKind::Date) return vb::parseDateText(k.def).value_or(0);
    return vb::parseDouble(k.def).value_or(0);
}

ReadValue readKey(const ConfigKey& k, const platform::SettingsStore& store)
{
    ReadValue r;
    const double def = defaultNumber(k);
    const auto accept = [&](double v) { r.number = inRange(k, v) ? v : def; };
    switch (k.kind) {
        case ConfigKind::Int32:
            accept(store.readInt32(k.section, k.key, static_cast<int32_t>(def)));
            break;
        case ConfigKind::Int16:
            accept(store.readInt16(k.section, k.key, static_cast<int16_t>(def)));
            break;
        case ConfigKind::Flag:
            r.number = store.readBool(k.section, k.key, def != 0) ? 1 : 0;
            break;
        case ConfigKind::Single:
            accept(store.readSingle(k.section, k.key, static_cast<float>(def)));
            break;
        case ConfigKind::Double:
            accept(store.readDouble(k.section, k.key, def));
            break;
        case ConfigKind::Leading:
            if (store.contains(k.section, k.key))
                accept(vb::clngOr(vb::val(store.readText(k.section, k.key)), static_cast<int32_t>(def)));
            else
                r.number = def;
            break;
        case ConfigKind::Date:
            r.number = vb::parseDateText(store.readText(k.section, k.key, k.def)).value_or(def);
            break;
        case ConfigKind::Text:
            r.text = store.readText(k.section, k.key, k.def);
            break;
        case ConfigKind::Remark50:
            r.text = store.readText(k.section, k.key, k.def).leftJustified(50, u' ', true);
            break;
    }
    r.flag = r.number != 0;
    return r;
}

// The monostate alternative has no pointer to visit.
template <class F>
void visitTarget(const ConfigTarget& t, F&& f)
{
    if (std::holds_alternative<std::monostate>(t)) return;
    std::visit(
        [&](auto p) {
            if constexpr (!std::is_same_v<decltype(p), std::monostate>) f(p);
        },
        t);
}

void applyMenu(const ConfigKey& k, const ReadValue& v, ConfigLoadHost& host)
{
    const auto index = static_cast<int32_t>(v.number);
    switch (k.menu) {
        case MenuEffect::None:
            break;
        case MenuEffect::Check:
            host.SetMenuCheck(k.section, k.key, v.flag);
            break;
        case MenuEffect::Choice:
            host.SetMenuChoice(k.section, k.key, index);
            break;
        case MenuEffect::ChoiceUnlessMinus1:
            if (index != -1) host.SetMenuChoice(k.section, k.key, index);
            break;
        case MenuEffect::ChoiceUnlessZero:
            if (index != 0) host.SetMenuChoice(k.section, k.key, index);
            break;
    }
}

// The field of the next measurement's set-up `next` that holds back the global `f`, or `f`
// itself when it is none of them.
template <class T, class... Pairs>
T* heldField(T* f, Pairs... pairs)
{
    T* held = f;
    ((held = f == pairs.first ? pairs.second : held), ...);
    return held;
}

template <class T, std::size_t N>
T* heldElement(T* f, std::array<T, N>& global, std::array<T, N>& next)
{
    return f >= global.data() && f < global.data() + N ? next.data() + (f - global.data()) : f;
}

// The target of a key in the next measurement's set-up `next` when it is one of the record's
// rates, frame count, mode, channel set or unit description; every other target stays.
ConfigTarget heldTarget(ConfigTarget t, GlobalState& g, MeasurementSetup& next)
{
    if (auto* const* p = std::get_if<int32_t*>(&t)) {
        int32_t* const f = heldElement(*p, g.ChannelOn, next.ChannelOn);
        return heldField(
            f, std::pair{&g.ModeRec, &next.ModeRec}, std::pair{&g.FreqADC, &next.FreqADC},
            std::pair{&g.FreqDesc, &next.FreqDesc}, std::pair{&g.FreqDescR, &next.FreqDescR},
            std::pair{&g.DataN, &next.DataN}, std::pair{&g.ChannelDifferential, &next.ChannelDifferential},
            std::pair{&g.UnitNumber, &next.UnitNumber}, std::pair{&g.Polus, &next.Polus},
            std::pair{&g.FreqSety, &next.FreqSety}, std::pair{&g.NumberRotorRecord, &next.NumberRotorRecord});
    }
    if (auto* const* p = std::get_if<double*>(&t))
        return heldField(*p, std::pair{&g.FreqNominal, &next.FreqNominal},
                         std::pair{&g.FreqHarmonic1, &next.FreqHarmonic1});
    if (auto* const* p = std::get_if<QString*>(&t))
        return heldField(heldElement(*p, g.RemarkText, next.RemarkText),
                         std::pair{&g.StationName, &next.StationName},
                         std::pair{&g.ModeText, &next.ModeText});
    return t;
}

// `next`: the set-up the keys of the next measurement load into while a record is open; null
// with none open (they load into the globals).
void loadPhase(LoadPhase phase, GlobalState& g, const platform::SettingsStore& store, ConfigLoadHost& host,
               MeasurementSetup* next = nullptr)
{
    for (const ConfigKey& k : ConfigKeyTable()) {
        if (k.phase != phase) continue;
        if (k.marker > g.MarkerN) continue;
        const ReadValue v = readKey(k, store);
        if (k.target) {
            ConfigTarget target = next ? heldTarget(k.target(g), g, *next) : k.target(g);
            // The line spacing of the open record is worked out from it, not taken from the set.
            if (const auto* d = std::get_if<double*>(&target); next && d && *d == &g.StepDesc)
                target = std::monostate{};
            visitTarget(target, [&](auto* p) {
                using T = std::remove_pointer_t<decltype(p)>;
                if constexpr (std::is_same_v<T, QString>)
                    *p = v.text;
                else if constexpr (std::is_same_v<T, bool>)
                    *p = v.flag;
                else
                    *p = static_cast<T>(v.number);
            });
        }
        applyMenu(k, v, host);
    }
}

ReadValue readNamed(const QString& section, const char* key, const platform::SettingsStore& store)
{
    const ConfigKey* k = FindConfigKey(section, QString::fromLatin1(key));
    return k ? readKey(*k, store) : ReadValue{};
}

bool isFftBlock(int32_t v)
{
    return v == 0 || (v >= 512 && v <= DataNGlobal && (v & (v - 1)) == 0);
}

void writeKey(const ConfigKey& k, const GlobalState& g, platform::SettingsStore& store)
{
    // The table's accessors take the state for writing; the save only reads through them. A
    // set-up held for the next measurement is what the keys of its fields keep.
    auto& state = const_cast<GlobalState&>(g);
    const ConfigTarget target =
        g.SetupHeld ? heldTarget(k.target(state), state, state.NextSetup) : k.target(state);
    visitTarget(target, [&](auto* p) {
        using T = std::remove_pointer_t<decltype(p)>;
        if constexpr (std::is_same_v<T, QString>) {
            store.writeText(k.section, k.key, *p);
        } else if constexpr (std::is_same_v<T, bool>) {
            store.writeBool(k.section, k.key, *p);
        } else if constexpr (std::is_same_v<T, float>) {
            store.writeSingle(k.section, k.key, *p);
        } else if constexpr (std::is_same_v<T, double>) {
            if (k.kind == ConfigKind::Date)
                store.writeText(k.section, k.key, vb::dateTimeText(*p));
            else
                store.writeDouble(k.section, k.key, *p);
        } else {
            store.writeInt(k.section, k.key, *p);
        }
    });
}

}  // namespace

void ConfigLoadHost::AccountStepDesc(GlobalState& g, int32_t frames)
{
    modMain::AccountStepDesc(g, frames);
}

void ConfigLoadHost::AccountBufferRefresh(GlobalState& g)
{
    modMain::AccountBufferRefresh(g);
}

void LoadConfigReg(GlobalState& g, platform::SettingsStore& store, ConfigLoadHost& host)
{
    using P = LoadPhase;
    // With a record open its rates, frame count, mode, channel set and unit description stay its
    // own: the set's load into the next measurement's set-up, from the one already chosen for it.
    const bool recordOpen = host.RecordOpen();
    MeasurementSetup next = SetupOf(g);
    MeasurementSetup* const held = recordOpen ? &next : nullptr;
    // 1. Spectrum range and its divisions.
    loadPhase(P::ScaleSpectr, g, store, host);
    host.OutScaleSpectr();
    // 2. Colour kits of the channel types.
    loadPhase(P::ColorTypeKits, g, store, host);
    // 3. The channels, each colour carrying its channel code.
    loadPhase(P::Channels, g, store, host, held);
    for (int32_t n = 1; n <= ChannelsPerFrame; ++n) SetColorChannelCode(g, n);
    // 4. At least channel 1 is shown.
    if (std::find(g.ChannelView.begin(), g.ChannelView.end(), 1) == g.ChannelView.end()) g.ChannelView[0] = 1;
    // 5.
    loadPhase(P::Differential, g, store, host, held);
    AccountChannelOnN(g);
    // 6. Frames in memory and the visible window (an open record keeps its frames and window).
    loadPhase(P::SignalDataN, g, store, host, held);
    if (!recordOpen) {
        g.DataValidN = 0;
        g.WindowBegin = 1;
        g.WindowEnd = g.DataN;
        host.AccountStepDesc(g, g.DataN);
    }
    // 7. FFT blocks: a stored value that is no block size gives the default.
    loadPhase(P::BlockSizes, g, store, host);
    for (int32_t* block : {&g.BlockSizeFFTa, &g.BlockSizeFFTr})
        if (!isFftBlock(*block)) *block = DataNGlobal;
    g.BlockSizeFFT = g.BlockSizeFFTa;
    // 8. Object description and start folder.
    loadPhase(P::Object, g, store, host, held);
    host.ControlInitDir();
    // 9, 10.
    loadPhase(P::WaveRate, g, store, host);
    loadPhase(P::Rotation, g, store, host, held);
    host.AccountBufferRefresh(g);
    // 11, 12. With differential inputs only channels 1..16 exist.
    loadPhase(P::Remarks, g, store, host, held);
    if (recordOpen) HoldSetup(g, true, next);
    loadPhase(P::ActiveChannel, g, store, host);
    if (g.ActiveChannel > ChannelLimit(g)) g.ActiveChannel = 1;
    // The active channel of a set is one of the open record's, shown.
    if (recordOpen && ActiveChannelOrNone(g) != 0 && g.ChannelOn[ChannelSlot(g.ActiveChannel)] != 1) {
        const auto first = std::find(g.ChannelOn.begin(), g.ChannelOn.end(), 1);
        if (first != g.ChannelOn.end()) {
            g.ActiveChannel = static_cast<int32_t>(first - g.ChannelOn.begin()) + 1;
            g.ChannelView[ChannelSlot(g.ActiveChannel)] = 1;
        }
    }
    // 13. Toolbars, status bar, file list.
    loadPhase(P::Toolbars, g, store, host);
    if (readNamed(sk::Config, "ViewFiles", store).flag) host.ShowViewFiles();
    // 14, 15.
    loadPhase(P::ViewStyle, g, store, host);
    loadPhase(P::SignalMenus, g, store, host);
    loadPhase(P::SpectrMenus, g, store, host);
    host.SpectrViewTypeChange(g.SpectrViewType);
    loadPhase(P::SpectrumMenus, g, store, host);
    host.SpectrumViewTypeChange(g.SpectrumViewType);
    loadPhase(P::TraectoriaMenus, g, store, host);
    // 16. Overlay: the command inverts the mark, so it runs only when the stored state differs
    // from the current one (a restored configuration with overlay on keeps it on).
    const bool overlay = readNamed(sk::Config, "Imposition", store).flag;
    g.Imposition = overlay;
    if (overlay != host.ImpositionChecked()) host.ImpositionClick();
    if (!overlay) host.SetColorPropertyEnabled(false);
    // 17. Options, colours, synchronisation, sensors, marker, rotor shape, tips, time markers.
    loadPhase(P::Rest, g, store, host);
}

void LoadConfig(GlobalState& g, platform::SettingsStore& store, ConfigLoadHost& host)
{
    const int32_t goodRun = store.readInt32(sk::Config, sk::GoodRun, 0);
    store.writeText(sk::Config, sk::GoodRun, QStringLiteral("0"));
    store.sync();
    // A settings file that was set aside unread (its message says so) holds the last run's
    // marker: the empty store in its place says nothing about how that run ended.
    const bool lastRunKnown = store.loadFailure().isEmpty();
    if (goodRun == 0 && lastRunKnown && host.WaitLoadConfigCancelled()) ResetConfigReg(store);
    LoadConfigReg(g, store, host);
}

void SaveConfigReg(const GlobalState& g, platform::SettingsStore& store)
{
    for (const ConfigKey& k : ConfigKeyTable())
        if (k.saved && k.target) writeKey(k, g, store);
    store.sync();
}

const QStringList& ResetSections()
{
    static const QStringList sections = {
        sk::Config,     sk::Color,  sk::Parameters, sk::Channel,       sk::ProbeFreq,
        sk::Filter,     sk::Remark, sk::Signal,     sk::Spectr,        sk::Spectrum,
        sk::Traectoria, sk::Recent, sk::Synchro,    sk::Sensor,        sk::Otmetchick,
        sk::FormaRotor, sk::Lineka, sk::Marker,     sk::PluginBassein, sk::PluginVodovod,
    };
    return sections;
}

void ResetConfigReg(platform::SettingsStore& store)
{
    QStringList recent;
    for (int i = 1; i <= 9; ++i) recent.append(store.readText(sk::Recent, QString::number(i)));
    store.deleteSections(ResetSections());
    for (int i = 1; i <= 9; ++i) store.writeText(sk::Recent, QString::number(i), recent[i - 1]);
    store.writeText(sk::Channel, sk::indexed(QStringLiteral("Active"), 1), QStringLiteral("1"));
    store.sync();
}

void DeleteParameterKeys(platform::SettingsStore& store)
{
    QStringList keys;
    keys.reserve(ChannelsPerFrame * 32);
    for (int i = 1; i <= ChannelsPerFrame; ++i)
        for (int j = 1; j <= 32; ++j) keys.append(sk::chParameter(i, j));
    store.deleteKeys(sk::Channel, keys);
}

}  // namespace modMain
