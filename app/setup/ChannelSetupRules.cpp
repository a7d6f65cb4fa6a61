/*
 * Turns a channel type into a row layout, tooltips and default texts, and carries the dialog's
 * form into the global state. ApplyChannelSetup drives the second path: CheckForm must pass before
 * CommitForm writes, then an open record's channels are settled, the configuration is saved and
 * the main window is refreshed. Channel numbers start at 1 and reach the per-channel arrays
 * through ChannelSlot. The colour, calibration and list functions change no state.
 * ChannelTableLines reads the committed globals, so row edits not yet applied do not show in the
 * print.
 */
#include "setup/ChannelSetupRules.h"

#include <algorithm>
#include <cmath>

#include "files/DataFileLayout.h"
#include "files/modFile.h"
#include "model/AppContext.h"
#include "model/ConfigStore.h"
#include "model/LiveChecks.h"
#include "model/NextSetup.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/StateProcedures.h"
#include "model/modDisplay.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Cp1251.h"
#include "text/Numbers.h"

namespace setup {

using modMain::ChannelSlot;
using modMain::ChannelsPerFrame;

// ---- Row layout ---------------------------------------------------------------------------

namespace {

const QString kKuTipPrefix = QStringLiteral("Коэффициент преобразования, мВ/");
const QString kCoefficientA = QStringLiteral("Коэффициент A");  // Latin A
const QString kCoefficientB = QStringLiteral("Коэффициент В");  // Cyrillic В
const QString kZeroTipOffsetUm = QStringLiteral("Установка смещения, мкм");
const QString kZeroTipZero = QStringLiteral("Установка нуля, мВ");

QString baseUnit(int32_t type)
{
    // The AP2035T probe measures runout in the unit of type 0.
    return modMain::OutDimensionBase(static_cast<int16_t>(type == 16 ? 0 : type));
}

}  // namespace

// Starts from the struct's defaults, a Ku box of 795 twips with the zero box, buttons and formula
// hidden, and lets each case switch on what its type needs. A type without a case therefore gets a
// Ku box and no zero box.
RowLayout RowLayoutFor(int32_t type)
{
    RowLayout l;
    // Leaves before a tooltip is chosen. The caller has to test keep first, because kuTip and the
    // zero fields then hold bare defaults and not a layout to apply.
    if (type == 13) {
        l.keep = true;
        return l;
    }
    if (type == 12)
        l.kuTip = kCoefficientA;
    else if (type == 14 || type == 15)
        l.kuTip = kKuTipPrefix + QLatin1Char('(') + baseUnit(type) + QLatin1Char(')');
    else
        l.kuTip = kKuTipPrefix + baseUnit(type);
    switch (type) {
        case 0:
        case 16:
            l.kuWidth = 495;
            l.setKuShown = true;
            l.zeroShown = true;
            l.zeroWidth = 900;
            l.zeroTip = type == 0 ? kZeroTipOffsetUm : QStringLiteral("Установка смещения");
            break;
        case 2:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 11:
            l.zeroShown = true;
            l.zeroWidth = 615;
            l.zeroTip = kZeroTipZero;
            l.setK0Shown = true;
            // CommitForm stores a formula for type 7 alone, so the two conditions must change
            // together; otherwise a visible formula would be dropped on Apply.
            l.formulaShown = type == 7;
            break;
        case 12:
            l.zeroShown = true;
            l.zeroWidth = 795;
            l.zeroTip = kCoefficientB;
            break;
        default:  // 1, 3, 4, 5, 14, 15: no zero
            break;
    }
    return l;
}

// Simpler than the tip of RowLayoutFor: type 16 is not mapped to the unit of type 0, and the units
// of types 14 and 15 get no brackets.
QString LoadKuTip(int32_t type)
{
    return type == 12 ? kCoefficientA : kKuTipPrefix + modMain::OutDimensionBase(static_cast<int16_t>(type));
}

// Gives a text even for types whose zero box is hidden. Type 16 gets the millivolt tip here, while
// RowLayoutFor gives it an offset tip.
QString LoadZeroTip(int32_t type)
{
    if (type == 0) return kZeroTipOffsetUm;
    return type == 12 ? kCoefficientB : kZeroTipZero;
}

// ---- Type defaults ------------------------------------------------------------------------

TypeDefaults TypeDefaultsFor(int32_t type, int32_t clearanceBegin, int32_t clearanceEnd)
{
    const QString one = QStringLiteral("1");
    const QString zero = QStringLiteral("0");
    switch (type) {
        case 0: {
            // The gap limit farther from zero becomes the zero text: 200 and 1500 give "1500",
            // -2000 and 1500 give "-2000". At equal distance the begin limit wins. llabs widens
            // the values first, so the smallest 32-bit number has a valid absolute value.
            const bool end = std::llabs(clearanceEnd) > std::llabs(clearanceBegin);
            return {one, vb::intText(end ? clearanceEnd : clearanceBegin)};
        }
        case 1:
            return {QStringLiteral("10"), zero};
        case 2:
        case 6:
        case 7:
        case 9:
        case 10:
        case 11:
            return {std::nullopt, zero};
        case 3:
        case 4:
        case 5:
        case 14:
        case 15:
            return {one, zero};
        case 8:
            return {vb::cstr(0.01), zero};
        case 12:
            return {vb::cstr(0.124), vb::cstr(0.04)};
        case 16:
            return {vb::cstr(-6.373), QStringLiteral("-1000")};
        // Type 13 lands here together with -1 and unknown types: both boxes keep their texts,
        // which agrees with the keep flag of its layout.
        default:
            return {};
    }
}

// ---- Colours ------------------------------------------------------------------------------

const std::array<ColorSet, 8>& ColorSets()
{
    // The position is part of the meaning: ApplyChannelSetup saves the set's number, not its key,
    // and the first five entries must stay in step with the table in FixedSetColor. Add new sets
    // at the end.
    static const std::array<ColorSet, 8> sets = {{
        {QStringLiteral("Black"), QStringLiteral("Черный")},
        {QStringLiteral("Red"), QStringLiteral("Красный")},
        {QStringLiteral("Blue"), QStringLiteral("Синий")},
        {QStringLiteral("Cyan"), QStringLiteral("Голубой")},
        {QStringLiteral("White"), QStringLiteral("Белый")},
        {QStringLiteral("Color"), QStringLiteral("Цветной")},
        {QStringLiteral("Rnd"), QStringLiteral("Случайный")},
        {QStringLiteral("Type"), QStringLiteral("Типовой")},
    }};
    return sets;
}

std::optional<int32_t> FixedSetColor(int set)
{
    // Red sits in the low byte and blue in the high one, so 0x0000FF is the red of set 2 and
    // 0xFFFF00 the cyan of set 4.
    static constexpr std::array<int32_t, 5> colors = {0, 0x0000FF, 0xFF0000, 0xFFFF00, 0xFFFFFF};
    if (set < 1 || set > 5) return std::nullopt;
    return colors[static_cast<std::size_t>(set - 1)];
}

int32_t RandomSetColor(double u)
{
    // For example, u = 0.5 gives 8388608. The clamp matters for u = 1.0, which would give 16777216
    // and need a 25th bit, and for negative values, which become 0.
    const double c = std::floor(u * 16777216.0);
    return static_cast<int32_t>(std::clamp(c, 0.0, 16777215.0));
}

int32_t TypeColor(const modMain::GlobalState& g, int32_t type)
{
    // Types count from 0 but kit numbers from 1, hence the two different range tests: kit 1 reads
    // the first entry of ColorTable.
    if (type < 0 || type >= modMain::ChannelTypeN) return 0;
    const int32_t kit = g.ColorTypeKit[static_cast<std::size_t>(type)];
    if (kit < 1 || kit > modMain::ColorTableN) return 0;
    return g.ColorTable[static_cast<std::size_t>(kit - 1)];
}

// ---- The dialog's edits -------------------------------------------------------------------

QString ApplyChecks::message() const
{
    // With no row ticked the other two flags stay false, since CheckForm sets them from ticked
    // rows alone. The order matters only between zeroKu and markers, which can both be set.
    if (allOff) return QStringLiteral("Отключение всех каналов недопустимо!");
    if (zeroKu) return QStringLiteral("Нулевое значения Кпр недопустимо!");
    if (markers) return QStringLiteral("Недопустимо включение нескольких отметчиков!");
    return QString();
}

std::optional<double> NumberText(const QString& text)
{
    return vb::parseDouble(text);
}

std::optional<float> SingleText(const QString& text)
{
    const auto v = NumberText(text);
    if (!v) return std::nullopt;
    const float f = static_cast<float>(*v);
    // A number such as 1E40 is a valid double but infinite as a float, so it is treated like a
    // text that is no number.
    if (!std::isfinite(f)) return std::nullopt;
    return f;
}

ApplyChecks CheckForm(const ChannelSetupForm& f)
{
    ApplyChecks c;
    int ticked = 0;
    int markers = 0;
    for (const ChannelRowForm& r : f.rows) {
        if (!r.on) continue;
        ++ticked;
        // The float is tested, not the double: 1E-50 is not zero as typed but becomes 0 as a
        // float. Marker rows need a valid Ku too, although CommitForm stores 1 for them whatever
        // the text says.
        const auto ku = SingleText(r.ku);
        if (!ku || *ku == 0.0f) c.zeroKu = true;
        if (r.type == 3) ++markers;
    }
    c.allOff = ticked == 0;
    c.markers = markers > 1;
    return c;
}

void CommitForm(const ChannelSetupForm& f, modMain::GlobalState& g)
{
    // The order inside the loop matters: the type is stored first, the Ku is chosen by that stored
    // type, and a runout begin point is computed with the Ku just stored.
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        const ChannelRowForm& r = f.rows[ChannelSlot(n)];
        const auto s = ChannelSlot(n);
        // The zero box of a runout row shows the stored begin point as whole micrometres: the
        // text as shown, under the same type and Ku, stands for the stored value itself.
        const bool beginPointAsShown = g.ChannelType[s] == 0 && r.type == 0 &&
                                       r.zero == BeginPointText(g.ChannelBeginPoint[s], g.ChannelSens[s]);
        // Like the flag above, this has to be read before the type and Ku are overwritten. A begin
        // point worth 812.6 um is shown as 812; converting the unchanged text back would lose the
        // 0.6.
        const float sensBefore = g.ChannelSens[s];
        g.ChannelOn[s] = r.on ? 1 : 0;
        // A channel that is off must not stay in view, because ApplyChannelSetup makes the first
        // channel in view the active one.
        if (!r.on) g.ChannelView[s] = 0;
        // With no type selected (-1) the old type stays, so the steps below test the stored type
        // and not r.type.
        if (r.type >= 0 && r.type < modMain::ChannelTypeN) g.ChannelType[s] = r.type;
        // The dialog's boxes take no more than the header's fields keep; the cut holds texts that
        // reached the form from elsewhere (a file, the settings) to the same widths.
        g.ChannelPlace[s] = vb::fitField(r.place.trimmed(), files::PlaceWidth);
        g.ChannelDirection[s] = vb::fitField(r.direction.trimmed(), files::DirectionWidth);
        // A marker gets a fixed sensitivity of 1. Elsewhere an unreadable Ku leaves the old value,
        // which after a passed CheckForm can happen only in an unticked row.
        if (g.ChannelType[s] == 3)
            g.ChannelSens[s] = 1.0f;
        else if (const auto ku = SingleText(r.ku))
            g.ChannelSens[s] = *ku;
        if (const auto zero = SingleText(r.zero)) {
            if (g.ChannelType[s] == 0) {
                // The inverse of BeginPointText: micrometres times Ku give millivolts, and these
                // divided by the millivolts per code give codes. With Ku 2, a zero of -1000 stands
                // for -2000 mV before the last division.
                const float bp = static_cast<float>(static_cast<double>(*zero) * g.ChannelSens[s] /
                                                    modMain::MillivoltPerCode);
                // The same micrometres mean a different code once Ku changes, so an unchanged text
                // counts as untouched only under the old Ku. A result that overflows a float
                // leaves the old begin point.
                const bool untouched = beginPointAsShown && g.ChannelSens[s] == sensBefore;
                if (!untouched && std::isfinite(bp)) g.ChannelBeginPoint[s] = bp;
            } else {
                // Type 16 comes here as well: its zero is stored as typed, without the conversion
                // to codes that type 0 gets.
                g.ChannelOffset[s] = *zero;
            }
        }
        // Only a temperature row shows its formula; the formula evaluator copes with any text.
        g.ChannelFormula[s] = g.ChannelType[s] == 7
                                  ? vb::fitField(r.formula.trimmed().toLower(), files::FormulaWidth)
                                  : QString();
        if (r.gain >= 0 && r.gain < modMain::VolumeN) g.ChannelGain[s] = r.gain;
        g.SensorName[s] = vb::fitField(r.sensor.trimmed(), files::SensorNameWidth);
        // An unticked row keeps its stored colour, whatever its swatch shows.
        if (r.on) g.ChannelColor[s] = r.swatch;
        modMain::SetColorChannelCode(g, n);
    }
    g.ChannelDifferential = f.differential ? 1 : 0;

