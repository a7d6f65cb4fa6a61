/*
 * Builds the table of configuration rows and finds a row by section and key. Each row pairs a
 * stored text key with a function that, given the global state, returns a typed pointer to the
 * field behind it, so load and save work from the same description. The rows are created on first
 * use and never change afterwards, which lets the lookup index keep plain pointers to them. Rows
 * are grouped by load phase, and their order matters inside a phase, because the load walks the
 * table from top to bottom and some rows depend on a value read just before them.
 */
#include "model/ConfigKeys.h"

#include <QDir>
#include <QHash>
#include <cmath>

#include "model/StateProcedures.h"
#include "settings/SettingsKeys.h"

namespace modMain {

namespace {

namespace sk = settingskeys;

using Field = std::function<ConfigTarget(GlobalState&)>;

// Shorthands for targets: a scalar field, or one element of an array field.
template <class T, class Family>
Field field(T Family::*member)
{
    // The pointer has to lead into the state passed in, not to a copy: the load and the save
    // compare its address with known fields to divert some keys into the next measurement's
    // set-up. The member's type T picks the variant alternative, and with it the cast on load and
    // the write function on save.
    return [member](GlobalState& g) -> ConfigTarget { return &(g.*member); };
}
// The index is captured when the row is made and is not range-checked, so callers pass a
// zero-based slot below N.
template <class T, std::size_t N, class Family>
Field element(std::array<T, N> Family::*member, std::size_t i)
{
    return [member, i](GlobalState& g) -> ConfigTarget { return &(g.*member)[i]; };
}

// Gives numeric defaults the form a stored value has: plain decimal digits without group
// separators, so 65535 becomes "65535".
QString num(long long v)
{
    return QString::number(v);
}

// Collects the rows in call order. The adding functions return a reference to the new row so that
// optional settings can be chained onto it.
class TableBuilder {
public:
    // Moved out at the end of buildTable. Until then it may reallocate with each added row, so a
    // reference to an earlier row must not be used after the next add.
    std::vector<ConfigKey> rows;

