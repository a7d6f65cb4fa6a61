// The program's one global state: the object description, the 32-channel configuration, the
// sample store, the analysis results that the library writes into our arrays, the settings
// mirrors, the window-open flags and the lookup tables.
//
// Each family of variables is a plain struct; `GlobalState` derives from all of them, so a field
// is reached by its own name (`g.ChannelOn`, `g.DataN`) and a procedure that needs only one family
// can take just that struct. Windows and modules read and write the fields directly. Every
// procedure takes the state by reference; the program's single instance is `modMain::State()`,
// and tests build fresh ones.
//
// Conventions:
// - Channel numbers run 1..32; per-channel arrays have 32 entries indexed by channel number - 1
//   (use `ChannelSlot(n)`). `ParameterDimension` and `ParameterDivisor` are indexed by the channel
//   number itself; their entry 0 stays empty.
// - A flag is a bool; a colour is 0x00BBGGRR in an int32; a date is a double (days since
//   30 December 1899, the fraction being the time of day).
// - Text lists are indexed from 0 and carry their highest index in a companion `...Max`.
// - Until `modMain::InitData` and the settings load run, every number is 0, every text empty and
//   every flag false.
// - The state belongs to the GUI thread only: the library's worker threads never see it (they
//   hand their frames over through the library's own buffers), and no other thread of the
//   program may touch it. Changes that happen outside the recompute (RefreshAll) are announced
//   through StateEvents.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/ZeroPagedArray.h"