    const SynchroForm& y = f.synchro;
    if (y.mode >= 0) g.InputMode = static_cast<int16_t>(y.mode);
    if (y.type >= 0) g.SynchroAdType = static_cast<int16_t>(y.type);
    if (y.subMode >= 0) g.SynchroAdMode = static_cast<int16_t>(y.subMode);
    // The list counts from 0 and the global from 1, so the first item is stored as channel 1. The
    // other lists are stored by their plain index.
    if (y.channel >= 0) g.SynchroAdChannel = static_cast<int16_t>(y.channel + 1);
    if (const auto porog = PorogText(y.porog)) g.SynchroAdPorog = *porog;
}

ApplyChecks ApplyChannelSetup(modMain::AppContext& c, const ChannelSetupForm& f)
{
    ApplyChecks checks = CheckForm(f);
    if (!checks.passed()) return checks;
    modMain::GlobalState& g = c.g;
    // The values from here to recordBefore are snapshots and have to be taken before CommitForm
    // overwrites the globals. They let the old channel set be put back for an open record and show
    // at the end whether the record's description changed.
    const bool recordOpen = modMain::RecordOpen(g, c.events);
    const modMain::MeasurementSetup next = modMain::SetupOf(g);
    const modMain::PerChannel<int32_t> onBefore = g.ChannelOn;
    const modMain::PerChannel<int32_t> viewBefore = g.ChannelView;
    const int32_t differentialBefore = g.ChannelDifferential;
    const QByteArray recordBefore = modFile::RecordDescription(g);
    CommitForm(f, g);
    // Has to follow CommitForm directly: the steps below work from the channel set this call
    // leaves in g, which may differ from the form while a record is open.
    checks.recordChannelsKept =
        modMain::KeepRecordChannels(g, recordOpen, next, onBefore, viewBefore, differentialBefore).message();
    modMain::ControlActiveChannel(g, [&c](int32_t n) { c.host.SelectActiveChannel(n); });
    // The lowest-numbered channel in view becomes active. If channels 3 and 5 are in view, 3 is
    // taken; with none in view the loop changes nothing.
    for (int n = 1; n <= ChannelsPerFrame; ++n)
        if (g.ChannelView[ChannelSlot(n)] != 0) {
            g.ActiveChannel = n;
            break;
        }
    modMain::ControlFreqDesc(g);
    // No selection (0) and numbers outside 1 to 8 are saved as 1, the black set.
    c.store.writeText(settingskeys::Config, QStringLiteral("ColorCombo"),
                      QString::number(f.colorSet >= 1 && f.colorSet <= 8 ? f.colorSet : 1));
    // Saved after the steps above because they can still change the globals; the refreshes then
    // show the settled state.
    modMain::SaveConfigReg(g, c.store);
    c.host.RefreshToolbarChannels();
    c.host.RefreshToolbarMainMenu();
    c.host.RefreshStatusBar();
    modMain::RefreshAll(c, 1);
    // A change held for the next measurement alone leaves the record as it was saved.
    if (modFile::RecordDescription(g) != recordBefore) g.DataSave = false;
    return checks;
}