    // Adds a row; returns it for the optional settings below.
    ConfigKey& add(const QString& section, const QString& key, const QString& def, ConfigKind kind,
                   Field target, LoadPhase phase, bool saved = false)
    {
        // What is not set here keeps the struct's defaults: infinite bounds, no menu effect and
        // marker 0, which the load never skips while MarkerN is at least 0.
        ConfigKey k;
        k.section = section;
        k.key = key;
        k.def = def;
        k.kind = kind;
        k.target = std::move(target);
        k.phase = phase;
        k.saved = saved;
        rows.push_back(std::move(k));
        // Valid only until the next row is added, since growth of the vector can move the rows.
        return rows.back();
    }
    // A menu check mark or choice of the main window, with no field of its own.
    ConfigKey& menu(const QString& section, const QString& key, const QString& def, MenuEffect effect,
                    LoadPhase phase)
    {
        // A check mark is read as a flag and every other effect as an integer index. The empty
        // target makes the load skip the field assignment and go straight to the menu, and makes
        // the save pass over the row.
        ConfigKey& k =
            add(section, key, def, effect == MenuEffect::Check ? ConfigKind::Flag : ConfigKind::Int32,
                Field(), phase);
        k.menu = effect;
        return k;
    }
    // Adds one check-mark row per pair of key and default, in list order. The section and key
    // together name the menu item to the load host, so the same key can appear under several
    // sections.
    void checks(const QString& section, std::initializer_list<std::pair<const char*, const char*>> keys,
                LoadPhase phase)
    {
        for (const auto& [key, def] : keys)
            menu(section, QString::fromLatin1(key), QString::fromLatin1(def), MenuEffect::Check, phase);
    }
};

// Bounds are inclusive and do not clamp. ScaleSpectr accepts 0 to 3 with default 2, so a stored 7
// loads as 2, not as 3. The default itself is not checked against the bounds, so it must lie
// within them. Flag, date and text kinds ignore the range.
ConfigKey& range(ConfigKey& k, double min, double max)
{
    k.min = min;
    k.max = max;
    return k;
}

// The numbered blocks match the steps of LoadConfigReg; step 4 works on loaded values and has no
// rows. That function decides when a phase runs, so moving a whole block leaves the load sequence
// alone, while moving rows within a phase changes the order in which fields are set and menu calls
// are made.
std::vector<ConfigKey> buildTable()
{
    TableBuilder t;
    using K = ConfigKind;
    using P = LoadPhase;
    const QString& cfg = sk::Config;
    const QString& ch = sk::Channel;
    // Turns a literal into a QString; Latin-1 is enough because the keys and defaults passed to it
    // are ASCII.
    const auto S = [](const char* s) { return QString::fromLatin1(s); };

    // 1. Spectrum frequency range.
    range(t.add(cfg, S("ScaleSpectr"), S("2"), K::Int32, field(&GeneralState::ScaleSpectr), P::ScaleSpectr),
          0, 3);

    // 2. Colour kit of each channel type (a 1-based palette entry).
    for (int i = 0; i < ChannelTypeN; ++i)
        range(t.add(cfg, sk::indexed(S("ColorTypeKit"), i), num(ColorTypeKitDefaults()[i]), K::Int32,
                    element(&ColorsAndSynchro::ColorTypeKit, i), P::ColorTypeKits),
              1, ColorTableN);

    // 3. The channel model, channel after channel.
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        // The key names carry the channel number n, counted from 1, while the arrays are indexed
        // by the slot derived from it. Mixing the two would attach a channel's settings to another
        // channel's field.
        const std::size_t s = ChannelSlot(n);
        const auto key = [n, &S](const char* name) { return sk::indexed(S(name), n); };
        // While a record is open, this row loads into the next measurement's set-up, so the
        // channel set of the open record stays as it is. The other channel rows load into the
        // global state in either case.
        range(t.add(ch, key("Channel"), S("1"), K::Int32, element(&ChannelModel::ChannelOn, s), P::Channels,
                    true),
              0, 1);
        // If no channel ends up with 1 here, the load turns on the view of the first one after
        // this phase.
        range(t.add(ch, key("Active"), S("0"), K::Int32, element(&ChannelModel::ChannelView, s), P::Channels,
                    true),
              0, 1);
        range(t.add(ch, key("Type"), S("1"), K::Int32, element(&ChannelModel::ChannelType, s), P::Channels,
                    true),
              0, ChannelTypeN - 1);
        t.add(ch, key("Place"), QString(), K::Text, element(&ChannelModel::ChannelPlace, s), P::Channels,
              true);
        t.add(ch, key("Direct"), QString(), K::Text, element(&ChannelModel::ChannelDirection, s), P::Channels,
              true);
        t.add(ch, key("Ku"), S("10"), K::Single, element(&ChannelModel::ChannelSens, s), P::Channels, true);
        t.add(ch, key("Zero"), S("0"), K::Single, element(&ChannelModel::ChannelOffset, s), P::Channels,
              true);
        t.add(ch, key("F"), QString(), K::Text, element(&ChannelModel::ChannelFormula, s), P::Channels, true);
        t.add(ch, key("KS"), S("0"), K::Single, element(&ChannelModel::ChannelBeginPoint, s), P::Channels,
              true);
        range(t.add(ch, key("Volume"), S("0"), K::Int32, element(&ChannelModel::ChannelGain, s), P::Channels,
                    true),
              0, VolumeN - 1);
        t.add(ch, key("SensorName"), QString(), K::Text, element(&ChannelModel::SensorName, s), P::Channels,
              true);
        // Probe frequencies live in their own section but load in the channel phase. The key takes
        // the value's number first and the channel second, while ProbeSlot takes the channel
        // first; as both are integers, a swap would still compile.
        for (int j = 1; j <= ProbeFreqPerChannel; ++j)
            t.add(sk::ProbeFreq, sk::probeFreq(j, n), S("-1"), K::Single,
                  element(&ParameterResults::ProbeFreq, ProbeSlot(n, j)), P::Channels, true);
        // Filter is indexed by channel slot and then by value, which the one-dimensional element
        // helper cannot express, so the row has its own accessor. It captures s and j by value
        // because the row outlives the loop. Value numbers in the key start at 1, hence j - 1 for
        // the array.
        for (int j = 1; j <= FilterValuesPerChannel; ++j)
            t.add(
                sk::Filter, sk::filter(j, n), S("-1"), K::Single,
                [s, j](GlobalState& g) -> ConfigTarget { return &g.Filter[s][j - 1]; }, P::Channels, true);
        // The default comes from the slot's entry in the colour table. The range admits a 24-bit
        // colour; the load calls SetColorChannelCode for each channel once the whole phase is
        // done.
        range(t.add(ch, key("ChannelColor"), num(ChannelColorDefaults()[s]), K::Leading,
                    element(&ChannelModel::ChannelColor, s), P::Channels, true),
              0, 0xFFFFFF);
        // A width of 0 or 250 falls outside 1 to 100 and loads as the default 1.
        range(t.add(ch, key("ChannelLineWidthSignal"), S("1"), K::Leading,
                    element(&ChannelModel::LineWidthSignal, s), P::Channels, true),
              1, 100);
        range(t.add(ch, key("ChannelLineWidthSpectr"), S("1"), K::Leading,
                    element(&ChannelModel::LineWidthSpectr, s), P::Channels, true),
              1, 100);
        // Read by the signal view when it opens.
        t.add(ch, key("ChannelY"), QString(), K::Int32, element(&ChannelModel::ChannelY, s), P::NotLoaded,
              true);
        t.add(ch, key("ChannelYm"), QString(), K::Int32, element(&ChannelModel::ChannelYm, s), P::NotLoaded,
              true);
    }

