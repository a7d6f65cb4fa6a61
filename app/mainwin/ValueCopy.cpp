/*
 * Turns the frames in the store into tab-separated text, gathered in one string. BuildValueCopy
 * puts the heading first, then walks the frames block by block and appends the text of each
 * channel's code, asking the callback after each block whether to go on. ChannelValue converts a
 * code to its value, and ValueTexts keeps the result as text per code, so a change of calibration
 * during the build would not reach codes already seen.
 */
#include "mainwin/ValueCopy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "files/modFile.h"
#include "model/ChannelTypes.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace mainwin {

using modMain::GlobalState;

namespace {

// The texts of one channel's values by code, made on first use: a record holds millions of
// samples but a channel only 65,536 different codes.
class ValueTexts {
public:
    ValueTexts(const GlobalState& g, int32_t channel) : g_(g), channel_(channel), start_(65536, kNone) {}

    void append(std::string& out, int16_t code)
    {
        // Moves the codes -32768..32767 to the indices 0..65535; code -1 has index 32767.
        const size_t i = static_cast<size_t>(code + 32768);
        if (start_[i] == kNone) {
            char buffer[vb::kCstrMax];
            const char* end = vb::cstrInto(buffer, ChannelValue(g_, channel_, code));
            start_[i] = static_cast<uint32_t>(pool_.size());
            // One byte holds the length, so a text may have at most 255 characters. "12,5" takes
            // five bytes of the pool: the length 4 and its four characters.
            pool_.push_back(static_cast<char>(end - buffer));
            pool_.append(buffer, static_cast<size_t>(end - buffer));
        }
        // Taken only now, because the appends above may have moved the pool's memory; for the same
        // reason the table holds offsets and not pointers.
        const char* p = pool_.data() + start_[i];
        out.append(p + 1, static_cast<size_t>(static_cast<unsigned char>(*p)));
    }

private:
    // No real offset can reach this value: 65,536 texts of at most 256 bytes each end at 16 MB.
    static constexpr uint32_t kNone = UINT32_MAX;
    const GlobalState& g_;
    int32_t channel_;
    std::vector<uint32_t> start_;  // offset of the length-prefixed text in pool_
    std::string pool_;
};

void appendLine(std::string& out, const QString& line)
{
    out += line.toStdString();
    out += "\r\n";
}

}  // namespace

std::vector<int32_t> ValueCopyChannels(const GlobalState& g)
{
    std::vector<int32_t> channels;
    if (g.Imposition) {
        for (int32_t n = 1; n <= modMain::ChannelsPerFrame; ++n)
            if (g.ChannelView[modMain::ChannelSlot(n)] == 1) channels.push_back(n);
    } else if (const int32_t a = modMain::ActiveChannelOrNone(g)) {
        channels.push_back(a);
    }
    return channels;
}

// Code 1000 with zero 0, range 1, offset 0 and sensitivity 1.25 gives 1250, then 312.5 after the
// division by 4, then 250; a derived channel with divisor 10 shows 25.
double ChannelValue(const GlobalState& g, int32_t channel, int32_t code)
{
    const size_t c = modMain::ChannelSlot(channel);
    const double volts = static_cast<double>(code - g.ChannelZero[c]) * modMain::MillivoltPerCode;
    // A current meter leaves before the division, since its sensitivity and offset hold the
    // velocity calibration k and b and do not describe the signal.
    if (g.ChannelType[c] == channeltype::CurrentMeter) return volts;
    double v = (volts / std::pow(4.0, g.ChannelGain[c]) - g.ChannelOffset[c]) / g.ChannelSens[c];
    if (g.ChannelType[c] == channeltype::Parameters) {
        // Indexed by the channel number itself, unlike the other arrays here, which take the slot.
        // A divisor of 0 or less leaves the value undivided.
        const int32_t divisor = g.ParameterDivisor[static_cast<size_t>(channel)];
        if (divisor > 0) v /= divisor;
    }
    return v;
}

std::string ValueCopyHeading(const GlobalState& g)
{
    std::string out;
    appendLine(out, QStringLiteral("Quandrell v%1.%2.%3")
                        .arg(modFile::ProgramVersionMajor)
                        .arg(modFile::ProgramVersionMinor)
                        .arg(modFile::ProgramVersionRevision));
    appendLine(out, QStringLiteral("Станция: ") + g.StationName);
    appendLine(out, QStringLiteral("Гидроагрегат №") + vb::intText(g.UnitNumber));
    appendLine(out, QStringLiteral("Режим: ") + g.ModeText);
    appendLine(out, QStringLiteral("Дата и время: ") + vb::dateTimeText(g.DateTimeRecord));
    appendLine(out, QStringLiteral("Частота вращения: ") + g.FreqRotorText);
    const std::vector<int32_t> channels = ValueCopyChannels(g);
    // The label is repeated for each channel, so that every entry stands over its column; without
    // channels the line is empty but keeps its CR LF.
    auto line = [&](const QString& label, const std::function<QString(size_t)>& text) {
        QStringList entries;
        for (int32_t n : channels) entries << label + text(modMain::ChannelSlot(n));
        appendLine(out, entries.join(QLatin1Char('\t')));
    };
    line(QStringLiteral("Тип измерения: "), [&g](size_t c) { return g.ChannelTypeName.value(g.ChannelType[c]); });
    line(QStringLiteral("Место: "), [&g](size_t c) { return g.ChannelPlace[c]; });
    line(QStringLiteral("Направление: "), [&g](size_t c) { return g.ChannelDirection[c]; });
    return out;
}

int32_t ValueCopyBlocks(const GlobalState& g)
{
    const int32_t n = modMain::FramesHeld(g);
    // Rounds up: 1024 frames make one block, 1025 make two, none make none.
    return (n + ValueCopyBlockFrames - 1) / ValueCopyBlockFrames;
}

std::string BuildValueCopy(const GlobalState& g, const std::function<bool(int32_t block)>& afterBlock)
{
    std::string out = ValueCopyHeading(g);
    const std::vector<int32_t> channels = ValueCopyChannels(g);
    const int32_t n = modMain::FramesHeld(g);
    std::vector<std::unique_ptr<ValueTexts>> texts;
    for (int32_t c : channels) texts.push_back(std::make_unique<ValueTexts>(g, c));
    // A typical value takes a handful of characters; the buffer grows when it needs more.
    out.reserve(out.size() + static_cast<size_t>(n) * (channels.size() * 8 + 2));

    size_t keptEnd = out.size();  // the text up to the end of the blocks kept on a cancel
    const int32_t blocks = ValueCopyBlocks(g);
    for (int32_t b = 1; b <= blocks; ++b) {
        const int32_t first = (b - 1) * ValueCopyBlockFrames + 1;
        const int32_t last = std::min(n, b * ValueCopyBlockFrames);
        for (int32_t f = first; f <= last; ++f) {
            for (size_t i = 0; i < channels.size(); ++i) {
                if (i) out.push_back('\t');
                texts[i]->append(out, g.DataSignal[modMain::FrameSlot(f, channels[i])]);
            }
            out += "\r\n";
        }
        if (afterBlock && !afterBlock(b)) {
            // A refusal after block 3 cuts the text back to the end of block 2. After block 1
            // there is nothing earlier to fall back on, so that block stays.
            if (b == 1) keptEnd = out.size();
            out.resize(keptEnd);
            return out;
        }
        keptEnd = out.size();
    }
    // With no frames the loop does not run, the callback is not called and the text is the heading
    // alone.
    return out;
}

}  // namespace mainwin