// ---- Synchronisation ----------------------------------------------------------------------

const QStringList& InputModeItems()
{
    // The index is the InputMode number and also the mode that SynchroInfoText explains. The "off"
    // item must stay first, because ChannelTableLines compares with the front of this list.
    static const QStringList items = {QStringLiteral("Отключена"), QStringLiteral("Цифровая"),
                                      QStringLiteral("Цифровая покадровая"), QStringLiteral("Аналоговая")};
    return items;
}

const QStringList& SynchroAdTypeItems()
{
    // The index is stored as SynchroAdType, and index 0 selects the level list in
    // SynchroAdModeItems, so the order must not change.
    static const QStringList items = {
        QStringLiteral("Синхронизация по уровню сигнала (больше или меньше)"),
        QStringLiteral("Сихронизация по переходу сигнала (снизу-вверх или сверху-вниз)")};
    return items;
}

const QStringList& SynchroAdModeItems(int type)
{
    static const QStringList level = {
        QStringLiteral("Синхронизация при обнаружении сигнала большего чем заданное пороговое значение"),
        QStringLiteral("Сихронизация при обнаружении сигнала меньшего чем заданное пороговое значение")};
    static const QStringList transition = {
        QStringLiteral("Синхронизация при обнаружении перехода сигнала снизу-вверх через пороговое значение"),
        QStringLiteral(
            "Синхронизация при обнаружении перехода сигнала сверху-вниз через погоговое значентие")};
    // An unselected type (-1) also gets the transition list. Both lists have two items, so a
    // sub-mode index stays in range when the type changes.
    return type == 0 ? level : transition;
}