    // 5. Input mode.
    range(t.add(ch, S("ChannelDifferential"), S("0"), K::Int32, field(&ChannelModel::ChannelDifferential),
                P::Differential, true),
          0, 1);

    // 6. Frames in memory.
    range(
        t.add(cfg, S("SignalDataN"), S("32768"), K::Int32, field(&SampleStore::DataN), P::SignalDataN, true),
        1, DataNGlobal);

    // 7. FFT blocks: 0 (none) or a power of two 512..1048576; checked by the load.
    t.add(cfg, S("BlockSizeFFTa"), S("1048576"), K::Int32, field(&RecordSettings::BlockSizeFFTa),
          P::BlockSizes, true);
    // A minimum and maximum cannot express "zero or a power of two", so neither block row has a
    // range. The load tests the bits instead: for 1000, 1000 & 999 is 992, not zero, so the field
    // becomes DataNGlobal. The common BlockSizeFFT is then taken from the first of the two fields.
    t.add(cfg, S("BlockSizeFFTr"), S("1048576"), K::Int32, field(&RecordSettings::BlockSizeFFTr),
          P::BlockSizes, true);

    // 8. Object description and the start folder (the user's home folder on a fresh store).
    t.add(cfg, S("Station"), QString(), K::Text, field(&ObjectDescription::StationName), P::Object, true);
    // With a record open, the station, unit number and mode text go to the next measurement's
    // set-up, while the start folder still goes to the global state.
    t.add(cfg, S("Agregat"), S("1"), K::Int32, field(&ObjectDescription::UnitNumber), P::Object, true);
    t.add(cfg, S("Mode"), QString(), K::Text, field(&ObjectDescription::ModeText), P::Object, true);
    // homePath() returns the folder without a closing slash, so one is appended. The path is read
    // once, when the table is built.
    t.add(cfg, S("InitDirOpen"), QDir::homePath() + u'/', K::Text, field(&PathsAndSteps::InitDirOpen),
          P::Object, true);

    // 9. Player rate.
    range(t.add(cfg, S("FreqDescWaveN"), S("8"), K::Int32, field(&GeneralState::FreqDescWaveN), P::WaveRate),
          0, 8);