namespace modMain {

// ---------------------------------------------------------------------------------------------
// Constants

constexpr int32_t DataNGlobal = 1048576;       // largest number of frames in memory
constexpr int32_t ChannelsPerFrame = 32;       // channel slots per frame and per channel array
constexpr int32_t MinSizeWindow = 50;          // pixels; a smaller view shows "Окно мало!"
constexpr double Pi = 3.14159265358;           // the program's shortened value, on purpose
constexpr double MillivoltPerCode = 1.25;      // at input range 0; factor 4 per further range
constexpr int32_t ChannelYUnset = 1000000;     // `ChannelY`: zero line not placed yet
constexpr int32_t ProbeFreqPerChannel = 64;    // check frequencies per channel
constexpr int32_t FilterValuesPerChannel = 4;  // values of one `TypeFilter`
constexpr int32_t MarkerMaxN = 100;            // time markers; callouts per channel
constexpr int32_t RemarkTextFields = 28;       // fields of `RemarkText`

// Capacities of the library's result arrays.
constexpr int32_t OtmetchickPosMax = 10000;  // marker pulses
constexpr int32_t FormaTurnsN = 101;         // rotor shape: revolutions 0..100
constexpr int32_t FormaPolesN = 201;         // rotor shape: poles 0..200
constexpr int32_t FormaTableN = 20101;       // revolution + 100 x pole
constexpr int32_t FormaSpectrTableN = 1001;  // revolution + 100 x harmonic
constexpr int32_t ProbeTableN = ChannelsPerFrame * ProbeFreqPerChannel;
constexpr int32_t SpectrumArrayN = DataNGlobal + 1;  // FFT block and spectral lines 0..N

// Sizes of the lookup tables.
constexpr int32_t ScaleYTableN = 18;
constexpr int32_t ChannelTypeN = 17;
constexpr int32_t VolumeN = 4;
constexpr int32_t ColorTableN = 64;
constexpr int32_t ColorBackKitN = 30;  // six values x five schemes

// ---------------------------------------------------------------------------------------------
// Shared record types

template <class T>
using PerChannel = std::array<T, ChannelsPerFrame>;

// Four levels of one channel: [0] whole signal, [1] up to 1 Hz (runout: peak-to-peak),
// [2] 1..30 Hz, [3] 30..200 Hz. Laid out as four int32, as the library writes it.
using TypeParameterBand = std::array<int32_t, 4>;

// Filter of one channel in Hz: [0] high-pass cut-off, [1] low-pass cut-off, [2] band-stop
// centre, [3] single pass line; -1 = not set. Four floats, as the library reads them.
using TypeFilter = std::array<float, FilterValuesPerChannel>;

// ---------------------------------------------------------------------------------------------
// Index helpers (all take the 1-based numbers the program speaks in)

constexpr bool IsChannelNumber(int32_t n)
{
    return n >= 1 && n <= ChannelsPerFrame;
}
// Slot of channel n (1..32) in a per-channel array.
constexpr std::size_t ChannelSlot(int32_t n)
{
    return static_cast<std::size_t>(n - 1);
}
// Element of frame f (1-based) and channel c (1..32) in the sample store.
constexpr std::size_t FrameSlot(int32_t f, int32_t c)
{
    return static_cast<std::size_t>(f - 1) * ChannelsPerFrame + static_cast<std::size_t>(c - 1);
}
// Element of check frequency j (1..64) of channel c (1..32) in `ProbeFreq`/`ProbeFreqFound`.
constexpr std::size_t ProbeSlot(int32_t c, int32_t j)
{
    return static_cast<std::size_t>(c - 1) * ProbeFreqPerChannel + static_cast<std::size_t>(j - 1);
}
// Element of revolution r (0 = average) and pole/harmonic p in the rotor-shape tables.
constexpr std::size_t FormaSlot(int32_t r, int32_t p)
{
    return static_cast<std::size_t>(r + 100 * p);
}
// Element of value v (0..5) of background scheme s (1..5) in `ColorBackKit`.
constexpr std::size_t BackKitSlot(int32_t s, int32_t v)
{
    return static_cast<std::size_t>(v * 5 + s - 1);
}

// ---------------------------------------------------------------------------------------------
// Families

struct GeneralState {
    QString PathFileData;
    bool DataSave = false;
    bool Imposition = false;
    bool ViewScan = false;
    int32_t ScanTime = 0;
    QString NameValScaleY;
    int32_t DimensionDivisor = 0;
    std::array<QString, ChannelsPerFrame + 1> ParameterDimension{};  // by channel number
    std::array<int32_t, ChannelsPerFrame + 1> ParameterDivisor{};    // by channel number
    int32_t WindowBegin = 0, WindowEnd = 0;
    int32_t SelectBegin = 0, SelectEnd = 0;
    QString WaitText;
    bool WaitCancel = false;
    // A report is running: it loads file after file, so the reader shows no notice, a handed-over
    // file is not opened, the main window's commands are locked and the views wait for its end.
    bool ReportRun = false;
    int32_t SetupChannelsFocus = 0;
    int32_t SetupObjectFocus = 0;
    int32_t ViewStyle = 0;
    bool TraectoriaOtmetchick = false;
    bool Advice = false;
    int32_t AdviceN = 0;
    bool PrintMode = false;
    int32_t ScaleSpectr = 0;
    int32_t SpectrDivisions = 0;
    int32_t FreqDescWaveN = 0;
    std::vector<int32_t> DataBuildSignal;  // column x: [2x] highest, [2x+1] lowest pixel
    int32_t ClearanceBegin = 0, ClearanceEnd = 0;
    int32_t RecordPosition = 0;
    int32_t FreqMaxADC = 0;
    int32_t MeasureOn = 0;
    // Set by the stationary mode while its background stream runs; library status boxes stay
    // silent meanwhile.
    bool StationaryModeRun = false;
    bool AutoRecordStart = false;
    int32_t AutoRecordTries = 0;
    QString HelpText;
    QString ModuleType;
    int32_t IconTrayN = 0;
};

struct CurrentMeterResults {
    PerChannel<int32_t> VertuschkaImpulse{};
    PerChannel<float> VertuschkaFreq{};
    PerChannel<float> VertuschkaFlow{};
};

struct FileVersion {
    int32_t FileVersionMajor = 0, FileVersionMinor = 0, FileVersionRevision = 0;
    QString ModuleSerialNumber;
};

struct RecordSettings {
    int32_t ScrollStep = 0;
    int16_t SpectrViewType = 0, SpectrumViewType = 0;
    int32_t SolidBlockN = 0;
    int32_t SolidBlock = 0;
    int32_t SolidHeaderSize = 0;
    double SolidSampleN = 0;
    int32_t SolidClerData = 0;
    int32_t SolidBlockScale = 0;
    // The channel set a continuous record was recorded with (its header's ChannelOn and
    // ChannelDifferential): every block of it is read with this set. SolidChannelOnN is 0 when
    // no continuous record is open.
    PerChannel<int32_t> SolidChannelOn{};
    int32_t SolidChannelOnN = 0;
    int32_t SolidChannelDifferential = 0;
    int32_t BlockSizeFFT = 0;
    int32_t BlockSizeFFTa = 0, BlockSizeFFTr = 0;
    int32_t Polus = 0;
    int32_t FreqSety = 0;
    int32_t NumberRotorRecord = 0;
    double FreqNominal = 0;
    int32_t BufferRefreshN = 0;
    int32_t ModeRec = 0;
    QString SolidFileName;
    int32_t FreqADC = 0;
    double DiskFreeSpace = 0;
    int32_t RecTimeHour = 0, RecTimeMin = 0, RecTimeSec = 0;
    double RecTimeEnd = 0;
    int32_t RecTimeHourCycle = 0, RecTimeMinCycle = 0, RecTimeSecCycle = 0;
};

// Kept in the settings section "Parameters".
struct ProgramOptions {
    bool VisibleChannels = false;
    bool ColorType = false;
    bool FileLastLoad = false;
    bool AutoY0 = false;
    bool ViewRealTime = false;
    bool StatusFilterConst = false;
    bool AccountOffset = false;
    bool StatusFilterBienie = false;
    bool SignalParameterMax = false;
    bool RecordAuto = false;
    bool ReminderConvertFile = false;
    bool ReminderOverload = false;
    bool ReminderClearenceMin = false;
    bool ReminderClearenceMax = false;
    bool ReminderFileSave = false;
    bool ReminderDetectADC = false;
    bool ReminderChannelConnect = false;
    int32_t FreqDescGoodBienie = 0, FreqDescGoodVibro = 0, FreqDescGoodVitok = 0;
};

// Colours, background schemes, sensor calibration and synchronisation.
struct ColorsAndSynchro {
    int16_t ColorBackKitSel = 0;
    std::array<int32_t, ColorBackKitN> ColorBackKit{};  // see BackKitSlot
    std::array<int32_t, ChannelTypeN> ColorTypeKit{};   // colour kit in use per channel type (1-based)
    QString DetectSensorName, DetectSensorRem;
    int32_t RazbrosIOP = 0;
    QString DetectSensorVibroName, DetectSensorVibroRem;
    int32_t RazbrosVibroIOP = 0;
    int16_t InputMode = 0;
    int16_t SynchroAdType = 0;
    int16_t SynchroAdMode = 0;
    int16_t SynchroAdChannel = 0;
    int16_t SynchroAdPorog = 0;
    bool SaveProbe = false, SaveFilter = false;
    int32_t ColorLineOtmetchick = 0;
    int32_t ColorLinePorogOtmetchick = 0;
    int32_t ColorLineCenterSignal = 0;
    int32_t ColorBeginPoint = 0;
    int32_t ColorCursorRecordPosition = 0;
    int32_t ColorLineY0Signal = 0;
    int32_t ColorGrid = 0;
    int32_t ColorLineSynchro = 0;
    int32_t ColorCarsetSpectrum = 0;
    int32_t ColorText = 0;
    int32_t ColorLinesGarmonic = 0;
    int32_t ColorLinesProbeFreq = 0;
};

// Paths, rotation and spectrum steps.
struct PathsAndSteps {
    QString InitDirOpen;
    int32_t CutTurnN = 0;
    double StepDesc = 0;
    double DurationRecord = 0;
    QString FreqRotorText;
    double FreqHarmonic1 = 0;
    std::array<double, 2 * ChannelsPerFrame> ChannelMeanRead{};
    int32_t LineChannel = 0;
};

struct ChannelModel {
    PerChannel<int32_t> ChannelOn{};
    int32_t ChannelOnN = 0;
    PerChannel<int32_t> ChannelView{};
    PerChannel<int32_t> ChannelType{};
    PerChannel<QString> ChannelPlace{};
    PerChannel<QString> ChannelDirection{};
    PerChannel<QString> SensorName{};
    PerChannel<float> ChannelSens{};
    PerChannel<float> ChannelOffset{};
    PerChannel<int32_t> ChannelGain{};
    PerChannel<int32_t> ChannelZero{};
    PerChannel<QString> ChannelFormula{};
    PerChannel<float> ChannelBeginPoint{};
    PerChannel<int32_t> ChannelColor{};
    PerChannel<int32_t> ChannelY{};
    PerChannel<int32_t> ChannelYm{};
    PerChannel<int32_t> LineWidthSignal{};
    PerChannel<int32_t> LineWidthSpectr{};
    PerChannel<TypeFilter> Filter{};
    // 1..32; any other value (0 after `ClearData`) means "no active channel": read it through
    // `ActiveChannelOrNone` before using it as an index.
    int32_t ActiveChannel = 0;
    int32_t ChannelDifferential = 0;
    PerChannel<QString> ChannelValueText{};
    PerChannel<int32_t> ChannelDisconnect{};
};

// Parameter and check-frequency results.
struct ParameterResults {
    PerChannel<TypeParameterBand> ParameterMax{};
    PerChannel<TypeParameterBand> ParameterMean{};
    std::array<float, ProbeTableN> ProbeFreq{};       // see ProbeSlot
    std::array<float, ProbeTableN> ProbeFreqFound{};  // see ProbeSlot
    int16_t ProbeIndex = 0;
    std::array<float, ProbeFreqPerChannel + 1> ProbeAmplitude{};
    std::array<int32_t, ProbeFreqPerChannel + 1> ProbePhase{};
};

// One flag per window: set on load, cleared on unload.
struct WindowOpenFlags {
    bool ViewSignalOpen = false;
    bool ViewSpectrOpen = false;
    bool ViewSpectrumOpen = false;
    bool ViewTraectoriaOpen = false;
    bool StartOpen = false;
    bool WaitOpen = false;
    bool ServiceLinekaOpen = false;
    bool WarningOpen = false;
    bool ViewFormaRotorOpen = false;
    bool ViewFormaRotorDiagramOpen = false;
    bool ViewFormaRotorSpectrOpen = false;
    bool ViewConsoleOpen = false;
    bool ViewColorPropertyOpen = false;
    bool ViewFilesOpen = false;
    bool ViewFilePropertyOpen = false;
    bool SetupProbeOpen = false;
    bool SetupFilterOpen = false;
    bool PlayerSoundOpen = false;
    bool ViewInfoADCOpen = false;
    bool StatusFileRecordOpen = false;
    bool ViewMarkerOpen = false;
    bool ViewParametersOpen = false;
    bool SetupChannelsOpen = false;
    bool SetupObjectOpen = false;
    bool SetupRecOpen = false;
    bool SetupSpectrumAnalyserOpen = false;
    bool SetupOtmetchickOpen = false;
    bool ConfigOpen = false;
    bool SetupParametersOpen = false;
    bool ViewTableOpen = false;
    bool PluginVodovodOpen = false;
    bool PluginAFOpen = false;
};

struct ObjectDescription {
    QString StationName;
    int32_t UnitNumber = 0;
    QString ModeText;
    std::array<QString, RemarkTextFields> RemarkText{};
    double DateTimeRecord = 0;
    QStringList StationNameList;
    int32_t StationNameMax = 0;
    QStringList ModeNameList;
    int32_t ModeNameMax = 0;
};

// The sample store and its statistics. Both stores take address space only until written.
struct SampleStore {
    ZeroPagedArray<int16_t> DataSignal{static_cast<std::size_t>(DataNGlobal) * ChannelsPerFrame};
    ZeroPagedArray<double> DataSignalFloat{static_cast<std::size_t>(DataNGlobal) * ChannelsPerFrame};
    int32_t DataN = 0;
    // The frames of the store that are the record's: the last block of a continuous record (and
    // a continuous record shorter than one block) holds fewer than DataN, and the frames after
    // them are no samples. 0 = all DataN frames (every other record, and while measuring). Read it
    // through FramesHeld.
    int32_t DataValidN = 0;
    int32_t RecordFrames = 0;
    PerChannel<int32_t> ChannelMax{};
    PerChannel<float> ChannelMean{};
    PerChannel<int32_t> ChannelLast{};
    float SignalValueMax = 0, SignalValueMin = 0, SignalValueMean = 0;
};

// Frames 1..FramesHeld(s) of the store are the record's: DataValidN when it is set, else DataN
// (within the store's capacity). Every computation and drawing of the samples stops there.
inline int32_t FramesHeld(const SampleStore& s)
{
    const int32_t n = s.DataN < 0 ? 0 : (s.DataN > DataNGlobal ? DataNGlobal : s.DataN);
    return s.DataValidN > 0 && s.DataValidN < n ? s.DataValidN : n;
}

// Written by the library's rotor-shape export, except the spoke settings.
struct RotorShape {
    int32_t FormaN = 0;
    std::array<double, FormaTurnsN> FormaFreq{};
    std::array<double, FormaTableN> FormaRms{};  // see FormaSlot
    std::array<double, FormaTurnsN> FormaMean{};
    std::array<double, FormaTableN> FormaData{};  // see FormaSlot
    std::array<double, FormaTurnsN> FormaPrPi{};
    std::array<double, FormaPolesN> FormaPoleMin{};
    std::array<double, FormaPolesN> FormaPoleMax{};
    std::array<double, FormaSpectrTableN> FormaSpectrAmp{};    // see FormaSlot
    std::array<double, FormaSpectrTableN> FormaSpectrPhase{};  // see FormaSlot
    double FormaSpectrMax = 0;
    int32_t SpicaN = 0;
    int32_t SpicaP = 0;
    int32_t SpicaD = 0;
    int32_t SpicaV = 0;
};

// Marker (once-per-revolution pulse).
struct MarkerState {
    int32_t OtmetchickAuto = 0;
    int32_t OtmetchickLevel = 0;
    int32_t OtmetchickDirect = 0;
    int32_t OtmetchickDrebezg = 0;
    int32_t OtmetchickNoise = 0;
    int32_t OtmetchickN = 0;
    std::array<int32_t, OtmetchickPosMax> OtmetchickPos{};  // frames counted from 0
    std::array<double, OtmetchickPosMax> OtmetchickFreq{};
    double FreqRotorBegin = 0, FreqRotorEnd = 0;
    int32_t FreqRotorPercent1 = 0, FreqRotorPercent2 = 0;
};

// Spectrum work arrays and acquisition rates.
struct SpectrumAndRates {
    ZeroPagedArray<double> FFTRe{SpectrumArrayN};
    ZeroPagedArray<double> FFTIm{SpectrumArrayN};
    ZeroPagedArray<double> SpectrRe{SpectrumArrayN};
    ZeroPagedArray<double> SpectrIm{SpectrumArrayN};
    ZeroPagedArray<double> SpectrData{SpectrumArrayN};
    ZeroPagedArray<double> SpectrDataSave{SpectrumArrayN};
    int32_t SpectrLineN = 0;
    int32_t SpectrMax = 0;
    int32_t FreqDesc = 0;
    int32_t FreqDescR = 0;
    float TimeRefresh = 0;
    int32_t ImpulseOn = 0, ImpulseOff = 0;
};

// Time markers of the signal view; marker i (1..MarkerN) at index i - 1.
struct TimeMarkers {
    int32_t MarkerN = 0;
    std::array<double, MarkerMaxN> MarkerDate{};
    std::array<QString, MarkerMaxN> MarkerRemark{};  // 50 characters, left-aligned
    std::array<int32_t, MarkerMaxN> MarkerColor{};
    std::array<int32_t, MarkerMaxN> MarkerOn{};
    std::array<int32_t, MarkerMaxN> MarkerShift{};
};

// Filled once by `InitData`; read-only afterwards (background scheme 5 lives in ColorBackKit).
// Callouts of the signal window: per channel up to 100, in slots 1..RemarkN (slot 0 unused),
// in memory only. MouseSignal is the last pointer position over the signal picture.
constexpr int32_t RemarkMaxN = 100;
struct TypeRemarkPoint {
    int32_t BeginSample = 0;  // 1-based frames; Begin = End: a level value at one sample
    int32_t EndSample = 0;
};
struct TypeRemarkShift {
    int32_t X = 0;  // the box relative to the first anchor, pixels
    int32_t Y = 0;
};
struct Callouts {
    PerChannel<int32_t> RemarkN{};
    std::array<std::array<int32_t, RemarkMaxN + 1>, ChannelsPerFrame> RemarkType{};  // 0 level difference, 1 time
    std::array<std::array<TypeRemarkPoint, RemarkMaxN + 1>, ChannelsPerFrame> RemarkPoint{};
    std::array<std::array<TypeRemarkShift, RemarkMaxN + 1>, ChannelsPerFrame> RemarkShift{};
    std::array<int32_t, 2> MouseSignal{};
};

struct LookupTables {
    std::array<int32_t, ScaleYTableN> ScaleYTable{};
    int32_t ScaleYTableMax = 0;
    QStringList ChannelTypeName;
    int32_t ChannelTypeMax = 0;
    std::array<int32_t, ChannelTypeN> ColorTypeKitDefault{};
    QStringList VolumeText;
    QStringList VolumeList;
    int32_t VolumeListMax = 0;
    std::array<int32_t, ColorTableN> ColorTable{};
    QStringList ColorName;
    QStringList PlaceName;
    int32_t PlaceNameMax = 0;
    QStringList DirectionName;
    int32_t DirectionNameMax = 0;
    PerChannel<int32_t> ChannelColorDefault{};
};

// The set-up of the next measurement while a record is open. The record's own rates, frame
// count, mode, channel set and unit description stay in the globals (RecordSettings,
// SpectrumAndRates, SampleStore, ChannelModel, ObjectDescription), which describe the record in
// memory to every reader; a set-up changed meanwhile (a configuration opened, the channel
// set-up) waits here until a measurement starts or the recording set-up's Apply empties the
// store. See NextSetup.h.
struct MeasurementSetup {
    int32_t ModeRec = 0;
    int32_t FreqADC = 0;
    int32_t FreqDesc = 0, FreqDescR = 0;
    int32_t DataN = 0;
    PerChannel<int32_t> ChannelOn{};
    int32_t ChannelOnN = 0;
    int32_t ChannelDifferential = 0;
    // The unit measured: its object description and rotor data, as the record's header holds them.
    QString StationName;
    int32_t UnitNumber = 0;
    QString ModeText;
    std::array<QString, RemarkTextFields> RemarkText{};
    int32_t Polus = 0;
    int32_t FreqSety = 0;
    int32_t NumberRotorRecord = 0;
    double FreqNominal = 0;
    double FreqHarmonic1 = 0;
    bool operator==(const MeasurementSetup&) const = default;
};
struct HeldSetup {
    bool SetupHeld = false;  // NextSetup holds a set-up other than the open record's
    MeasurementSetup NextSetup;
};

// ---------------------------------------------------------------------------------------------
// The whole state. Large (the sample stores are mapped lazily, the rest is a few MB): build it
// on the heap (`std::make_unique<GlobalState>()`).

struct GlobalState : GeneralState,
                     CurrentMeterResults,
                     FileVersion,
                     RecordSettings,
                     ProgramOptions,
                     ColorsAndSynchro,
                     PathsAndSteps,
                     ChannelModel,
                     ParameterResults,
                     WindowOpenFlags,
                     ObjectDescription,
                     SampleStore,
                     RotorShape,
                     MarkerState,
                     SpectrumAndRates,
                     TimeMarkers,
                     Callouts,
                     LookupTables,
                     HeldSetup {
    GlobalState() = default;
    GlobalState(const GlobalState&) = delete;
    GlobalState& operator=(const GlobalState&) = delete;
};

// The program's one instance, created on first use.
GlobalState& State();

// Highest usable channel number: 16 with differential inputs, else 32.
inline int32_t ChannelLimit(const ChannelModel& g)
{
    return g.ChannelDifferential == 1 ? 16 : 32;
}

// The active channel when it is a valid channel number, else 0 ("none").
inline int32_t ActiveChannelOrNone(const ChannelModel& g)
{
    return IsChannelNumber(g.ActiveChannel) ? g.ActiveChannel : 0;
}

}  // namespace modMain