QString SynchroInfoText(int mode)
{
    switch (mode) {
        case 0:
            return QStringLiteral(
                "Отсутствие какой-либо синхронизации ввода. В этом режиме работы, данные "
                "начинают поступать сразу.");
        case 1:
            return QStringLiteral(
                "Цифровая синхронизация начала сбора. После запуска ЖКВ переходит в режим ожидания события "
                "(перехода из логической единицы в ноль) на цифровой линии ввода INT аналогового разьема. И "
                "только после обнаружения события, данные с ЖКВ начинают поступать в fifo-буфер модуля, а "
                "дальнейшая активность на линии INT игнорируется.");
        case 2:
            return QStringLiteral(
                "Цифровая покадровая синхронизация. После запуска ЖКВ переходит в режим ожидания события "
                "(перехода из логической единицы в ноль) на цифровой линии ввода INT аналогового разьема. "
                "После обнаружения события, считываются данные соответствующие одному кадру и ЖКВ сново "
                "переходит в режим ожидания события на линии INT. После обнаружения очередного события и до "
                "окончания сбора данных одного кадра отсчетов, вся активонсть на линии INT игнорируется.");
        case 3:
            return QStringLiteral(
                "Аналоговая синхронизация начала сбора. После запуска ЖКВ переходит в режим ожидания события "
                "на указанном канале. И только после обнаружения события, данные начинают поступать в "
                "fifo-буфер модуля, а дальнейшая активность в канале, выбранном для аналоговой "
                "синхронизацци, игнорируется.");
        default:
            return QString();
    }
}

