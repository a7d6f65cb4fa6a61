/*
 * Works out at compile time where each header field lies in every file layout from 0 to
 * CurrentLayout. A single ordered list of rules gives each field's first and last layout and its
 * width; describe walks it for one layout, adding up the widths, and describeAll fills the table
 * that layoutOf reads from. Static assertions compare the results with known header lengths and a
 * few known offsets, so a wrong width or range stops the build.
 */
#include "files/DataFileLayout.h"

namespace files {
namespace {

constexpr int Newest = CurrentLayout;

// Check frequencies per channel, filter values per channel and description field width.
constexpr int probeNOf(int k) { return k <= 7 ? 5 : k <= 18 ? 7 : k == 19 ? 16 : ProbePerChannel; }
// A step in such a function moves every later field. From layout 8 to 9 one more filter value for
// each of 32 channels adds 4 * 32 = 128 bytes, taking the header from 6878 to 7006.
constexpr int filterMOf(int k) { return k <= 8 ? 3 : FilterPerChannel; }
// Does not enter the packing: the marker remarks advance by MarkerRemarkWidth in every layout that
// has them. Layouts 17 and 18 are therefore both 15804 bytes long and differ in this number.
constexpr int remarkWidthOf(int k) { return k <= 17 ? 10 : 32; }
constexpr int solidNameWidthOf(int k) { return k < 11 ? 0 : k <= 14 ? 25 : 26; }

// One entry of the field list: present in layouts from..to, taking bytes(k) bytes in layout k.
struct FieldRule {
    // Both ends of the range are inclusive. The order of the entries is the order in the file, so
    // a new field must be inserted at its place, not appended.
    Field field;
    int from;
    int to;
    int (*bytes)(int k);
};

// Fixed widths ignore the layout number but take it all the same, to fit the function pointer in
// FieldRule.
constexpr int b4(int) { return 4; }
constexpr int b8(int) { return 8; }
constexpr int signatureBytes(int) { return SignatureWidth; }
constexpr int text50(int) { return 50; }
constexpr int text16(int) { return SerialWidth; }
constexpr int text1000(int) { return DescriptionWidth; }
constexpr int channelWords(int) { return 4 * Channels; }
constexpr int channelText50(int) { return 50 * Channels; }
constexpr int channelText25(int) { return 25 * Channels; }
constexpr int probeBytes(int k) { return 4 * probeNOf(k) * Channels; }
constexpr int filterBytes(int k) { return 4 * filterMOf(k) * Channels; }
// The change from 2 to 4 bytes has to stay in step with modeRecInt32 in describe, which turns true
// at the same layout, 17.
constexpr int modeRecBytes(int k) { return k <= 16 ? 2 : 4; }
constexpr int solidNameBytes(int k) { return solidNameWidthOf(k); }
// Layout 5 holds one block size for all three: the second and third share its bytes.
constexpr int blockSizeBytes(int k) { return k == 5 ? 0 : 4; }
constexpr int markerDates(int) { return 8 * Markers; }
constexpr int markerRemarks(int) { return MarkerRemarkWidth * Markers; }
constexpr int markerWords(int) { return 4 * Markers; }

// Every field in file order.
constexpr FieldRule rules[] = {
    {Field::Signature, 0, Newest, signatureBytes},
    {Field::FileVersionMajor, 0, Newest, b4},
    {Field::FileVersionMinor, 0, Newest, b4},
    {Field::FileVersionRevision, 0, Newest, b4},
    {Field::Polus, 0, Newest, b4},
    {Field::FreqSety, 0, Newest, b4},
    {Field::NumberRotorRecord, 0, Newest, b4},
    {Field::StepDesc, 0, Newest, b8},
    {Field::DurationRecord, 0, Newest, b4},
    {Field::FreqDesc, 0, Newest, b4},
    {Field::FreqDescR, 3, Newest, b4},
    {Field::FreqNominal, 3, Newest, b8},
    {Field::FreqHarmonic1, 3, Newest, b8},
    {Field::StationName, 0, Newest, text50},
    {Field::UnitNumber, 0, Newest, b4},
    {Field::ModeText, 0, Newest, text50},
    {Field::DateTimeRecord, 0, Newest, b8},
    {Field::PairFirst, 0, Newest, b4},
    {Field::PairSecond, 0, Newest, b4},
    {Field::ViewScan, 16, Newest, b4},
    {Field::BlockSizeFFT, 5, Newest, b4},
    {Field::BlockSizeFFTa, 5, Newest, blockSizeBytes},
    {Field::BlockSizeFFTr, 5, Newest, blockSizeBytes},
    {Field::ChannelOn, 0, Newest, channelWords},
    {Field::ChannelView, 0, Newest, channelWords},
    {Field::ChannelType, 0, Newest, channelWords},
    {Field::ChannelPlace, 0, Newest, channelText50},
    {Field::ChannelDirection, 0, Newest, channelText25},
    {Field::ChannelSens, 0, Newest, channelWords},
    {Field::ChannelOffset, 10, Newest, channelWords},
    {Field::ChannelFormula, 13, Newest, channelText50},
    {Field::ChannelBeginPoint, 1, Newest, channelWords},
    {Field::ChannelColor, 0, Newest, channelWords},
    {Field::ChannelGain, 2, Newest, channelWords},
    {Field::SensorName, 4, Newest, channelText25},
    {Field::ChannelY, 5, Newest, channelWords},
    {Field::ChannelYm, 5, Newest, channelWords},
    {Field::ChannelDifferential, 11, Newest, b4},
    {Field::ProbeFreq, 0, Newest, probeBytes},
    {Field::Filter, 0, Newest, filterBytes},
    {Field::DataN, 0, Newest, b4},
    {Field::InputMode, 2, Newest, b4},
    {Field::SynchroAdType, 2, Newest, b4},
    {Field::SynchroAdMode, 2, Newest, b4},
    {Field::SynchroAdChannel, 2, Newest, b4},
    {Field::SynchroAdPorog, 2, Newest, b4},
    {Field::ViewStyle, 6, Newest, b4},
    {Field::ModuleSerialNumber, 7, Newest, text16},
    {Field::Unread, 7, 7, text1000},
    {Field::ModeRec, 11, Newest, modeRecBytes},
    {Field::RecTimeHour, 17, Newest, b4},
    {Field::RecTimeMin, 17, Newest, b4},
    {Field::RecTimeSec, 17, Newest, b4},
    {Field::RecTimeHourCycle, 17, Newest, b4},
    {Field::RecTimeMinCycle, 17, Newest, b4},
    {Field::RecTimeSecCycle, 17, Newest, b4},
    {Field::SolidFileName, 11, Newest, solidNameBytes},
    {Field::FreqADC, 11, Newest, b4},
    {Field::Description, 0, Newest, text1000},
    {Field::MarkerN, 12, Newest, b4},
    {Field::MarkerDate, 12, Newest, markerDates},
    {Field::MarkerRemark, 12, Newest, markerRemarks},
    {Field::MarkerColor, 12, Newest, markerWords},
    {Field::MarkerOn, 12, Newest, markerWords},
    {Field::MarkerShift, 12, Newest, markerWords},
};
// Catches a field added to the enumeration without a rule, or the reverse; a field entered twice
// in place of another would still pass the count.
static_assert(sizeof(rules) / sizeof(rules[0]) == FieldCount);

constexpr Layout describe(int k)
{
    Layout l;
    l.number = k;
    l.probeN = probeNOf(k);
    l.filterM = filterMOf(k);
    l.remarkWidth = remarkWidthOf(k);
    l.solidNameWidth = solidNameWidthOf(k);
    l.activeFirst = k >= 16;
    // Layouts 13 and 14 have equal lengths and the same field positions, so this flag, not the
    // packing, tells them apart.
    l.offsetFloat = k >= 14;
    l.modeRecInt32 = k >= 17;
    int at = 0;
    for (const FieldRule& r : rules) {
        const bool present = k >= r.from && k <= r.to;
        // An absent field gets -1, an offset that ByteReader and ByteWriter refuse, and takes no
        // bytes.
        l.offset[static_cast<int>(r.field)] = present ? at : -1;
        if (present) at += r.bytes(k);
    }
    // Layout 5: the one block size stands for all three.
    if (k == 5) {
        // The two extra sizes have zero width in layout 5, so the walk leaves their offsets on the
        // field that follows, ChannelOn. They are pointed back at the one stored size.
        l.offset[static_cast<int>(Field::BlockSizeFFTa)] = l.offset[static_cast<int>(Field::BlockSizeFFT)];
        l.offset[static_cast<int>(Field::BlockSizeFFTr)] = l.offset[static_cast<int>(Field::BlockSizeFFT)];
    }
    // The end of the last field is the header's length, and in the current layout also where
    // ChannelImport starts reading samples.
    l.headerSize = at;
    return l;
}

constexpr std::array<Layout, CurrentLayout + 1> describeAll()
{
    std::array<Layout, CurrentLayout + 1> all{};
    for (int k = 0; k <= CurrentLayout; ++k) all[k] = describe(k);
    return all;
}

constexpr std::array<Layout, CurrentLayout + 1> layouts = describeAll();

// The header lengths the layouts are known by; the packing above must reproduce them.
constexpr int knownHeaderSizes[CurrentLayout + 1] = {5238,  5366,  5514,  5534,  6334,  6594,  6606,
                                                     7622,  6878,  7006,  7134,  7169,  14173, 15773,
                                                     15773, 15774, 15778, 15804, 15804, 16956, 23100};
// Totals reveal a wrong width or range: layout 8 drops the 1000 unread bytes of layout 7 and gains
// two check frequencies for 32 channels, 256 bytes, so 7622 becomes 6878.
constexpr bool headerSizesAgree()
{
    for (int k = 0; k <= CurrentLayout; ++k)
        if (layouts[k].headerSize != knownHeaderSizes[k]) return false;
    return true;
}
static_assert(headerSizesAgree(), "a layout's packed fields do not add up to its header length");
static_assert(layouts[0].headerSize == Layout0HeaderSize && layouts[CurrentLayout].headerSize == CurrentHeaderSize);
// A total cannot show two fields swapped, so some offsets are pinned as well. Description at 6622
// plus its 1000 bytes gives 7622, the whole of layout 7.
static_assert(layouts[7].at(Field::Description) == 6622 && layouts[19].at(Field::Filter) == 8338);
static_assert(layouts[CurrentLayout].at(Field::MarkerN) == 16096);

}  // namespace

// The number indexes the table directly and must lie between 0 and CurrentLayout, so a number read
// from a file has to be checked before the call. The reference stays valid for the whole run.
const Layout& layoutOf(int number)
{
    return layouts[static_cast<std::size_t>(number)];
}

}  // namespace files
