// Exports that use the E14-140 for one short job and give it back before they return: the mean
// code of every channel, the peak-to-peak of one channel, the revision and serial number, the
// module information texts and the 16 TTL lines.
//
// Each export opens its own connection. While a stream or a recording holds the module, the
// device refuses a second opening and these exports report status 3 instead of disturbing it;
// the two reads know it beforehand and report the module busy (status 37) without touching it.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "ModuleConnection.h"
#include "ModuleTexts.h"
#include "Quandrell.h"
#include "ReadRequests.h"

using namespace acquisition;

namespace {

// A one-shot conversion: the connection's ADC set to the given inputs and rate, one
// synchronous read of `words` words into `buffer`.
struct OneShot {
    int channels = 1;
    uint16_t control[32] = {};
    double adcRate = 10.0;  // kHz
    uint32_t words = 0;
    uint32_t timeoutMs = 0;
};

int readOnce(ModuleConnection& c, const OneShot& shot, std::vector<int16_t>& buffer)
{
    ILE140& module = c.module();
    LusbAdcParameters p{};
    if (!module.GET_ADC_PARS(&p)) return QuandrellStatusGetAdcPars;
    p.ClkSource = 0;
    p.EnableClkOutput = 0;
    p.InputMode = 0;
    p.ChannelsQuantity = static_cast<uint16_t>(shot.channels);
    std::fill(std::begin(p.ControlTable), std::end(p.ControlTable), uint16_t{0});
    std::copy(shot.control, shot.control + shot.channels, p.ControlTable);
    p.AdcRate = shot.adcRate;
    p.InterKadrDelay = 1.0 / shot.adcRate;
    if (!module.SET_ADC_PARS(&p)) return QuandrellStatusSetAdcPars;
    try {
        buffer.assign(2 * static_cast<size_t>(shot.words), 0);
    } catch (const std::bad_alloc&) {
        return QuandrellStatusReadBuffer;
    }
    if (!module.STOP_ADC()) return QuandrellStatusStopAdcBefore;
    LusbReadRequest request{buffer.data(), shot.words, 0, nullptr, shot.timeoutMs};
    if (!module.START_ADC()) return QuandrellStatusStartAdc;
    if (!module.ReadData(&request) || request.NumberOfWordsPassed != shot.words)
        return QuandrellStatusReadData;
    return QuandrellStatusOk;
}

int stopAfterRead(ModuleConnection& c)
{
    if (!c.module().STOP_ADC()) return QuandrellStatusStopAdcAfter;
    if (!LusbCancelIo(c.handle())) return QuandrellStatusCancelIo;
    return QuandrellStatusOk;
}

// A whole one-shot export: connection, the read, `use` on the words read, the ADC stopped and
// the pending requests cancelled, the connection closed.
template <typename Use>
int oneShotExport(OneShot shot, Use use)
{
    if (ModuleConnection::anyDeviceOpen()) return QuandrellStatusModuleBusy;
    shot.timeoutMs = requestTimeoutMs(shot.words, shot.adcRate);
    ModuleConnection c;
    int status = c.open(StepsAll);
    std::vector<int16_t> buffer;
    if (status == QuandrellStatusOk) status = readOnce(c, shot, buffer);
    if (status == QuandrellStatusOk) {
        use(buffer);
        status = stopAfterRead(c);
    }
    return c.close(status);
}

// A text field of the module description, which need not be terminated inside its array.
template <size_t N>
std::string field(const char (&text)[N])
{
    return std::string(text, strnlen(text, N));
}

// Lines of one information text, joined by line feeds and cut to fit a 1000-byte buffer.
class InfoText {
public:
    InfoText& line(const std::string& text)
    {
        if (!text_.empty()) text_ += '\n';
        text_ += text;
        return *this;
    }
    InfoText& format(const char* pattern, ...) __attribute__((format(printf, 2, 3)))
    {
        char buffer[1000];
        va_list args;
        va_start(args, pattern);
        std::vsnprintf(buffer, sizeof buffer, pattern, args);
        va_end(args);
        return line(buffer);
    }
    void copyTo(char* out) const
    {
        if (!out) return;
        const size_t n = std::min<size_t>(text_.size(), 999);
        std::memcpy(out, text_.data(), n);
        out[n] = '\0';
    }

private:
    std::string text_;
};

const char* choose(unsigned value, std::initializer_list<const char*> texts)
{
    const unsigned last = static_cast<unsigned>(texts.size()) - 1;
    return texts.begin()[std::min(value, last)];
}

void describeParameters(const LusbAdcParameters& p, InfoText& t)
{
    using namespace texts;
    t.line(kParsHead);
    t.line(std::string(kClkSource) + choose(p.ClkSource, {kClk0, kClk1, kClk2}));
    t.line(std::string(kClkOutput) + choose(p.EnableClkOutput, {kOut0, kOut1, kOut2}));
    t.line(std::string(kInputMode) + choose(p.InputMode, {kMode0, kMode1, kMode2, kMode3, kMode4}));
    const bool byLevel = p.SynchroAdType == 0;
    t.line(std::string(kSynchroType) + (byLevel ? kTypeLevel : kTypeEdge));
    if (p.SynchroAdMode <= 1) {
        const char* mode = byLevel ? (p.SynchroAdMode == 0 ? kLevelAbove : kLevelBelow)
                                   : (p.SynchroAdMode == 0 ? kEdgeUp : kEdgeDown);
        t.line(std::string(kSynchroMode) + mode);
    } else {
        t.line(std::string(kSynchroMode) + std::to_string(p.SynchroAdMode));
    }
    t.format(kSynchroChannel, static_cast<int>(p.SynchroAdChannel));
    t.format(kSynchroPorog, static_cast<int>(p.SynchroAdPorog));
    t.format(kChannels, static_cast<int>(p.ChannelsQuantity));
    t.format(kAdcRate, p.AdcRate);
    t.format(kInterFrame, p.InterKadrDelay);
    t.format(kFrameRate, p.KadrRate);
}

int mainInfo(char* const out[8])
{
    using namespace texts;
    ModuleConnection c;
    int status = c.open(StepsInformation);
    if (status != QuandrellStatusOk) return c.close(status);
    const LusbModuleDescription& d = c.description();

    InfoText().format(kSlotLine, c.name(), c.slot()).line(c.usbSpeed() == 0 ? kFullSpeed : kHighSpeed).copyTo(out[0]);
    InfoText()
        .line(kModuleHead)
        .line(kMaker + field(d.Module.CompanyName))
        .line(kModule + field(d.Module.DeviceName))
        .line(kSerial + field(d.Module.SerialNumber))
        .line(kRevision + std::string(1, d.Module.Revision))
        .line(kComment + field(d.Module.Comment))
        .copyTo(out[1]);
    if (d.Interface.Active)
        InfoText()
            .line(kInterfaceHead)
            .line(kInterfaceName + field(d.Interface.Name))
            .line(kComment + field(d.Interface.Comment))
            .copyTo(out[2]);
    if (d.Mcu.Active)
        InfoText()
            .line(kMcuHead)
            .line(kMcuName + field(d.Mcu.Name))
            .format(kMcuClock, d.Mcu.ClockRate)
            .line(kFirmwareVersion + field(d.Mcu.FirmwareVersion))
            .line(kFirmwareDate + field(d.Mcu.FirmwareDate))
            .line(kFirmwareMaker + field(d.Mcu.FirmwareManufacturer))
            .line(kFirmwareAuthor + field(d.Mcu.FirmwareAuthor))
            .line(kFirmwareComment + field(d.Mcu.FirmwareComment))
            .line(kComment + field(d.Mcu.Comment))
            .copyTo(out[3]);
    if (d.Adc.Active)
        InfoText()
            .line(kAdcHead)
            .line(kAdcName + field(d.Adc.Name))
            .format(kAdcOffset, d.Adc.OffsetCalibration[0])
            .format(kAdcScale, d.Adc.ScaleCalibration[0])
            .line(kComment + field(d.Adc.Comment))
            .copyTo(out[4]);
    if (d.Dac.Active)
        InfoText()
            .line(kDacHead)
            .line(kDacName + field(d.Dac.Name))
            .format(kDacOffset, d.Dac.OffsetCalibration[0])
            .format(kDacScale, d.Dac.ScaleCalibration[0])
            .line(kComment + field(d.Dac.Comment))
            .copyTo(out[5]);
    if (d.DigitalIo.Active)
        InfoText()
            .line(kDioHead)
            .line(kDioName + field(d.DigitalIo.Name))
            .format(kDioIn, static_cast<int>(d.DigitalIo.InLinesQuantity))
            .format(kDioOut, static_cast<int>(d.DigitalIo.OutLinesQuantity))
            .line(kComment + field(d.DigitalIo.Comment))
            .copyTo(out[6]);

    LusbAdcParameters p{};
    if (!c.module().GET_ADC_PARS(&p)) return c.close(QuandrellStatusGetAdcPars);
    InfoText t;
    describeParameters(p, t);
    t.copyTo(out[7]);
    return c.close(QuandrellStatusOk);
}

// The digital-line exports: version, interface and device, then one operation.
template <typename Operation>
int digitalLines(Operation operation)
{
    ModuleConnection c;
    int status = c.open(StepsDigitalLines);
    if (status == QuandrellStatusOk) status = operation(c.module());
    return c.close(status);
}

}  // namespace