std::optional<int16_t> PorogText(const QString& text)
{
    const auto v = NumberText(text);
    if (!v) return std::nullopt;
    // A tie goes to the even neighbour: 2.5 gives 2 and 3.5 gives 4. For 40000 the result is
    // empty, and CommitForm keeps the old threshold.
    return vb::cint(*v);
}

// ---- Runout calibration -------------------------------------------------------------------

std::optional<double> RunoutKu(double m1, double m2, int32_t clearanceBegin, int32_t clearanceEnd)
{
    // A gap pair from an old settings file or a restored set may not be increasing: dividing
    // by its difference would give a negative or infinite sensitivity.
    if (clearanceEnd <= clearanceBegin) return std::nullopt;
    // Widened before subtracting, since the difference of two 32-bit limits may not fit 32 bits.
    const double span = static_cast<double>(clearanceEnd) - static_cast<double>(clearanceBegin);
    // The order of the two means does not matter. A difference worth 1234 mV over a gap of 1000 um
    // gives 1.234, cut to 1.23; anything under 0.01 comes out as 0.
    return std::floor(std::fabs(m1 - m2) * modMain::MillivoltPerCode / span * 100.0) / 100.0;
}

QString BeginPointText(float beginPoint, float sens)
{
    if (sens == 0.0f) return QStringLiteral("0");
    // Rounds towards minus infinity, so -812.4 shows as -813. CommitForm compares the box with
    // this very text to detect an untouched begin point, so a change of rounding or format has to
    // serve both uses.
    const double um = std::floor(static_cast<double>(beginPoint) * modMain::MillivoltPerCode / sens);
    // The limit keeps the cast below within the range of a 64-bit integer.
    if (!std::isfinite(um) || std::fabs(um) > 9.0e15) return QStringLiteral("0");
    return vb::intText(static_cast<long long>(um));
}