    // 10. Rotation, rates and record durations.
    range(t.add(cfg, S("Polus"), S("72"), K::Int32, field(&RecordSettings::Polus), P::Rotation, true), 1,
          FormaPolesN - 1);
    // With a record open, this phase is split: the pole count, the frequencies, the rates, the
    // rotor record number and the record mode go to the next measurement's set-up, while the file
    // name, the refresh time and the record durations load into the global state.
    t.add(cfg, S("FreqSety"), S("50"), K::Int32, field(&RecordSettings::FreqSety), P::Rotation, true);
    // Defaults of fractional kinds are written with a decimal comma, as the stored texts are,
    // because both go through number parsing from text.
    t.add(cfg, S("FreqRotorN"), S("83,3"), K::Double, field(&RecordSettings::FreqNominal), P::Rotation, true);
    t.add(cfg, S("FreqOneGarmonic"), S("1,38"), K::Double, field(&PathsAndSteps::FreqHarmonic1), P::Rotation,
          true);
    t.add(cfg, S("NumberRotorRecord"), S("17"), K::Int32, field(&RecordSettings::NumberRotorRecord),
          P::Rotation, true);
    // Not loaded while a record is open: the load then drops this target and the current line
    // spacing stays.
    t.add(cfg, S("StepDesc"), S("0,082"), K::Double, field(&PathsAndSteps::StepDesc), P::Rotation, true);
    // The upper bound is simply that of the type, so the range only rules out values below 1; a
    // stored 0 loads as 2677.
    range(
        t.add(cfg, S("FreqDesc"), S("2677"), K::Int32, field(&SpectrumAndRates::FreqDesc), P::Rotation, true),
        1, std::numeric_limits<int32_t>::max());
    range(t.add(cfg, S("FreqDescR"), S("2677"), K::Int32, field(&SpectrumAndRates::FreqDescR), P::Rotation,
                true),
          1, std::numeric_limits<int32_t>::max());
    // The bounds are C++ doubles, unlike the default text. The lower one still admits a stored
    // 0,001, because the nearest single-precision value is about 0.00100000005, slightly above it.
    range(t.add(cfg, S("TimeRefresh"), S("0,25"), K::Single, field(&SpectrumAndRates::TimeRefresh),
                P::Rotation, true),
          0.001, 3600);
    t.add(cfg, S("SolidFileName"), S("Quandrell"), K::Text, field(&RecordSettings::SolidFileName),
          P::Rotation, true);
    t.add(cfg, S("FreqADC"), S("32000"), K::Int32, field(&RecordSettings::FreqADC), P::Rotation, true);
    t.add(cfg, S("ModeRec"), S("1"), K::Int32, field(&RecordSettings::ModeRec), P::Rotation, true);
    t.add(cfg, S("RecTimeHour"), S("0"), K::Int32, field(&RecordSettings::RecTimeHour), P::Rotation, true);
    t.add(cfg, S("RecTimeMin"), S("0"), K::Int32, field(&RecordSettings::RecTimeMin), P::Rotation, true);
    t.add(cfg, S("RecTimeSec"), S("10"), K::Int32, field(&RecordSettings::RecTimeSec), P::Rotation, true);
    t.add(cfg, S("RecTimeHourCycle"), S("0"), K::Int32, field(&RecordSettings::RecTimeHourCycle), P::Rotation,
          true);
    t.add(cfg, S("RecTimeMinCycle"), S("0"), K::Int32, field(&RecordSettings::RecTimeMinCycle), P::Rotation,
          true);
    t.add(cfg, S("RecTimeSecCycle"), S("5"), K::Int32, field(&RecordSettings::RecTimeSecCycle), P::Rotation,
          true);

    // 11. Mode description fields.
    for (int j = 0; j < RemarkTextFields; ++j)
        t.add(sk::Remark, sk::indexed(S("Remark"), j), QString(), K::Text,
              element(&ObjectDescription::RemarkText, j), P::Remarks, true);

    // 12. Active channel.
    range(t.add(cfg, S("FirstChannelActive"), S("1"), K::Int32, field(&ChannelModel::ActiveChannel),
                P::ActiveChannel, true),
          1, ChannelsPerFrame);

    // 13. Toolbars, status bar and file list of the main window.
    t.checks(
        cfg,
        {{"ViewToolbarMain", "1"}, {"ViewToolbarChannels", "1"}, {"ViewStatusBar", "1"}, {"ViewFiles", "0"}},
        P::Toolbars);

    // 14. Window layout.
    range(t.add(cfg, S("ViewStyle"), S("1"), K::Int32, field(&GeneralState::ViewStyle), P::ViewStyle, true),
          0, 10);

    // 15. Options of the views, as check marks of their menus.
    t.checks(sk::Signal,
             {{"StatusBarParameter", "1"},
              {"Control", "1"},
              {"StatusBar", "1"},
              {"ScaleX", "1"},
              {"ScaleY1", "1"},
              {"ScaleYall", "0"}},
             P::SignalMenus);
    // The range includes -1 as "nothing marked", which is also the default. A stored 5 is out of
    // range, becomes -1 and so leaves the menu without a choice.
    range(t.menu(sk::Signal, S("Cursor"), S("-1"), MenuEffect::ChoiceUnlessMinus1, P::SignalMenus), -1, 1);
    t.checks(sk::Signal,
             {{"Otmetchick", "1"},
              {"OtmetchickLine", "1"},
              {"SignalViewColorProperty", "1"},
              {"LineCenter", "0"},
              {"LineZero", "1"},
              {"BeginPoint", "0"}},
             P::SignalMenus);

