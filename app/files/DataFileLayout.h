// Where every field of a qdl data-file header lies, for each of the header layouts 0..20.
//
// All layouts store the same fields in the same order, each layout carrying a subset of them;
// the layouts differ only in which fields they carry and in the widths of a few tables. So a
// layout is described by its number alone: the field list below says from which layout on (and
// up to which) each field is present and how wide it is, and the offsets follow by packing the
// present fields one after another. The header lengths of the layouts are checked against that
// packing when the program is compiled.
#pragma once

#include <array>
#include <cstdint>

namespace files {

enum class Field : int {
    Signature,
    FileVersionMajor,
    FileVersionMinor,
    FileVersionRevision,
    Polus,
    FreqSety,
    NumberRotorRecord,
    StepDesc,
    DurationRecord,
    FreqDesc,
    FreqDescR,
    FreqNominal,
    FreqHarmonic1,
    StationName,
    UnitNumber,
    ModeText,
    DateTimeRecord,
    PairFirst,   // overlay flag up to layout 15, active channel from layout 16 on
    PairSecond,  // active channel up to layout 15, overlay flag from layout 16 on
    ViewScan,
    BlockSizeFFT,
    BlockSizeFFTa,  // in layout 5 the one stored size serves all three
    BlockSizeFFTr,
    ChannelOn,
    ChannelView,
    ChannelType,
    ChannelPlace,
    ChannelDirection,
    ChannelSens,
    ChannelOffset,  // int32 in layouts 10..13, float32 from 14 on
    ChannelFormula,
    ChannelBeginPoint,
    ChannelColor,
    ChannelGain,
    SensorName,
    ChannelY,
    ChannelYm,
    ChannelDifferential,
    ProbeFreq,
    Filter,
    DataN,
    InputMode,
    SynchroAdType,
    SynchroAdMode,
    SynchroAdChannel,
    SynchroAdPorog,
    ViewStyle,
    ModuleSerialNumber,
    Unread,   // layout 7 only: a char[1000] that nothing reads
    ModeRec,  // int16 flag in layouts 11..16, the int32 record mode from 17 on
    RecTimeHour,
    RecTimeMin,
    RecTimeSec,
    RecTimeHourCycle,
    RecTimeMinCycle,
    RecTimeSecCycle,
    SolidFileName,  // char[25] in layouts 11..14, char[26] from 15 on
    FreqADC,
    Description,
    MarkerN,
    MarkerDate,
    MarkerRemark,
    MarkerColor,
    MarkerOn,
    MarkerShift,
    Count
};

inline constexpr int FieldCount = static_cast<int>(Field::Count);
inline constexpr int OldestLayout = 0;
inline constexpr int CurrentLayout = 20;
inline constexpr int CurrentHeaderSize = 23100;
inline constexpr int Layout0HeaderSize = 5238;
inline constexpr int Channels = 32;
inline constexpr int Markers = 100;
inline constexpr int ProbePerChannel = 64;
inline constexpr int FilterPerChannel = 4;
inline constexpr int RemarkFields = 28;

// Widths of the text fields, bytes.
inline constexpr int SignatureWidth = 10;
inline constexpr int StationNameWidth = 50;
inline constexpr int ModeTextWidth = 50;
inline constexpr int PlaceWidth = 50;
inline constexpr int DirectionWidth = 25;
inline constexpr int FormulaWidth = 50;
inline constexpr int SensorNameWidth = 25;
inline constexpr int SerialWidth = 16;
inline constexpr int DescriptionWidth = 1000;
inline constexpr int MarkerRemarkWidth = 50;

struct Layout {
    int number = 0;
    int headerSize = 0;
    int probeN = 0;        // check frequencies per channel
    int filterM = 0;       // filter values per channel
    int remarkWidth = 0;   // characters per field of the packed description
    int solidNameWidth = 0;
    bool activeFirst = false;   // the active channel precedes the overlay flag
    bool offsetFloat = false;   // zero offsets stored as float32 (else int32)
    bool modeRecInt32 = false;  // the record mode itself (else an int16 continuous-record flag)
    std::array<int, FieldCount> offset{};  // -1 when the layout lacks the field

    constexpr bool has(Field f) const { return offset[static_cast<int>(f)] >= 0; }
    constexpr int at(Field f) const { return offset[static_cast<int>(f)]; }
};

// The description of layout 0..20; the caller has checked the number.
const Layout& layoutOf(int number);
inline bool isKnownLayout(std::int64_t number) { return number >= OldestLayout && number <= CurrentLayout; }

}  // namespace files