std::optional<QString> ZeroFromSamplesText(const modMain::GlobalState& g, int32_t n)
{
    if (!modMain::IsChannelNumber(n)) return std::nullopt;
    const int32_t frames = modMain::FramesHeld(g);
    // Besides having nothing to average, zero frames would mean a division by zero below.
    if (frames < 1) return std::nullopt;
    double sum = 0.0;
    for (int32_t f = 1; f <= frames; ++f) sum += g.DataSignal[modMain::FrameSlot(f, n)];
    // The codes are millivolts on the widest range only: each further range is four times finer.
    const int32_t gain = std::clamp(g.ChannelGain[ChannelSlot(n)], 0, modMain::VolumeN - 1);
    // On gain 2 the divisor is 16, so a mean worth 800 mV on the widest range stands for 50 mV. An
    // unselected gain of -1 was clamped to 0, the widest range.
    const double mv = sum * modMain::MillivoltPerCode / std::pow(4.0, gain) / frames;
    return vb::intText(static_cast<long long>(std::floor(mv)));
}

// ---- The printed channel table ------------------------------------------------------------

std::vector<PrintLine> ChannelTableLines(const modMain::GlobalState& g, bool differential,
                                         const SynchroPrint& synchro)
{
    struct Fields {
        int n;
        QString type, place, direction, sens, zero, formula, range, sensor;
    };
    // The rows are gathered first because padding needs the widest text of each column before the
    // first line can be built. A type or gain outside its name list prints as blank.
    std::vector<Fields> rows;
    for (int n = 1; n <= ChannelsPerFrame; ++n) {
        const auto s = ChannelSlot(n);
        if (g.ChannelOn[s] == 0) continue;
        const int32_t type = g.ChannelType[s];
        const int32_t gain = g.ChannelGain[s];
        rows.push_back({n, type >= 0 && type < g.ChannelTypeName.size() ? g.ChannelTypeName[type] : QString(),
                        g.ChannelPlace[s], g.ChannelDirection[s], vb::cstr(g.ChannelSens[s]),
                        vb::cstr(g.ChannelOffset[s]), g.ChannelFormula[s],
                        gain >= 0 && gain < g.VolumeText.size() ? g.VolumeText[gain] : QString(),
                        g.SensorName[s]});
    }
    std::array<qsizetype, 7> width{};
    for (const Fields& r : rows) {
        // The order here fixes the meaning of width[0] to width[6] in the line built below. Widths
        // count characters, so the columns line up only in a fixed-pitch font. The sensor comes
        // last and needs no padding.
        const std::array<const QString*, 7> f = {&r.type, &r.place,   &r.direction, &r.sens,
                                                 &r.zero, &r.formula, &r.range};
        for (std::size_t i = 0; i < f.size(); ++i) width[i] = std::max(width[i], f[i]->size());
    }

    std::vector<PrintLine> out;
    out.push_back({QStringLiteral("Настройка каналов"), true});
    out.push_back({QString(), true});
    if (differential) {
        out.push_back({QStringLiteral("Дифференциальный режим"), true});
        out.push_back({QString(), true});
    }
    for (const Fields& r : rows) {
        out.push_back({QStringLiteral("Канал №") + vb::format(r.n, QStringLiteral("00")) +
                       QStringLiteral(" Тип:") + r.type.leftJustified(width[0]) + QStringLiteral(" Место:") +
                       r.place.leftJustified(width[1]) + QStringLiteral(" Направление: ") +
                       r.direction.leftJustified(width[2]) + QStringLiteral(" Кпр:") +
                       r.sens.leftJustified(width[3]) + QStringLiteral(" К0:") +
                       r.zero.leftJustified(width[4]) + QStringLiteral(" Формула:") +
                       r.formula.leftJustified(width[5]) + QStringLiteral(" Диапазон:") +
                       r.range.leftJustified(width[6]) + QStringLiteral(" Датчик:") + r.sensor});
    }
    out.push_back({});
    // The comparison is by text, so synchro.mode has to be an item of InputModeItems; any other
    // text, even an empty one, prints the block.
    if (synchro.mode != InputModeItems().front()) {
        out.push_back({QStringLiteral("Синхронизация:") + synchro.mode});
        out.push_back({QLatin1Char('(') + synchro.info + QLatin1Char(')')});
        out.push_back({QStringLiteral("Тип:") + synchro.type});
        out.push_back({QStringLiteral("Подрежим:") + synchro.subMode});
        out.push_back({QStringLiteral("Номер канала:") + synchro.channel});
        out.push_back({QStringLiteral("Порог:") + synchro.porog});
        out.push_back({});
    }
    return out;
}

}  // namespace setup