    t.checks(sk::Spectr, {{"StatusBarParameter", "1"}, {"StatusBar", "1"}}, P::SpectrMenus);
    range(t.menu(sk::Spectr, S("Cursor"), S("-1"), MenuEffect::ChoiceUnlessMinus1, P::SpectrMenus), -1, 1);
    // Here 0 is an ordinary index and marks its item, unlike in the Evaluation row, where 0 marks
    // nothing.
    range(t.menu(sk::Spectr, S("ViewGarmonic"), S("0"), MenuEffect::Choice, P::SpectrMenus), 0, 20);
    t.checks(sk::Spectr, {{"ViewLinesProbeFreq", "0"}}, P::SpectrMenus);
    // Has no menu effect of its own: after the phase the load hands the field to the host's
    // SpectrViewTypeChange, so the value must be in place by then. SpectrumViewType works the same
    // way with its own host call.
    range(t.add(sk::Spectr, S("SpectrViewType"), S("1"), K::Int16, field(&RecordSettings::SpectrViewType),
                P::SpectrMenus),
          0, 1);
    range(t.menu(sk::Spectr, S("Evaluation"), S("0"), MenuEffect::ChoiceUnlessZero, P::SpectrMenus), 0, 3);

    t.checks(sk::Spectrum, {{"StatusBar", "1"}}, P::SpectrumMenus);
    range(t.add(sk::Spectrum, S("SpectrumViewType"), S("1"), K::Int16,
                field(&RecordSettings::SpectrumViewType), P::SpectrumMenus),
          0, 1);

    t.checks(sk::Traectoria,
             {{"StatusBar", "1"}, {"Cursor", "0"}, {"CenterRotor", "1"}, {"TraectoriaFirstGarmonic", "0"}},
             P::TraectoriaMenus);
    // The one check mark in this block that also has a field, so the load sets the field and then
    // the menu item from the same flag. It is added through add, since menu creates rows without a
    // target.
    t.add(sk::Traectoria, S("TraectoriaOtmetchick"), S("1"), K::Flag,
          field(&GeneralState::TraectoriaOtmetchick), P::TraectoriaMenus)
        .menu = MenuEffect::Check;
    t.checks(sk::Traectoria, {{"BeginPoint", "1"}}, P::TraectoriaMenus);

    // 16. Overlay (the load switches it through the main window's command).
    t.add(cfg, S("Imposition"), S("0"), K::Flag, field(&GeneralState::Imposition), P::Imposition, true);

    // 17. Everything else.
    t.add(cfg, S("ViewScan"), S("0"), K::Flag, field(&GeneralState::ViewScan), P::Rest);
    const QString& par = sk::Parameters;
    range(t.add(par, S("ScanTime"), S("1000"), K::Int32, field(&GeneralState::ScanTime), P::Rest), 1,
          std::numeric_limits<int32_t>::max());
    // Each entry holds the key, the member it loads into and the default. The list's type accepts
    // only bool members of ProgramOptions, which is why SolidClerData, a number kept in
    // RecordSettings, gets its own row between the two lists.
    const std::pair<const char*, std::pair<bool ProgramOptions::*, const char*>> options1[] = {
        {"VisibleChannels", {&ProgramOptions::VisibleChannels, "1"}},
        {"ColorType", {&ProgramOptions::ColorType, "1"}},
        {"FileLastLoad", {&ProgramOptions::FileLastLoad, "0"}},
        {"AutoY0", {&ProgramOptions::AutoY0, "1"}},
        {"ViewRealTime", {&ProgramOptions::ViewRealTime, "0"}},
        {"AccountOffset", {&ProgramOptions::AccountOffset, "1"}},
        {"StatusFilterConst", {&ProgramOptions::StatusFilterConst, "1"}},
        {"StatusFilterBienie", {&ProgramOptions::StatusFilterBienie, "0"}},
        {"SignalParameterMax", {&ProgramOptions::SignalParameterMax, "0"}},
    };
    for (const auto& [key, fd] : options1)
        t.add(par, S(key), S(fd.second), K::Flag, field(fd.first), P::Rest);
    t.add(par, S("SolidClerData"), S("0"), K::Int32, field(&RecordSettings::SolidClerData), P::Rest);
    const std::pair<const char*, std::pair<bool ProgramOptions::*, const char*>> options2[] = {
        {"RecordAuto", {&ProgramOptions::RecordAuto, "0"}},
        {"ReminderConvertFile", {&ProgramOptions::ReminderConvertFile, "1"}},
        {"ReminderOverload", {&ProgramOptions::ReminderOverload, "1"}},
        {"ReminderClearenceMin", {&ProgramOptions::ReminderClearenceMin, "1"}},
        {"ReminderClearenceMax", {&ProgramOptions::ReminderClearenceMax, "1"}},
        {"ReminderFileSave", {&ProgramOptions::ReminderFileSave, "1"}},
        {"ReminderDetectADC", {&ProgramOptions::ReminderDetectADC, "1"}},
        {"ReminderChannelConnect", {&ProgramOptions::ReminderChannelConnect, "1"}},
    };
    for (const auto& [key, fd] : options2)
        t.add(par, S(key), S(fd.second), K::Flag, field(fd.first), P::Rest);
    t.add(par, S("FreqDescGoodBienie"), S("1000"), K::Int32, field(&ProgramOptions::FreqDescGoodBienie),
          P::Rest);
    t.add(par, S("FreqDescGoodVibro"), S("2000"), K::Int32, field(&ProgramOptions::FreqDescGoodVibro),
          P::Rest);
    t.add(par, S("FreqDescGoodVitok"), S("10000"), K::Int32, field(&ProgramOptions::FreqDescGoodVitok),
          P::Rest);

