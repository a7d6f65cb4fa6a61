/*
 * Decodes the header of a data file of any known layout into a working copy. One reader serves
 * them all: a layout table gives the offset of each field and tells which fields exist, and flags
 * cover values stored in another order or type. The stage must already hold the header defaults,
 * since a field the layout lacks is mostly left untouched. Nothing is refused here, so checking
 * the values is left to the caller.
 */
#include "files/modFileLastVersion.h"

#include "files/DataFileLayout.h"
#include "files/TextFields.h"
#include "model/StateProcedures.h"
#include "text/Numbers.h"

namespace modFileLastVersion {

using files::Field;
using files::Layout;

void ReadHeaderV(int k, files::HeaderStage& s, files::ByteReader& r)
{
    const Layout& L = files::layoutOf(k);
    const auto at = [&L](Field f) { return static_cast<std::int64_t>(L.at(f)); };
    const auto text = [&r](std::int64_t offset, int width) { return files::fieldText(r, offset, width); };
    const auto trimmed = [&r](std::int64_t offset, int width) {
        return files::trimBlanks(files::fieldText(r, offset, width));
    };

    s.HeaderSize = L.headerSize;
    s.FileVersionMajor = r.i32(at(Field::FileVersionMajor));
    s.FileVersionMinor = r.i32(at(Field::FileVersionMinor));
    s.FileVersionRevision = r.i32(at(Field::FileVersionRevision));

    // Scalars.
    s.Polus = r.i32(at(Field::Polus));
    s.FreqSety = r.i32(at(Field::FreqSety));
    s.NumberRotorRecord = r.i32(at(Field::NumberRotorRecord));
    s.StepDesc = r.f64(at(Field::StepDesc));
    s.DurationRecord = r.f32(at(Field::DurationRecord));
    s.FreqDesc = r.i32(at(Field::FreqDesc));
    // One test stands for a whole group: a layout with FreqDescR must have the nominal and
    // harmonic frequencies too. The FFT sizes, input mode and markers below follow the same rule.
    if (L.has(Field::FreqDescR)) {
        s.FreqDescR = r.i32(at(Field::FreqDescR));
        s.FreqNominal = r.f64(at(Field::FreqNominal));
        s.FreqHarmonic1 = r.f64(at(Field::FreqHarmonic1));
    } else {
        // Derived from the file's own values; a file without poles is refused after reading.
        s.FreqDescR = s.FreqDesc;
        // The guard avoids dividing by a pole count of 0; the stage then keeps the values it had.
        // 50 Hz and 2 poles give 120 x 50 / 2 = 3000 rpm and a first harmonic of 50 Hz.
        if (s.Polus > 0) {
            s.FreqNominal = 120.0 * s.FreqSety / s.Polus;
            s.FreqHarmonic1 = s.FreqNominal / 60;
        }
    }
    s.StationName = trimmed(at(Field::StationName), files::StationNameWidth);
    s.UnitNumber = r.i32(at(Field::UnitNumber));
    s.ModeText = trimmed(at(Field::ModeText), files::ModeTextWidth);
    s.DateTimeRecord = r.f64(at(Field::DateTimeRecord));

    // Overlay flag and active channel, in the layout's order; channel scanning.
    const std::int32_t first = r.i32(at(Field::PairFirst));
    const std::int32_t second = r.i32(at(Field::PairSecond));
    s.ActiveChannel = L.activeFirst ? first : second;
    s.Imposition = (L.activeFirst ? second : first) != 0;
    if (L.has(Field::ViewScan)) s.ViewScan = r.i32(at(Field::ViewScan)) != 0;

    // FFT block sizes (layout 5: one size at all three places).
    if (L.has(Field::BlockSizeFFT)) {
        s.BlockSizeFFT = r.i32(at(Field::BlockSizeFFT));
        s.BlockSizeFFTa = r.i32(at(Field::BlockSizeFFTa));
        s.BlockSizeFFTr = r.i32(at(Field::BlockSizeFFTr));
    }

    // Channel tables.
    for (int c = 0; c < files::Channels; ++c) {
        const std::int64_t word = 4 * c;
        s.ChannelOn[c] = r.i32(at(Field::ChannelOn) + word);
        s.ChannelView[c] = r.i32(at(Field::ChannelView) + word);
        s.ChannelType[c] = r.i32(at(Field::ChannelType) + word);
        s.ChannelPlace[c] = trimmed(at(Field::ChannelPlace) + c * files::PlaceWidth, files::PlaceWidth);
        s.ChannelDirection[c] =
            trimmed(at(Field::ChannelDirection) + c * files::DirectionWidth, files::DirectionWidth);
        // The type must be read before this line. A channel of type 3 gets 1.25 whatever the file
        // holds.
        s.ChannelSens[c] = s.ChannelType[c] == 3 ? 1.25f : r.f32(at(Field::ChannelSens) + word);
        if (L.has(Field::ChannelOffset)) {
            // Both forms take four bytes, so a wrong choice would leave the offsets right but
            // spoil the value: the integer 1 read as a float is about 1.4e-45.
            s.ChannelOffset[c] = L.offsetFloat ? r.f32(at(Field::ChannelOffset) + word)
                                               : static_cast<float>(r.i32(at(Field::ChannelOffset) + word));
        }
        if (L.has(Field::ChannelFormula))
            s.ChannelFormula[c] = trimmed(at(Field::ChannelFormula) + c * files::FormulaWidth, files::FormulaWidth);
        if (L.has(Field::ChannelBeginPoint)) s.ChannelBeginPoint[c] = r.f32(at(Field::ChannelBeginPoint) + word);
        s.ChannelColor[c] = modMain::ColorWithChannelCode(r.i32(at(Field::ChannelColor) + word), c + 1);
        if (L.has(Field::ChannelGain)) s.ChannelGain[c] = r.i32(at(Field::ChannelGain) + word);
        if (L.has(Field::SensorName))
            s.SensorName[c] = trimmed(at(Field::SensorName) + c * files::SensorNameWidth, files::SensorNameWidth);
        if (L.has(Field::ChannelY)) {
            s.ChannelY[c] = r.i32(at(Field::ChannelY) + word);
            s.ChannelYm[c] = r.i32(at(Field::ChannelYm) + word);
        }
        // With SaveProbe set the stage keeps its own frequencies. Otherwise the table is read in
        // rows of probeN per channel: with probeN 3, the third value of channel 2 lies 4 x (1 x 3
        // + 2) = 20 bytes in. Slots beyond probeN are not written; the filter table below works
        // the same way.
        if (!s.SaveProbe) {
            for (int j = 0; j < L.probeN; ++j)
                s.ProbeFreq[modMain::ProbeSlot(c + 1, j + 1)] =
                    r.f32(at(Field::ProbeFreq) + 4 * (static_cast<std::int64_t>(c) * L.probeN + j));
        }
        if (!s.SaveFilter) {
            for (int j = 0; j < L.filterM; ++j)
                s.Filter[c][j] = r.f32(at(Field::Filter) + 4 * (static_cast<std::int64_t>(c) * L.filterM + j));
        }
    }

    // Tail.
    s.DataN = r.i32(at(Field::DataN));
    if (L.has(Field::ChannelDifferential)) s.ChannelDifferential = r.i32(at(Field::ChannelDifferential));
    if (L.has(Field::InputMode)) {
        s.StoredInputMode = r.i32(at(Field::InputMode));
        s.StoredSynchroAdType = r.i32(at(Field::SynchroAdType));
        s.StoredSynchroAdMode = r.i32(at(Field::SynchroAdMode));
        s.StoredSynchroAdChannel = r.i32(at(Field::SynchroAdChannel));
        s.StoredSynchroAdPorog = r.i32(at(Field::SynchroAdPorog));
    }
    if (L.has(Field::ViewStyle)) s.ViewStyle = r.i32(at(Field::ViewStyle));
    if (L.has(Field::ModuleSerialNumber))
        s.ModuleSerialNumber = trimmed(at(Field::ModuleSerialNumber), files::SerialWidth);
    if (L.has(Field::ModeRec)) {
        if (L.modeRecInt32) {
            s.ModeRec = r.i32(at(Field::ModeRec));
            s.RecTimeHour = r.i32(at(Field::RecTimeHour));
            s.RecTimeMin = r.i32(at(Field::RecTimeMin));
            s.RecTimeSec = r.i32(at(Field::RecTimeSec));
            s.RecTimeHourCycle = r.i32(at(Field::RecTimeHourCycle));
            s.RecTimeMinCycle = r.i32(at(Field::RecTimeMinCycle));
            s.RecTimeSecCycle = r.i32(at(Field::RecTimeSecCycle));
        } else {
            // The short flag has the opposite sense to ModeRec: nonzero marks a continuous record
            // and becomes 0, while zero becomes 2, a record held in memory. Copying it unchanged
            // would swap the two kinds.
            s.ModeRec = r.i16(at(Field::ModeRec)) != 0 ? 0 : 2;
        }
    }
    if (L.has(Field::SolidFileName)) s.SolidFileName = text(at(Field::SolidFileName), L.solidNameWidth);
    if (L.has(Field::FreqADC)) s.FreqADC = r.i32(at(Field::FreqADC));

    // Description: 27 fields of the layout's width, then the note.
    const QString description = text(at(Field::Description), files::DescriptionWidth);
    const int w = L.remarkWidth;
    // The description is read untrimmed because its fields are found by position; each is trimmed
    // only after it is cut out. Past the end of the text mid gives an empty string, so a short
    // description leaves the later remarks empty.
    for (int f = 0; f < files::RemarkFields - 1; ++f) s.RemarkText[f] = files::trimBlanks(description.mid(w * f, w));
    s.RemarkText[files::RemarkFields - 1] = files::trimBlanks(description.mid(w * (files::RemarkFields - 1)));

    // Time markers; entries above MarkerN keep their defaults.
    if (L.has(Field::MarkerN)) {
        s.MarkerN = r.i32(at(Field::MarkerN));
        // The count comes from the file, so the loop is held to 0..Markers to stay inside the
        // arrays; MarkerN itself keeps the stored number.
        const int n = s.MarkerN < 0 ? 0 : s.MarkerN > files::Markers ? files::Markers : s.MarkerN;
        for (int i = 0; i < n; ++i) {
            s.MarkerDate[i] = r.f64(at(Field::MarkerDate) + 8 * i);
            s.MarkerRemark[i] = text(at(Field::MarkerRemark) + i * files::MarkerRemarkWidth, files::MarkerRemarkWidth);
            s.MarkerColor[i] = r.i32(at(Field::MarkerColor) + 4 * i);
            s.MarkerOn[i] = r.i32(at(Field::MarkerOn) + 4 * i);
            s.MarkerShift[i] = r.i32(at(Field::MarkerShift) + 4 * i);
        }
    }

    // A continuous record is shown at the total ADC rate shared by its channels.
    if (L.has(Field::ModeRec) && s.ModeRec == 0) {
        // This has to follow the channel table, which supplies the switched-on channels. An ADC
        // rate of 10000 Hz over 4 channels gives 2500 Hz, replacing both rates set earlier; with
        // no channel on, the division is skipped and they stay.
        modMain::AccountChannelOnN(s);
        if (s.ChannelOnN > 0) {
            s.FreqDesc = vb::clngOr(static_cast<double>(s.FreqADC) / s.ChannelOnN, s.FreqDesc);
            s.FreqDescR = s.FreqDesc;
        }
    }
}

}  // namespace modFileLastVersion