extern "C" {

QUANDRELL_API int32_t ReadDataChannels(double* channelMean, int32_t frameCount) noexcept
{
    if (!channelMean || frameCount < 1 || frameCount > 65535) return QuandrellStatusReadBuffer;
    OneShot shot;
    shot.channels = 32;
    for (int i = 0; i < 32; ++i) shot.control[i] = controlEntry(i, 0, false);
    shot.adcRate = 32.0;
    shot.words = static_cast<uint32_t>(frameCount) * 32;
    return oneShotExport(shot, [&](const std::vector<int16_t>& buffer) {
        for (int ch = 0; ch < 32; ++ch) {
            int64_t sum = 0;
            for (int f = 0; f < frameCount; ++f) sum += buffer[static_cast<size_t>(f) * 32 + ch];
            channelMean[ch] = static_cast<double>(sum / frameCount);
        }
    });
}

QUANDRELL_API int32_t ReadDataVibro(int32_t channelIndex, double* peakToPeak,
                                    int32_t sampleCount) noexcept
{
    if (channelIndex < 0 || channelIndex > 31) return QuandrellStatusSetAdcPars;
    if (!peakToPeak || sampleCount < 8 || sampleCount > 65535) return QuandrellStatusReadBuffer;
    OneShot shot;
    shot.channels = 1;
    shot.control[0] = controlEntry(channelIndex, 0, false);
    shot.adcRate = 10.0;
    shot.words = static_cast<uint32_t>(sampleCount);
    return oneShotExport(shot, [&](const std::vector<int16_t>& buffer) {
        const int segment = sampleCount / 8;
        double sumMax = 0.0;
        double sumMin = 0.0;
        for (int s = 0; s < 8; ++s) {
            const int16_t* first = buffer.data() + static_cast<size_t>(s) * segment;
            const auto [lo, hi] = std::minmax_element(first, first + segment);
            sumMax += *hi;
            sumMin += *lo;
        }
        *peakToPeak = std::abs(sumMax / 8.0 - sumMin / 8.0);
    });
}

QUANDRELL_API int32_t ReadRevisionADC(char* revision, char* serial) noexcept
{
    ModuleConnection c;
    const int status = c.open(StepsRevision);
    if (status == QuandrellStatusOk) {
        if (revision) *revision = c.description().Module.Revision;
        copySerial(c, serial);
    }
    return c.close(status);
}

QUANDRELL_API int32_t MainInfoE140(char* text1, char* text2, char* text3, char* text4,
                                   char* text5, char* text6, char* text7, char* text8) noexcept
{
    char* const out[8] = {text1, text2, text3, text4, text5, text6, text7, text8};
    try {
        return mainInfo(out);
    } catch (const std::bad_alloc&) {
        return QuandrellStatusReadBuffer;
    }
}

QUANDRELL_API int32_t DigitalLinesEnableTtlOut(int32_t enable) noexcept
{
    return digitalLines([&](ILE140& m) {
        return m.ENABLE_TTL_OUT((enable & 0xFF) != 0) ? QuandrellStatusOk : QuandrellStatusEnableTtlOut;
    });
}

QUANDRELL_API int32_t DigitalLinesTtlIn(int32_t* lines) noexcept
{
    if (!lines) return QuandrellStatusTtlIn;
    return digitalLines([&](ILE140& m) {
        uint16_t word = 0;
        if (!m.TTL_IN(&word)) return QuandrellStatusTtlIn;
        *lines = word;
        return QuandrellStatusOk;
    });
}

QUANDRELL_API int32_t DigitalLinesTtlOut(int32_t lines) noexcept
{
    return digitalLines([&](ILE140& m) {
        return m.TTL_OUT(static_cast<uint16_t>(lines & 0xFFFF)) ? QuandrellStatusOk : QuandrellStatusTtlOut;
    });
}

}  // extern "C"