    // The defaults are given as integers and turned into text below, as a row stores its default
    // as text. All of them fit the 24-bit range; the largest, 16777215, equals its upper limit
    // 0xFFFFFF.
    const std::pair<const char*, std::pair<int32_t ColorsAndSynchro::*, int32_t>> colors[] = {
        {"ColorLineOtmetchick", {&ColorsAndSynchro::ColorLineOtmetchick, 65535}},
        {"ColorLinePorogOtmetchick", {&ColorsAndSynchro::ColorLinePorogOtmetchick, 65280}},
        {"ColorLineCenterSignal", {&ColorsAndSynchro::ColorLineCenterSignal, 16776960}},
        {"ColorBeginPoint", {&ColorsAndSynchro::ColorBeginPoint, 16711680}},
        {"ColorCursorRecordPosition", {&ColorsAndSynchro::ColorCursorRecordPosition, 255}},
        {"ColorLineY0Signal", {&ColorsAndSynchro::ColorLineY0Signal, 4144959}},
        {"ColorGrid", {&ColorsAndSynchro::ColorGrid, 4144959}},
        {"ColorLineSynchro", {&ColorsAndSynchro::ColorLineSynchro, 255}},
        {"ColorCarsetSpectrum", {&ColorsAndSynchro::ColorCarsetSpectrum, 12632256}},
        {"ColorText", {&ColorsAndSynchro::ColorText, 4144959}},
        {"ColorLinesGarmonic", {&ColorsAndSynchro::ColorLinesGarmonic, 16777215}},
        {"ColorLinesProbeFreq", {&ColorsAndSynchro::ColorLinesProbeFreq, 16711935}},
    };
    for (const auto& [key, fd] : colors)
        range(t.add(sk::Color, S(key), num(fd.second), K::Int32, field(fd.first), P::Rest), 0, 0xFFFFFF);

    t.add(par, S("ClearanceBegin"), S("1000"), K::Int32, field(&GeneralState::ClearanceBegin), P::Rest);
    t.add(par, S("ClearanceEnd"), S("2000"), K::Int32, field(&GeneralState::ClearanceEnd), P::Rest);
    t.add(cfg, S("SaveProbe"), S("0"), K::Flag, field(&ColorsAndSynchro::SaveProbe), P::Rest, true);
    t.add(cfg, S("SaveFilter"), S("0"), K::Flag, field(&ColorsAndSynchro::SaveFilter), P::Rest, true);

    range(t.add(sk::Synchro, S("InputMode"), S("0"), K::Int16, field(&ColorsAndSynchro::InputMode), P::Rest,
                true),
          0, 3);
    range(t.add(sk::Synchro, S("SynchroAdType"), S("0"), K::Int16, field(&ColorsAndSynchro::SynchroAdType),
                P::Rest, true),
          0, 1);
    // The sub-mode is one of two entries of the set-up's list (their meaning depends on the type).
    range(t.add(sk::Synchro, S("SynchroAdMode"), S("0"), K::Int16, field(&ColorsAndSynchro::SynchroAdMode),
                P::Rest, true),
          0, 1);
    range(t.add(sk::Synchro, S("SynchroAdChannel"), S("32"), K::Int16,
                field(&ColorsAndSynchro::SynchroAdChannel), P::Rest, true),
          1, ChannelsPerFrame);
    // The threshold is a code of the module's 14-bit converter.
    range(t.add(sk::Synchro, S("SynchroAdPorog"), S("1000"), K::Int16,
                field(&ColorsAndSynchro::SynchroAdPorog), P::Rest, true),
          -8192, 8191);

