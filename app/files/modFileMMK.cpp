/*
 * Turns a ВИРС-12 record into an ordinary in-memory record in two stages. The head and the blocks
 * are first read straight from the file's bytes, and all refusals happen there. Then a
 * ForeignStage is filled with texts, marker pulses and scaled samples, and committed to the global
 * state in one step, after which the dependent values are recomputed from that state. A list of
 * checked blocks links the stages: the second pass relies on the channel numbers and extents
 * proved by the first.
 */
#include "files/modFileMMK.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "files/ByteIO.h"
#include "files/ForeignRecord.h"
#include "model/ChannelTypes.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "text/Cp1251.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace modFileMMK {

using modMain::FrameSlot;
using modMain::ProbeSlot;

using files::MarkerChannel;
using files::MarkerPulse;

namespace {

const QString OpenTitle = QStringLiteral("Открытие");
constexpr int MarkerPositions = 201;
constexpr int ProbeChannels = 15;
constexpr int ProbePerChannel = 4;
constexpr int NameWidth = 80;
// A text field takes one length byte plus its full width: the station text at 16 ends at 56, and
// the mode text starts at 57.
constexpr int TextWidth = 40;

bool refuse(const QString& why)
{
    return files::refuseSystemFile(QStringLiteral("Файл ВИРС-12"), why);
}

// A text of at most width bytes whose length byte precedes it (a longer length is cut to width).
QString countedText(files::ByteReader& r, std::int64_t lengthAt, int width)
{
    // The length byte is not trusted beyond the field: a stored 200 with width 40 reads 40 bytes,
    // so the neighbouring field stays out of the text.
    const int length = std::min<int>(r.u8(lengthAt), width);
    const std::uint8_t* p = r.bytes(lengthAt + 1, length);
    return p ? vb::fromCp1251(reinterpret_cast<const char*>(p), static_cast<std::size_t>(length)) : QString();
}

// What the checking pass keeps of a block for the decoding pass; at is the block's offset in the
// file.
struct Block {
    std::int64_t at = 0;
    int channel = 0;
    int type = 0;
    float sens = 0;
    float factor = 0;
};

}  // namespace

