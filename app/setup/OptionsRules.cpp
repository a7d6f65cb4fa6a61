/*
 * Holds the options dialog's rules as tables and as functions over plain entries. OptionsEntryOf
 * turns the state into the dialog's content, CheckOptions turns edited content into numbers or the
 * first refusal, and CommitOptions puts content and numbers into the state and the store. The
 * tables tie these steps together: a check box or colour is known by its index in them, so an
 * entry must be filled in table order. The sampling rate and pole count bypass CheckOptions and
 * are judged during the commit, where an unacceptable text is passed over without a message.
 */
#include "setup/OptionsRules.h"

#include "model/modDisplay.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"

namespace setup {

namespace {

namespace sk = settingskeys;
using modMain::GlobalState;

// Reading and setting one flag of the state.
#define OPTION_FLAG(f) [](const GlobalState& g) { return bool(g.f); }, [](GlobalState& g, bool v) { g.f = v; }

// The whole number of a box: halves to even; nothing for a text that is no number or a number
// beyond 32 bits.
std::optional<int32_t> wholeNumber(const QString& text)
{
    // Rounding comes before any range check of the callers: 2.5 gives 2, 3.5 gives 4, and -0.5
    // gives 0, which then no longer counts as negative.
    const auto v = modMain::NumberBoxValue(text.trimmed());
    return v ? vb::clng(*v) : std::nullopt;
}

// One number box's checks: not a number, below 0.
struct BoxChecks {
    // The box that the refusal names, and the one whose text is read.
    OptionBox box;
    const char* notNumber;
    const char* negative;
    const char* title;
};

// Its box and title also serve the refusal for a start gap that is not below the end gap.
const BoxChecks kBegin{OptionBox::ClearanceBegin, "Величина начального зазора должна быть числовым значением!",
                       "Величина начального зазора не может быть отрицательным значением!", "Начальный зазор"};
const BoxChecks kEnd{OptionBox::ClearanceEnd, "Величина конечного зазора должна быть числовым значением!",
                     "Величина конечного зазора не может быть отрицательным значением!", "Конечный зазор"};
const BoxChecks kScan{OptionBox::ScanTime, "Время сканирования каналов должна быть числовым значением!",
                      "Величина времени сканирования каналов не может быть отрицательным значением!",
                      "Время сканирования каналов"};
// The order must match the array of targets in CheckOptions, which pairs the two by index.
const BoxChecks kGood[] = {
    {OptionBox::FreqDescGoodBienie, "Допустимая частота дискретизации канала биения, должна быть числовым значением!",
     "Величина допустимой частоты дискретизации канала биения, не может быть отрицательным значением!", "Внимание"},
    {OptionBox::FreqDescGoodVibro, "Допустимая частота дискретизации канала вибрации, должна быть числовым значением!",
     "Величина допустимой частоты дискретизации канала вибрации, не может быть отрицательным значением!", "Внимание"},
    {OptionBox::FreqDescGoodVitok, "Допустимая частота дискретизации канала виток, должна быть числовым значением!",
     "Величина допустимой частоты дискретизации канала виток, не может быть отрицательным значением!", "Внимание"},
};

// The message is passed separately so that a check beyond the two in the table can still use the
// box and title of its row. The texts are UTF-8 literals and are decoded here.
OptionsRefusal refusal(const BoxChecks& c, const char* message)
{
    return {c.box, QString::fromUtf8(message), QString::fromUtf8(c.title)};
}

// The number of a box, or the refusal of its first failing check.
std::variant<OptionsRefusal, int32_t> checked(const OptionsEntry& e, const BoxChecks& c)
{
    // The text must give a number before its sign can be tested, so an empty or garbled box is
    // reported as not a number.
    const auto n = wholeNumber(e.box(c.box));
    if (!n) return refusal(c, c.notNumber);
    if (*n < 0) return refusal(c, c.negative);
    return *n;
}

}  // namespace

const std::array<QString, OptionTabCount>& OptionTabCaptions()
{
    // Built at the first call and kept for the program's life, so the returned reference stays
    // valid; the same holds for the two tables below.
    static const std::array<QString, OptionTabCount> captions = {
        QStringLiteral("Общие"), QStringLiteral("Обработка"), QStringLiteral("Напоминание"), QStringLiteral("Цвета")};
    return captions;
}

const std::vector<OptionCheck>& OptionChecks()
{
    // CommitOptions addresses this list by position: entries 0 to 4 are committed first, 5 to 7
    // after the gaps, and the rest from 8 on after the rate and poles. Inserting or moving an
    // entry means adjusting those bounds. A key names the stored value, so renaming one would lose
    // what is already saved under it.
    static const std::vector<OptionCheck> checks = {
        {"chkVisibleChannels", "Скрывать отключенные каналы", 0, "VisibleChannels", OPTION_FLAG(VisibleChannels)},
        {"chkColorType", "Цветовое различие типа каналов", 0, "ColorType", OPTION_FLAG(ColorType)},
        {"chkFileLastLoad", "Автоматическая загрузка последнего файла", 0, "FileLastLoad", OPTION_FLAG(FileLastLoad)},
        {"chkAutoY0", "Автоматическое центрирование нулевой оси сигнала", 0, "AutoY0", OPTION_FLAG(AutoY0)},
        {"chkViewRealTime", "Отображение действительного времени в осциллограмме сигнала", 0, "ViewRealTime",
         OPTION_FLAG(ViewRealTime)},
        {"chkAccountOffset", "Учитывать начальное смещение в сигналах биения вала", 1, "AccountOffset",
         OPTION_FLAG(AccountOffset)},
        {"chkStatusFilterConst", "Фильтрация постоянной составляющей в сигналах", 1, "StatusFilterConst",
         OPTION_FLAG(StatusFilterConst)},
        {"chkStatusFilterBienie", "Фильтрация сигналов биения вала (0-20 Гц)", 1, "StatusFilterBienie",
         OPTION_FLAG(StatusFilterBienie)},
        {"chkSignalParameterMax", "Вывод максимальных значений параметров сигнала", 1, "SignalParameterMax",
         OPTION_FLAG(SignalParameterMax)},
        {"chkClearData", "Очистка предыдущих данных при непрерывном сборе", 1, "SolidClerData",
         [](const GlobalState& g) { return g.SolidClerData != 0; },
         [](GlobalState& g, bool v) { g.SolidClerData = v ? 1 : 0; }, true},
        {"chkRecordAuto", "Автоматический запуск измерений", 1, "RecordAuto", OPTION_FLAG(RecordAuto)},
        {"chkReminderConvertFile", "Конвертация файлов предыдущих версий", 2, "ReminderConvertFile",
         OPTION_FLAG(ReminderConvertFile)},
        {"chkReminderOverload", "Перегрузка в данных сигнала", 2, "ReminderOverload", OPTION_FLAG(ReminderOverload)},
        {"chkReminderClearenceMin", "Возможность задевания датчика о вал", 2, "ReminderClearenceMin",
         OPTION_FLAG(ReminderClearenceMin)},
        {"chkReminderClearenceMax", "Возможность нахождения вала вне измеряемого диапазона", 2,
         "ReminderClearenceMax", OPTION_FLAG(ReminderClearenceMax)},
        {"chkReminderFileSave", "Необходимость сохранения файла", 2, "ReminderFileSave", OPTION_FLAG(ReminderFileSave)},
        {"chkReminderDetectADC", "Наличие подключения измерительного блока к компьютеру", 2, "ReminderDetectADC",
         OPTION_FLAG(ReminderDetectADC)},
        {"chkReminderChannelConnect", "Проверка наличия физического подключения к каналам", 2,
         "ReminderChannelConnect", OPTION_FLAG(ReminderChannelConnect)},
    };
    return checks;
}

#undef OPTION_FLAG

const std::array<OptionColor, OptionColorCount>& OptionColors()
{
    using C = modMain::ColorsAndSynchro;
    // Each row points to a member of ColorsAndSynchro, which GlobalState inherits, so one loop can
    // read or write every colour. The position is the index used in OptionsEntry::colors, not the
    // place on the tab: ColorBeginPoint has index 8 but stands fifth in OptionColorRows.
    static const std::array<OptionColor, OptionColorCount> colors = {{
        {"Линия срабатывания отметчика", "ColorLineOtmetchick", &C::ColorLineOtmetchick},
        {"Линия порога срабатывания отметчика", "ColorLinePorogOtmetchick", &C::ColorLinePorogOtmetchick},
        {"Вертикальная линия центра сигнала", "ColorLineCenterSignal", &C::ColorLineCenterSignal},
        {"Горизонтальная линия нуля сигнала", "ColorLineY0Signal", &C::ColorLineY0Signal},
        {"Сетка", "ColorGrid", &C::ColorGrid},
        {"Линия порога срабатывания синхронизации", "ColorLineSynchro", &C::ColorLineSynchro},
        {"Корсет каскада спектров", "ColorCarsetSpectrum", &C::ColorCarsetSpectrum},
        {"Шрифт", "ColorText", &C::ColorText},
        {"Горизонтальная линия начальной точки положения вала", "ColorBeginPoint", &C::ColorBeginPoint},
        {"Линии ориентриры - Гармоники", "ColorLinesGarmonic", &C::ColorLinesGarmonic},
        {"Линии ориентриры - Проверочные частоты", "ColorLinesProbeFreq", &C::ColorLinesProbeFreq},
        {"Линия позиция записи данных при сборе", "ColorCursorRecordPosition", &C::ColorCursorRecordPosition},
    }};
    return colors;
}

OptionsEntry OptionsEntryOf(const GlobalState& g)
{
    OptionsEntry e;
    // Appending in table order is what lets CommitOptions pair checks[i] with the table's entry i.
    for (const OptionCheck& c : OptionChecks()) e.checks.push_back(c.get(g));
    // The enum value is the array index, so OptionBox must keep counting from 0 and OptionBoxCount
    // must cover its last value.
    auto set = [&e](OptionBox b, long long v) { e.boxes[static_cast<std::size_t>(b)] = vb::intText(v); };
    set(OptionBox::ClearanceBegin, g.ClearanceBegin);
    set(OptionBox::ClearanceEnd, g.ClearanceEnd);
    set(OptionBox::ScanTime, g.ScanTime);
    set(OptionBox::FreqDesc, g.FreqDesc);
    set(OptionBox::Polus, g.Polus);
    set(OptionBox::FreqDescGoodBienie, g.FreqDescGoodBienie);
    set(OptionBox::FreqDescGoodVibro, g.FreqDescGoodVibro);
    set(OptionBox::FreqDescGoodVitok, g.FreqDescGoodVitok);
    for (int i = 0; i < OptionColorCount; ++i)
        e.colors[static_cast<std::size_t>(i)] = g.*(OptionColors()[static_cast<std::size_t>(i)].field);
    return e;
}

std::variant<OptionsRefusal, OptionsNumbers> CheckOptions(const OptionsEntry& e)
{
    // Filled as the checks pass, but returned only when all have passed, so a caller never gets
    // half of the numbers.
    OptionsNumbers n;
    // Both gaps are checked on their own before they are compared, so a text that is no number in
    // either box is reported ahead of their order.
    auto begin = checked(e, kBegin);
    if (auto* r = std::get_if<OptionsRefusal>(&begin)) return *r;
    auto end = checked(e, kEnd);
    if (auto* r = std::get_if<OptionsRefusal>(&end)) return *r;
    n.ClearanceBegin = std::get<int32_t>(begin);
    n.ClearanceEnd = std::get<int32_t>(end);
    // Equal gaps are refused too: 5 and 5 fail, 5 and 6 pass.
    if (n.ClearanceBegin >= n.ClearanceEnd)
        return refusal(kBegin, "Величина начального зазора должна быть меньше величины конечного зазора!");
    auto scan = checked(e, kScan);
    if (auto* r = std::get_if<OptionsRefusal>(&scan)) return *r;
    n.ScanTime = std::get<int32_t>(scan);
    // The common checks let 0 through, so it is refused here; an entry of 0.4 also ends here,
    // since it rounds to 0.
    if (n.ScanTime == 0) return refusal(kScan, "Величина времени сканирования каналов не может быть меньше 1 мс.");
    // Targets in the order of kGood; the loop stops at the first row that fails.
    int32_t* good[] = {&n.FreqDescGoodBienie, &n.FreqDescGoodVibro, &n.FreqDescGoodVitok};
    for (std::size_t i = 0; i < 3; ++i) {
        auto v = checked(e, kGood[i]);
        if (auto* r = std::get_if<OptionsRefusal>(&v)) return *r;
        *good[i] = std::get<int32_t>(v);
    }
    return n;
}

std::optional<int32_t> AcceptedSamplingRate(const QString& text)
{
    const auto n = wholeNumber(text);
    // Both ends are included and are tested after rounding, so 121.5 is taken as 122 while 121.4
    // is not.
    if (!n || *n < 122 || *n > 100000) return std::nullopt;
    return n;
}

std::optional<int32_t> AcceptedPoles(const QString& text, int32_t current)
{
    const auto n = wholeNumber(text);
    // Returning nothing for the current count matters to CommitOptions, which treats any returned
    // value as an edit and marks the record unsaved.
    if (!n || *n <= 2 || *n == current) return std::nullopt;
    return n;
}

// Expects `n` to come from CheckOptions on the same entry, and `e.checks` to be as long as
// OptionChecks(), because neither is tested again here.
void CommitOptions(GlobalState& g, platform::SettingsStore& store, const OptionsEntry& e, const OptionsNumbers& n,
                   bool measuring)
{
    const QString& par = sk::Parameters;
    const auto& checks = OptionChecks();
    // Commits the half-open range from `from` up to but not including `to`, so the end of one call
    // can be the start of the next without committing an entry twice.
    auto commitChecks = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const OptionCheck& c = checks[i];
            const bool on = e.checks[i];
            c.set(g, on);
            const QString key = QString::fromLatin1(c.key);
            // The stored form has to follow the flag in the table: "1" or "0" for SolidClerData,
            // "True" or "False" for the others.
            if (c.numeric)
                store.writeInt(par, key, on ? 1 : 0);
            else
                store.writeBool(par, key, on);
        }
    };
    // 1. The display options of the first tab.
    commitChecks(0, 5);
    // 2. The gaps and the scan time.
    g.ClearanceBegin = n.ClearanceBegin;
    g.ClearanceEnd = n.ClearanceEnd;
    g.ScanTime = n.ScanTime;
    store.writeInt(par, QStringLiteral("ClearanceBegin"), g.ClearanceBegin);
    store.writeInt(par, QStringLiteral("ClearanceEnd"), g.ClearanceEnd);
    store.writeInt(par, QStringLiteral("ScanTime"), g.ScanTime);
    // 3. The processing options.
    commitChecks(5, 8);
    if (!measuring) {
        // 4. The sampling rate, with the line spacing of the samples in memory.
        // Both describe the samples in memory: a change is an edit of the record, unsaved.
        if (const auto rate = AcceptedSamplingRate(e.box(OptionBox::FreqDesc))) {
            // Compared before the assignment below overwrites both fields. Either one differing
            // counts as an edit, while entering the rate they already share leaves DataSave alone.
            if (*rate != g.FreqDesc || *rate != g.FreqDescR) g.DataSave = false;
            g.FreqDesc = g.FreqDescR = *rate;
            // Without samples there is nothing to divide by and the old spacing stays. The cast
            // keeps the fraction: 1000 Hz over 4000 samples gives 0.25, where whole-number
            // division would give 0.
            if (g.DataN > 0) g.StepDesc = static_cast<double>(g.FreqDesc) / g.DataN;
        }
        // 5. The pole count, with the nominal speed and the first harmonic.
        if (const auto poles = AcceptedPoles(e.box(OptionBox::Polus), g.Polus)) {
            // No comparison is needed, as AcceptedPoles returns only a count that differs.
            g.DataSave = false;
            g.Polus = *poles;
            g.FreqNominal = 120.0 * g.FreqSety / g.Polus;
            g.FreqHarmonic1 = g.FreqNominal / 60.0;
        }
    }
    // 6. The rest of the check boxes.
    commitChecks(8, checks.size());
    // 7. The rates that the channel types need.
    g.FreqDescGoodBienie = n.FreqDescGoodBienie;
    g.FreqDescGoodVibro = n.FreqDescGoodVibro;
    g.FreqDescGoodVitok = n.FreqDescGoodVitok;
    store.writeInt(par, QStringLiteral("FreqDescGoodBienie"), g.FreqDescGoodBienie);
    store.writeInt(par, QStringLiteral("FreqDescGoodVibro"), g.FreqDescGoodVibro);
    store.writeInt(par, QStringLiteral("FreqDescGoodVitok"), g.FreqDescGoodVitok);
    // 8. The colours.
    for (std::size_t i = 0; i < OptionColorCount; ++i) {
        // The colour goes to the field and to the store under the same index, so both always
        // describe the same row.
        const OptionColor& c = OptionColors()[i];
        g.*(c.field) = e.colors[i];
        store.writeInt(sk::Color, QString::fromLatin1(c.key), e.colors[i]);
    }
    // Comes last so that it follows all the writes above.
    store.sync();
}

QString ResetQuestionText()
{
    return QStringLiteral("Удалить все настройки и восстановить все параметры по умолчанию?");
}

QString ResetNoticeText()
{
    // Speaks of the reset as done, so it fits only after the settings have been removed; this
    // function just supplies the text.
    return QStringLiteral("Настройки удалены и восстановлены все параметры по умолчанию,\r\nнеобходимо перезапустить "
                          "программу.");
}

}  // namespace setup