    // range returns the row it was given, so kitSel refers to the row just added. The menu effect
    // has to be set before the loop below adds more rows, which may move this one.
    ConfigKey& kitSel = range(t.add(cfg, S("ColorBackKitSel"), S("1"), K::Int16,
                                    field(&ColorsAndSynchro::ColorBackKitSel), P::Rest),
                              0, 5);
    kitSel.menu = MenuEffect::Choice;
    // The six keys cover the values of kit 5 alone, the last one the selection above can name. Key
    // numbers run from 1 to 6 and the positions inside the kit from 0 to 5.
    for (int v = 1; v <= 6; ++v)
        t.add(cfg, sk::indexed(S("ColorBackKit"), v), S("0"), K::Int32,
              element(&ColorsAndSynchro::ColorBackKit, BackKitSlot(5, v - 1)), P::Rest);

    const QString& sen = sk::Sensor;
    t.add(sen, S("SensorName"), S("-"), K::Text, field(&ColorsAndSynchro::DetectSensorName), P::Rest);
    t.add(sen, S("SensorRem"), QString(), K::Text, field(&ColorsAndSynchro::DetectSensorRem), P::Rest);
    t.add(sen, S("RazbrosIOP"), S("10"), K::Int32, field(&ColorsAndSynchro::RazbrosIOP), P::Rest);
    t.add(sen, S("SensorVibroName"), S("-"), K::Text, field(&ColorsAndSynchro::DetectSensorVibroName),
          P::Rest);
    t.add(sen, S("SensorVibroRem"), QString(), K::Text, field(&ColorsAndSynchro::DetectSensorVibroRem),
          P::Rest);
    t.add(sen, S("RazbrosVibroIOP"), S("10"), K::Int32, field(&ColorsAndSynchro::RazbrosVibroIOP), P::Rest);

    const QString& otm = sk::Otmetchick;
    t.add(otm, S("OtmetchickAuto"), S("1"), K::Int32, field(&MarkerState::OtmetchickAuto), P::Rest);
    t.add(otm, S("OtmetchickLevel"), S("100"), K::Int32, field(&MarkerState::OtmetchickLevel), P::Rest);
    t.add(otm, S("OtmetchickDirect"), S("1"), K::Int32, field(&MarkerState::OtmetchickDirect), P::Rest);
    t.add(otm, S("OtmetchickDrebezg"), S("10"), K::Int32, field(&MarkerState::OtmetchickDrebezg), P::Rest);
    t.add(otm, S("OtmetchickNoise"), S("100"), K::Int32, field(&MarkerState::OtmetchickNoise), P::Rest);

    const QString& fr = sk::FormaRotor;
    // The index range follows the menu: this choice counts its items from 0, the two diagram
    // choices below from 1. A stored 0 is therefore valid here but gives the default 1 there.
    range(t.menu(fr, S("FormaView"), S("1"), MenuEffect::Choice, P::Rest), 0, 1);
    t.checks(fr, {{"FormaViewColor", "0"}, {"FormaViewScale", "0"}, {"FormaValue", "0"}}, P::Rest);
    range(t.add(fr, S("SpicaN"), S("8"), K::Int32, field(&RotorShape::SpicaN), P::Rest), 1, 36);
    range(t.add(fr, S("SpicaP"), S("1"), K::Int32, field(&RotorShape::SpicaP), P::Rest), 1, 360);
    range(t.add(fr, S("SpicaD"), S("1"), K::Int32, field(&RotorShape::SpicaD), P::Rest), 0, 1);
    t.add(fr, S("SpicaV"), S("1"), K::Int32, field(&RotorShape::SpicaV), P::Rest);
    range(t.menu(fr, S("DiagramaViewType"), S("1"), MenuEffect::Choice, P::Rest), 1, 2);  // items 1 and 2
    range(t.menu(fr, S("DiagramaView"), S("1"), MenuEffect::Choice, P::Rest), 1, 2);
    t.checks(fr,
             {{"DiagramaViewColor", "0"},
              {"DiagramaViewScale", "0"},
              {"DiagramaValue", "0"},
              {"SpectrFormsValue", "0"}},
             P::Rest);