bool ReadFile(modMain::AppContext& c)
{
    modMain::GlobalState& g = c.g;
    files::FileBytes file;
    if (!file.open(g.PathFileData)) return files::refuseFile(file.errorText(), OpenTitle);
    if (file.size() < HeadSize)
        return refuse(QStringLiteral("заголовок неполон (%1 байт вместо %2).").arg(file.size()).arg(HeadSize));
    files::ByteReader r(file.data(), static_cast<std::size_t>(file.size()));

    // The channel blocks: where each lies, and that it lies inside the file.
    const int blockCount = r.u8(322);
    const std::int32_t n = r.i32(324);
    if (blockCount == 0) return refuse(QStringLiteral("в файле нет ни одного канала."));
    if (n < 1) return refuse(QStringLiteral("недопустимое число отсчетов канала (%1).").arg(n));
    // Widened to 64 bits before adding, because n may be close to the int32 maximum. With n = 1000
    // a block takes 1669 bytes, so the blocks start at 1416, 3085 and so on.
    const std::int64_t blockLength = BlockOverhead + static_cast<std::int64_t>(n);
    std::vector<Block> blocks;
    for (int k = 0; k < blockCount; ++k) {
        Block b;
        b.at = FirstBlock + k * blockLength;
        // One byte less than the block length is enough: the samples start at offset 668 and end
        // at 667 + n, so the last block may lack its closing byte.
        if (!r.has(b.at, blockLength - 1))
            return refuse(QStringLiteral("файл короче, чем указывают его заголовок и блоки каналов (%1 байт).")
                              .arg(file.size()));
        b.channel = r.u8(b.at);
        // The number later indexes the per-channel arrays and the frames, and put does not check
        // it again.
        if (!modMain::IsChannelNumber(b.channel))
            return refuse(QStringLiteral("недопустимый номер канала (%1) в блоке %2.").arg(b.channel).arg(k + 1));
        b.type = r.u8(b.at + 83);
        if (const QString why = files::channelTypeProblem(b.channel, b.type); !why.isEmpty()) return refuse(why);
        b.sens = r.f32(b.at + 84);
        b.factor = r.f32(b.at + 108);
        if (!std::isfinite(b.sens) || !std::isfinite(b.factor))
            return refuse(QStringLiteral("недопустимый коэффициент канала %1.").arg(b.channel));
        blocks.push_back(b);
    }

    // Rotation data: they give the sampling rate and the poles.
    const float rotation = r.f32(316);
    const std::int16_t revolutions = r.i16(292);
    const float speed = r.f32(264);
    // Written as a negated comparison so that NaN is refused too.
    if (!(rotation > 0) || !std::isfinite(rotation))
        return refuse(QStringLiteral("частота вращения (%1 Гц) должна быть больше нуля.").arg(vb::cstr(rotation)));
    if (revolutions < 1)
        return refuse(QStringLiteral("число оборотов записи (%1) должно быть больше нуля.").arg(revolutions));
    if (!std::isfinite(speed)) return refuse(QStringLiteral("недопустимая номинальная частота вращения."));
    // A longer record is squeezed into the kept frames over the same duration.
    const bool squeeze = n > KeptFrames;
    const std::int32_t frames = squeeze ? KeptFrames : n;
    const double duration = revolutions / static_cast<double>(rotation);
    // Example: 1000 samples over 10 revolutions at 50 Hz last 0.2 s, giving 5000 Hz. A squeezed
    // record divides the kept frames by the same duration, so its rate drops.
    const std::optional<std::int32_t> rate = vb::clng(frames / duration);
    if (!rate || *rate < 1)
        return refuse(QStringLiteral("частота дискретизации (%1 Гц) вне допустимого диапазона.")
                          .arg(vb::cstr(frames / duration)));
    std::int32_t poles = r.i16(262);
    if (poles < 1) {
        // 50 Hz gives 2 poles and 25 Hz gives 4; at 300 Hz the quotient rounds to 0 and the file
        // is refused.
        const std::optional<std::int32_t> derived = vb::clng(100.0 / rotation);
        if (!derived || *derived < 1)
            return refuse(QStringLiteral("число полюсов ротора не задано и не следует из частоты вращения."));
        poles = *derived;
    }

    // The working copy.
    auto s = std::make_unique<files::ForeignStage>();
    // No refusal follows this point, so a rejected file never reaches the commit.
    files::beginForeignStage(*s, g, true);
    // 1000 samples get 1024 frames; those past the last sample keep the zero they are filled with
    // here.
    const std::int32_t dataN = files::powerOfTwoAbove(n, KeptFrames);
    s->Frames.assign(static_cast<std::size_t>(dataN) * modMain::ChannelsPerFrame, 0);
    const auto put = [&s, dataN](std::int64_t frame, int channel, std::int16_t code) {
        // Marker positions may lie past dataN, so out-of-range frames are dropped here instead of
        // at each caller.
        if (frame >= 1 && frame <= dataN) s->Frames[FrameSlot(static_cast<std::int32_t>(frame), channel)] = code;
    };
    // Sample j (1-based) of a squeezed record: the position 1 + (j - 1) x 32768 / n, rounded.
    const double squeezeStep = static_cast<double>(KeptFrames) / n;
    const auto squeezed = [squeezeStep](std::int64_t j) {
        // With n = 100000 the last sample computes to 32768.67 and rounds to 32769, hence the cap.
        // The step is below 1, so no frame is skipped; where several samples meet on one frame,
        // the last one written stays.
        return std::min<std::int64_t>(KeptFrames,
                                      static_cast<std::int64_t>(vb::roundHalfEven(1.0 + (j - 1) * squeezeStep)));
    };

    // The first block in file order becomes active, whatever its channel number; the check for
    // zero blocks guarantees there is one.
    const int active = blocks.front().channel;
    s->ActiveChannel = active;
    s->ChannelView[modMain::ChannelSlot(active)] = 1;
    s->StationName = countedText(r, 16, TextWidth);
    s->UnitNumber = r.i16(260);
    s->ModeText = countedText(r, 57, TextWidth);
    const double date = r.f64(296);
    // A date that cannot be converted leaves the stage's own value in place.
    if (vb::fromOleDate(date)) s->DateTimeRecord = date;
    s->Imposition = false;

    for (int c = 1; c <= ProbeChannels; ++c)
        for (int k = 1; k <= ProbePerChannel; ++k)
            s->ProbeFreq[ProbeSlot(c, k)] = r.f32(328 + 16 * (c - 1) + 4 * (k - 1));

    // Marker positions count half frames.
    for (int i = 0; i < MarkerPositions; ++i) {
        // Halves round to even: a stored 2001 gives frame 1000, and 2003 gives 1002. Zero and
        // negative entries are skipped below.
        const double f = vb::roundHalfEven(r.i32(584 + 4 * i) / 2.0);
        if (f < 1 || f > (squeeze ? n : KeptFrames)) continue;
        // The range test above uses the file's frame numbers, so squeezing comes after it. With n
        // = 65536, frame 20001 lands on 10001.
        put(squeeze ? squeezed(static_cast<std::int64_t>(f)) : static_cast<std::int64_t>(f), MarkerChannel,
            MarkerPulse);
        s->ChannelOn[modMain::ChannelSlot(MarkerChannel)] = 1;
    }
    s->ChannelSens[modMain::ChannelSlot(MarkerChannel)] = 1.25f;
    s->ChannelType[modMain::ChannelSlot(MarkerChannel)] = channeltype::Marker;

    // The mode description.
    const auto single = [&r](std::int64_t at) { return vb::cstr(r.f32(at)); };
    const auto whole = [](long long v) { return vb::intText(v); };
    auto& remark = s->RemarkText;
    remark[0] = single(272);
    remark[1] = single(1404);
    remark[3] = remark[4] = remark[5] = single(1400);
    remark[8] = single(1392);
    remark[12] = remark[13] = single(1396);
    remark[2] = whole(r.i32(280));
    remark[7] = whole(r.i16(286));
    remark[10] = remark[11] = whole(r.i16(288));
    remark[24] = whole(r.i16(284));

    // The channel blocks. A sample byte b stands for b + 256 below 128 and for b from 128 on.
    for (const Block& b : blocks) {
        const std::size_t slot = modMain::ChannelSlot(b.channel);
        s->ChannelOn[slot] = 1;
        modMain::DetectPlaceDirect(g, *s, countedText(r, b.at + 1, NameWidth), b.channel);
        s->ChannelType[slot] = b.type;
        // A displacement channel ignores the stored sensitivity; the scaling below reads this
        // field back, so it must be set first.
        s->ChannelSens[slot] = b.type == channeltype::Displacement ? 1.0f : b.sens;
        const double scale = static_cast<double>(b.factor);
        const double sens = static_cast<double>(s->ChannelSens[slot]);
        const std::uint8_t* bytes = r.bytes(b.at + 668, n);
        for (std::int64_t j = 1; j <= n; ++j) {
            const int byte = bytes[j - 1];
            // This equals the signed byte plus 256: 128 stays 128, 255 stays 255, 0 becomes 256
            // and 127 becomes 383.
            const int v = byte < 128 ? byte + 256 : byte;
            // Factor 2, sensitivity 5 and byte 0 give 2 x 256 / 1.25 x 5 = 2048.
            put(squeeze ? squeezed(j) : j, b.channel, files::saturatedCode(scale * v / 1.25 * sens));
        }
    }

    // Rotation data and the record's geometry; marker pulses at both ends.
    s->Polus = poles;
    s->NumberRotorRecord = revolutions;
    s->FreqSety = 50;
    s->FreqNominal = speed;
    s->FreqDesc = s->FreqDescR = *rate;
    put(1, MarkerChannel, MarkerPulse);
    // The closing pulse goes on the last real sample, not on dataN: frame 1000 of 1024 in the
    // example above.
    put(frames, MarkerChannel, MarkerPulse);
    s->DataN = dataN;
    s->WindowBegin = 1;
    s->WindowEnd = dataN;
    // Counts the zero-filled frames as well: 1024 frames at 5000 Hz make 0.2048 s, and StepDesc is
    // the reciprocal.
    s->DurationRecord = static_cast<double>(dataN) / *rate;
    s->StepDesc = static_cast<double>(*rate) / dataN;
    s->ViewStyle = 1;
    s->BlockSizeFFT = s->BlockSizeFFTa = s->BlockSizeFFTr = modMain::DataNGlobal;

    // The commit must come first: the calls after it work on the global state, not on the stage.
    files::commitForeignStage(*s, c);
    modMain::AccountStepDesc(g, g.DataN);
    modMain::AccountCutSignal(c);
    modMain::AccountChannelOnN(g);
    return true;
}

}  // namespace modFileMMK
