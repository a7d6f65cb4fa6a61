/*
 * Decodes a record of one-byte samples into an ordinary record in memory. The reader walks the
 * channel blocks to find the trailer, checks the values that later steps depend on and derives the
 * time base; every refusal falls in this part. Only then is a working copy filled, raw bytes first
 * and scaled codes once the sensitivities are in. The cut to whole revolutions and the channel
 * count come after the commit because they work on the committed state.
 */
#include "files/modFileDDI.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <optional>

#include "files/ByteIO.h"
#include "files/ForeignRecord.h"
#include "model/ChannelTypes.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "text/Cp1251.h"
#include "text/DateTime.h"
#include "text/Numbers.h"

namespace modFileDDI {

using modMain::ChannelSlot;
using modMain::FrameSlot;

using files::MarkerChannel;
using files::MarkerPulse;

namespace {

const QString OpenTitle = QStringLiteral("Открытие");
constexpr int MarkerEntries = 40;
constexpr int ProbePerChannel = 3;
constexpr int ModeTextWidth = 56;
constexpr int NameWidth = 40;
constexpr int StationWidth = 81;
constexpr int StationCharacters = 35;

bool refuse(const QString& why)
{
    return files::refuseSystemFile(QStringLiteral("Файл ГРЕТ-6"), why);
}

QString zeroEnded(files::ByteReader& r, std::int64_t at, int width)
{
    const std::uint8_t* p = r.bytes(at, width);
    return p ? ReadModeText(p, width) : QString();
}

// The record start of a block, composed from its fields; nothing when they name no moment.
std::optional<double> blockDate(files::ByteReader& r, std::int64_t at)
{
    // The day is stored before the month while QDate takes the month first: the values 2001, 9 and
    // 4 at offsets 1, 3 and 5 mean 9 April 2001.
    const QDate date(r.u16(at + 1), r.u8(at + 5), r.u8(at + 3));
    const QTime time(r.u8(at + 7), r.u8(at + 9), r.u8(at + 11));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return vb::toOleDate(date, time);
}

}  // namespace

QString ReadModeText(const std::uint8_t* text, int width)
{
    // Without a zero byte find returns text + width, so the whole field is taken and nothing
    // behind it is read.
    const auto* end = std::find(text, text + width, std::uint8_t{0});
    return vb::fromCp1251(reinterpret_cast<const char*>(text), static_cast<std::size_t>(end - text));
}

bool ReadFile(modMain::AppContext& c)
{
    modMain::GlobalState& g = c.g;
    files::FileBytes file;
    if (!file.open(g.PathFileData)) return files::refuseFile(file.errorText(), OpenTitle);
    // The head counts the first block's channel byte as its own last byte, so it is one longer
    // than the offset FirstBlock.
    if (file.size() < HeadSize)
        return refuse(QStringLiteral("заголовок неполон (%1 байт вместо %2).").arg(file.size()).arg(HeadSize));
    files::ByteReader r(file.data(), static_cast<std::size_t>(file.size()));

    // The blocks: a first byte of 1..7 starts a block, anything else the trailer.
    std::array<std::int64_t, MaxBlocks> blockAt{};
    int blocks = 0;
    std::int64_t at = FirstBlock;
    while (blocks < MaxBlocks && r.has(at, 1)) {
        const int c = r.u8(at);
        // No block count is read: the trailer starts with the station text, and a first byte of 0
        // or above 7 ends the walk. After seven blocks the loop ends by itself and the trailer is
        // taken without this test.
        if (c < 1 || c > MaxBlocks) break;
        if (!r.has(at, BlockSize)) return refuse(QStringLiteral("блок канала %1 неполон.").arg(c));
        blockAt[static_cast<std::size_t>(blocks++)] = at;
        at += BlockSize;
    }
    if (blocks == 0) return refuse(QStringLiteral("в файле нет ни одного канала."));
    if (!r.has(at, TrailerSize)) return refuse(QStringLiteral("нет завершающего блока с названием станции."));
    const std::int64_t trailer = at;

    std::array<float, MaxBlocks + 1> divisor{};
    // Divisors are kept by channel number, not by block order. Should two blocks name one channel,
    // the later one supplies both the divisor and the samples.
    for (int k = 0; k < blocks; ++k) {
        const int c = r.u8(blockAt[static_cast<std::size_t>(k)]);
        const float d = r.f32(blockAt[static_cast<std::size_t>(k)] + 1877);
        if (d == 0 || !std::isfinite(d))
            return refuse(QStringLiteral("недопустимый делитель канала %1 (%2).").arg(c).arg(vb::cstr(d)));
        const float sens = r.f32(trailer + 88 + 4 * (c - 1));
        if (!std::isfinite(sens)) return refuse(QStringLiteral("недопустимая чувствительность канала %1.").arg(c));
        if (const QString why = files::channelTypeProblem(c, r.u8(trailer + 81 + (c - 1))); !why.isEmpty())
            return refuse(why);
        divisor[static_cast<std::size_t>(c)] = d;
    }

    // Rotation data: they give the revolutions, the poles and the sampling rate.
    const float speed = r.f32(46);
    const float spacing = r.f32(10);
    // The negated comparison refuses NaN as well; speed and spacing both serve as divisors below.
    if (!(speed > 0) || !std::isfinite(speed))
        return refuse(QStringLiteral("номинальная частота вращения (%1 об/мин) должна быть больше нуля.")
                          .arg(vb::cstr(speed)));
    if (!(spacing > 0) || !std::isfinite(spacing))
        return refuse(QStringLiteral("шаг спектральных линий (%1 Гц) должен быть больше нуля.").arg(vb::cstr(spacing)));
    // With 3000 rpm and a spacing of 5 Hz: 3000 / 60 / 5 = 10 revolutions, 50 x 120 / 3000 = 2
    // poles, a duration of 2 x 10 x 0.5 / 50 = 0.2 s and a rate of 1024 / 0.2 = 5120 Hz. Refusing
    // counts below 1 also keeps the duration above zero.
    const std::optional<std::int32_t> revolutions = vb::clng(speed / 60.0 / spacing);
    const std::optional<std::int32_t> poles = vb::clng(50.0 * 120.0 / speed);
    if (!revolutions || *revolutions < 1 || !poles || *poles < 1)
        return refuse(QStringLiteral("частота вращения и шаг спектральных линий не дают целого числа оборотов и "
                                     "полюсов."));
    const double duration = *poles * static_cast<double>(*revolutions) * 0.5 / 50;
    const std::optional<std::int32_t> rate = vb::clng(Frames / duration);
    if (!rate || *rate < 1)
        return refuse(QStringLiteral("частота дискретизации (%1 Гц) вне допустимого диапазона.")
                          .arg(vb::cstr(Frames / duration)));

    // The working copy.
    auto s = std::make_unique<files::ForeignStage>();
    files::beginForeignStage(*s, g, true);
    s->Frames.assign(static_cast<std::size_t>(Frames) * modMain::ChannelsPerFrame, 0);

    const int active = r.u8(FirstBlock);
    s->ActiveChannel = active;
    s->ChannelView[ChannelSlot(active)] = 1;
    s->UnitNumber = r.u8(2);
    const auto single = [&r](std::int64_t offset) { return vb::cstr(r.f32(offset)); };
    auto& remark = s->RemarkText;
    remark[0] = single(26);
    remark[8] = remark[9] = single(30);
    remark[2] = remark[7] = single(34);
    remark[10] = remark[11] = single(50);
    remark[12] = remark[13] = single(54);
    remark[27] = QStringLiteral("Биение вала: ") + single(58);
    s->ModeText = zeroEnded(r, 62, ModeTextWidth);
    for (int c = 1; c <= MaxBlocks; ++c)
        for (int k = 1; k <= ProbePerChannel; ++k)
            s->ProbeFreq[modMain::ProbeSlot(c, k)] = r.f32(142 + 12 * (c - 1) + 4 * (k - 1));

    // Marker positions: entries 2..40 counted in frames from entry 1.
    s->DataN = Frames;
    const std::int64_t reference = r.i32(396);
    // The 40 entries fill bytes 396 to 555, right up to the first block. With entry 1 at 100, an
    // entry of 612 puts a pulse into frame 512. Entries at or before entry 1, or more than 1024
    // frames after it, are skipped. The difference is formed in 64 bits and cannot overflow. This
    // loop switches the marker channel on only when a pulse lands.
    for (int j = 2; j <= MarkerEntries; ++j) {
        const std::int64_t m = r.i32(396 + 4 * (j - 1)) - reference;
        if (m < 1 || m > Frames) continue;
        s->Frames[FrameSlot(static_cast<std::int32_t>(m), MarkerChannel)] = MarkerPulse;
        s->ChannelOn[ChannelSlot(MarkerChannel)] = 1;
    }
    s->ChannelSens[ChannelSlot(MarkerChannel)] = 1.25f;
    s->ChannelType[ChannelSlot(MarkerChannel)] = channeltype::Marker;

    // The blocks; the record start of the last one stands.
    for (int k = 0; k < blocks; ++k) {
        const std::int64_t b = blockAt[static_cast<std::size_t>(k)];
        const int c = r.u8(b);
        s->ChannelOn[ChannelSlot(c)] = 1;
        // A block whose date or time is invalid leaves the start set by an earlier block.
        if (const std::optional<double> date = blockDate(r, b)) s->DateTimeRecord = *date;
        modMain::DetectPlaceDirect(g, *s, zeroEnded(r, b + 85, NameWidth), c);
        // The block walk has already found all 1885 bytes present, so these 1024 exist. They are
        // stored unscaled; the loop after the trailer turns them into codes in place.
        const std::uint8_t* samples = r.bytes(b + 341, Frames);
        for (std::int32_t f = 1; f <= Frames; ++f) s->Frames[FrameSlot(f, c)] = samples[f - 1];
    }

    // The trailer.
    s->StationName = zeroEnded(r, trailer, StationWidth).left(StationCharacters);
    // The type byte of a channel the file does not hold may name no type: that channel keeps
    // the emptied one.
    for (int c = 1; c <= MaxBlocks; ++c) {
        const int type = r.u8(trailer + 81 + (c - 1));
        if (files::channelTypeProblem(c, type).isEmpty()) s->ChannelType[ChannelSlot(c)] = type;
        s->ChannelSens[ChannelSlot(c)] = r.f32(trailer + 88 + 4 * (c - 1));
    }

    // Codes in single precision: b / D / 1.25 x sensitivity.
    for (int c = 1; c <= MaxBlocks; ++c) {
        // A channel without a block still has a divisor of 0, and this test keeps it out of the
        // division.
        if (s->ChannelOn[ChannelSlot(c)] != 1) continue;
        const float d = divisor[static_cast<std::size_t>(c)];
        const float sens = s->ChannelSens[ChannelSlot(c)];
        for (std::int32_t f = 1; f <= Frames; ++f) {
            int16_t& code = s->Frames[FrameSlot(f, c)];
            // A byte of 200 with divisor 2 and sensitivity 2.5 gives 200 / 2 / 1.25 x 2.5 = 200.
            const float value = static_cast<float>(code) / d / 1.25f * sens;
            code = files::saturatedCode(value);
        }
    }

    s->Imposition = false;
    s->WindowBegin = 1;
    s->WindowEnd = Frames;
    s->FreqNominal = speed;
    s->FreqSety = 50;
    s->NumberRotorRecord = *revolutions;
    s->FreqHarmonic1 = speed / 60.0;
    s->Polus = *poles;
    s->DurationRecord = duration;
    s->FreqDesc = s->FreqDescR = *rate;
    s->StepDesc = 1 / duration;
    s->ViewStyle = 1;
    s->BlockSizeFFT = s->BlockSizeFFTa = s->BlockSizeFFTr = modMain::DataNGlobal;

    files::commitForeignStage(*s, c);
    modMain::AccountCutSignal(c);
    modMain::AccountChannelOnN(g);
    return true;
}

}  // namespace modFileDDI