    t.add(cfg, S("Advice"), S("1"), K::Flag, field(&GeneralState::Advice), P::Rest);
    // The tip window stores the tip after the one it showed: 15 after tip 14.
    range(t.add(cfg, S("AdviceN"), S("0"), K::Int32, field(&GeneralState::AdviceN), P::Rest), 0, 15);

    // Must come before the rows of the single markers. The load compares each row's marker number
    // with the MarkerN already in the state, so with the rows the other way round the previous
    // count would decide which markers are read.
    range(t.add(sk::Marker, S("MarkerN"), S("0"), K::Int32, field(&TimeMarkers::MarkerN), P::Rest), 0,
          MarkerMaxN);
    // Every row of a marker carries its number. With MarkerN at 3, the rows of markers 1 to 3 load
    // and those from 4 on are skipped, leaving their fields as they were, without even applying
    // the defaults. A new key for a marker needs the same number, or it would load regardless of
    // the count.
    for (int i = 1; i <= MarkerMaxN; ++i) {
        const std::size_t m = static_cast<std::size_t>(i - 1);
        t.add(sk::Marker, sk::indexed(S("MarkerDate"), i), S("0"), K::Date,
              element(&TimeMarkers::MarkerDate, m), P::Rest)
            .marker = i;
        // The read pads or cuts the text to exactly 50 characters, the default included: "0"
        // becomes a zero followed by 49 spaces.
        t.add(sk::Marker, sk::indexed(S("MarkerRemark"), i), S("0"), K::Remark50,
              element(&TimeMarkers::MarkerRemark, m), P::Rest)
            .marker = i;
        t.add(sk::Marker, sk::indexed(S("MarkerColor"), i), S("0"), K::Int32,
              element(&TimeMarkers::MarkerColor, m), P::Rest)
            .marker = i;
        t.add(sk::Marker, sk::indexed(S("MarkerOn"), i), S("1"), K::Int32, element(&TimeMarkers::MarkerOn, m),
              P::Rest)
            .marker = i;
        t.add(sk::Marker, sk::indexed(S("MarkerShift"), i), S("0"), K::Int32,
              element(&TimeMarkers::MarkerShift, m), P::Rest)
            .marker = i;
    }

    t.add(cfg, S("FreqMaxADC"), S("100000"), K::Int32, field(&GeneralState::FreqMaxADC), P::Rest);
    t.add(cfg, S("ImpulseOn"), S("3500"), K::Int32, field(&SpectrumAndRates::ImpulseOn), P::Rest);
    t.add(cfg, S("ImpulseOff"), S("1000"), K::Int32, field(&SpectrumAndRates::ImpulseOff), P::Rest);

    // Written by the save for the main window's start (last file).
    t.add(cfg, S("PathFileData"), QString(), K::Text, field(&GeneralState::PathFileData), P::NotLoaded, true);

    // rows is a member of a local object, which a plain return would copy; the explicit move hands
    // the vector over instead.
    return std::move(t.rows);
}

// The separator keeps pairs apart that would otherwise join to the same text, such as "AB" with
// "C" and "A" with "BC". The section is needed because keys like StatusBar occur in several of
// them.
QString fullName(const QString& section, const QString& key)
{
    return section + u'\\' + key;
}

}  // namespace

const std::vector<ConfigKey>& ConfigKeyTable()
{
    // Initialised on the first call, also when several threads arrive at once. Being const and
    // static, the vector never moves its rows, so references and pointers to them stay valid until
    // the program ends.
    static const std::vector<ConfigKey> table = buildTable();
    return table;
}

const ConfigKey* FindConfigKey(const QString& section, const QString& key)
{
    // Built on the first lookup from the finished table. Section and key must be unique together:
    // for a duplicate the index would keep only the later row, while load and save would still
    // process both.
    static const QHash<QString, const ConfigKey*> index = [] {
        QHash<QString, const ConfigKey*> h;
        for (const ConfigKey& k : ConfigKeyTable()) h.insert(fullName(k.section, k.key), &k);
        return h;
    }();
    // The comparison is exact, including upper and lower case. Callers have to handle the null
    // result for an unknown key; the load's readNamed turns it into an empty value.
    return index.value(fullName(section, key), nullptr);
}

}  // namespace modMain
