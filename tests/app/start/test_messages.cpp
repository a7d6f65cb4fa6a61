// The message table and the status-code boxes.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QStringList>

#include "model/GlobalState.h"
#include "model/modError.h"
#include "model/modText.h"
#include "ui/MessageBox.h"

// Checks the message table and the status-code boxes twice over: first against hand-picked entries
// that pin the delicate cases, then row by row against tables pasted from the documentation. The
// pasted text goes through tableRows, which cuts it into cells, and cellText, which turns a cell
// into the string the program must produce; the results are compared with LoadText and ErrorText.
// One test in between swaps the message output for a recording sink, so that it can count the
// boxes OutError raises. That sink is shared program state and has to be taken out again before
// the test ends.
TEST(MessageTable, LanguageSelectsEnglishForTheFirstSixOnly)
{
    const auto russian = modText::LoadText(0);
    const auto english = modText::LoadText(1);
    // Entries are numbered from 1, so slot 0 exists but stays empty in both languages; the loop
    // below therefore runs up to and including TextMessageCount.
    EXPECT_TRUE(russian[0].isEmpty());
    EXPECT_TRUE(english[0].isEmpty());
    for (int k = 1; k <= modText::TextMessageCount; ++k) {
        EXPECT_FALSE(russian[k].isEmpty()) << k;
        // From entry 7 on there is no English wording and the English table repeats the Russian
        // one. Entry 6 must differ between the tables, entry 7 must be the same in both.
        if (k <= 6) EXPECT_NE(english[k], russian[k]) << k;
        else EXPECT_EQ(english[k], russian[k]) << k;
    }
    EXPECT_EQ(english[5], QStringLiteral("Attention"));
    EXPECT_EQ(english[2], QStringLiteral("Given are not saved, finish the work with program?"));
    EXPECT_EQ(russian[5], QStringLiteral("Внимание"));
    EXPECT_EQ(english[7], QStringLiteral("Экспорт"));
}

// Only the value 1 selects English. The samples take a negative value, the first value past 1 and
// larger ones, and compare whole tables, so a single differing entry fails the check.
TEST(MessageTable, AnyOtherLanguageValueMeansRussian)
{
    const auto russian = modText::LoadTextRussian();
    for (int language : {-1, 2, 7, 100}) EXPECT_EQ(modText::LoadText(language), russian) << language;
}

TEST(MessageTable, LineBreaksAreCrLfAndBelongToTheEntry)
{
    const auto t = modText::LoadTextRussian();
    EXPECT_EQ(t[1], QStringLiteral("Измерительный блок не подключен!\r\nПодключите с помощью кабеля USB измерительный "
                                   "блок к компьютеру и включите питание измерительного блока."));
    // The break is stored in the entry itself: 9 ends with one and 10 begins with one. Text joined
    // between the two thus stands on its own line, and a caller that added breaks would double
    // them.
    EXPECT_EQ(t[9], QStringLiteral("Имеется файл:\r\n"));
    EXPECT_EQ(t[10], QStringLiteral("\r\nЗаменить файл?"));
    EXPECT_EQ(t[33], QStringLiteral("Отсутствуют переходы через ноль.\r\nФормирование отметчика невозможно."));
    EXPECT_EQ(t[34], QStringLiteral("Фазовый сдвиг (0-360°):"));
    // The trailing blank is part of the entry, so text appended to it needs no separator; trimming
    // the table would break this.
    EXPECT_EQ(t[39], QStringLiteral("Ошибка: "));
    EXPECT_EQ(t[43], QStringLiteral("Невозможно загрузить больше одного файла!"));
}

// The layout is "Error #", the code, CR LF, the message, and only when the code has a step,
// another CR LF and the step. Code 2 therefore gives three lines and code 6 two, with no break
// left hanging at the end.
TEST(StatusCodes, BoxTextNamesCodeMessageAndStep)
{
    struct Case {
        int code;
        const char16_t* expected;
    };
    // Codes that share a message are here on purpose: 14, 15 and 16 differ in their step, 33 has
    // the same message with no step, and 19 and 21 differ in the number alone. Code 37 is pinned
    // only here, since the documented table below has no row for it. The last four, 0, -3, 17 and
    // 51, fall through to the unknown-error text, which still shows the number, sign included.
    const Case cases[] = {
        {2, u"Error #2\r\nНевозможно получить указатель на интерфейс!\r\nCreateLInstance"},
        {1, u"Error #1\r\nБиблиотеки Lusbapi.dll не версии  3.4.0.2!\r\nGetDllVersion"},
        {6, u"Error #6\r\nМодуль не E14-140!"},
        {19, u"Error #19\r\nНевозможно остановить работу АЦП!\r\nSTOP_ADC"},
        {21, u"Error #21\r\nНевозможно остановить работу АЦП!\r\nSTOP_ADC"},
        {14, u"Error #14\r\nНевозможно выделить память под хранение данных!\r\nSignalDataDll"},
        {15, u"Error #15\r\nНевозможно выделить память под хранение данных!\r\nChannelOnDll"},
        {16, u"Error #16\r\nНевозможно выделить память под хранение данных!\r\nChannelVolumeDll"},
        {33, u"Error #33\r\nНевозможно выделить память под хранение данных!"},
        {34, u"Error #34\r\nНевозможно выделить память под буфер данных!"},
        {36, u"Error #36\r\nНевозможно чтение файла данных!"},
        {37, u"Error #37\r\nМодуль E14-140 занят сбором данных!"},
        {49, u"Error #49\r\nЧастота АЦП превышает 200 кГц!"},
        {0, u"Error #0\r\nНеизвестная ошибка!"},
        {-3, u"Error #-3\r\nНеизвестная ошибка!"},
        {17, u"Error #17\r\nНеизвестная ошибка!"},
        {51, u"Error #51\r\nНеизвестная ошибка!"},
    };
    for (const auto& c : cases) EXPECT_EQ(modError::ErrorText(c.code), QString::fromUtf16(c.expected)) << c.code;
}

TEST(StatusCodes, OnlyTheRunningStationaryModeSuppressesTheBox)
{
    platform::RecordingMessageSink sink;
    // The sink is a local object installed by address, so it must stay alive until the pointer is
    // cleared below.
    platform::setMessageSink(&sink);
    const int code = 20;
    modMain::GlobalState g;
    // The flag alone decides. With it set the call leaves no box, and after it is cleared the same
    // code shows one whatever ModeText holds.
    g.StationaryModeRun = true;
    modError::OutError(code, g);
    EXPECT_TRUE(sink.shown.empty());
    g.StationaryModeRun = false;
    // A record whose operating mode reads "Стационарный режим" silences nothing.
    g.ModeText = QStringLiteral("Стационарный режим");
    modError::OutError(code, g);
    g.ModeText = QStringLiteral("Холостой ход");
    modError::OutError(code, g);
    // Detached before the assertions, because a failing ASSERT_EQ returns from the test at once
    // and would leave the global pointer aimed at a destroyed sink.
    platform::setMessageSink(nullptr);
    // Two boxes are due, one for each call made with the flag off. This has to be an ASSERT, as
    // the lines below index into the list.
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].title, QStringLiteral("Quandrell"));
    EXPECT_EQ(sink.shown[0].icon(), platform::MbCritical);
    EXPECT_EQ(sink.shown[0].text, modError::ErrorText(20));
    EXPECT_EQ(code, 20);
}

namespace {

// The message and status-code tables of the program's documentation, rows pasted verbatim.
// A cell is a sequence of quoted pieces and CR LF marks; an empty English cell means the
// Russian text serves both languages.
const char* const kMessageRows = R"tbl(
| 1 | "Измерительный блок не подключен!" CR LF "Подключите с помощью кабеля USB измерительный блок к компьютеру и включите питание измерительного блока." | "The Measuring block is not connected!" CR LF "Connect by means of cable USB measuring block to computer and include feeding the measuring block." |
| 2 | "Данные не сохранены, закончить работу с программой?" | "Given are not saved, finish the work with program?" |
| 3 | "Файл с таким именем уже существует. Заменить?" | "The File with such name already exists. Change?" |
| 4 | "Нет открытого файла!" | "No open file!" |
| 5 | "Внимание" | "Attention" |
| 6 | "Данные не сохранены, продолжить?" | "Given are not preserved, continue?" |
| 7 | "Экспорт" | |
| 8 | "Свойства" | |
| 9 | "Имеется файл:" CR LF | |
| 10 | CR LF "Заменить файл?" | |
| 11 | "Сохранение" | |
| 12 | "Файл по указанному Вами пути отсутствует." | |
| 13 | "Протокол успешно сформирован." | |
| 14 | "Мастер протокола" | |
| 15 | "Выберите путь расположения файлов данных, для составления протокола!" | |
| 16 | "Протокол" | |
| 17 | "Открытие" | |
| 18 | "Сформировать протокол?" | |
| 19 | "Подождите, идет формирование протокола." | |
| 20 | "Искусственный отметчик" | |
| 21 | "Сформировать искусственный отметчик?" | |
| 22 | "Количество периодов:" | |
| 23 | "Заданное количество периодов должно быть числовым значением." | |
| 24 | "Срабатывание отметчика при переходе через ноль?" | |
| 25 | "Отсутствуют опорные каналы." | |
| 26 | "Формирование отметчика невозможно." | |
| 27 | "Опорный канал (1-31):" | |
| 28 | "Опорный канал должен быть числовым значением." | |
| 29 | "Опорный канал должен находится в диапазоне от 1 до 31." | |
| 30 | "Выбранный опорный канал отключен," CR LF "выберите другой." | |
| 31 | "По фронту?" | |
| 32 | "По спаду?" | |
| 33 | "Отсутствуют переходы через ноль." CR LF "Формирование отметчика невозможно." | |
| 34 | "Фазовый сдвиг (0-360°):" | |
| 35 | "Фазовый сдвиг должен быть числовым значением." | |
| 36 | "Фазовый сдвиг должен находится в диапазоне от 0° до 360°." | |
| 37 | "Удалить выделенный диапазон во всех каналах?" | |
| 38 | "Значение угла должно находится в диапазоне от -360 до 360." | |
| 39 | "Ошибка: " | |
| 40 | "Последний раз программа " | |
| 41 | " была завершена не корректно." CR LF "Запустить программу в защищенном режиме?" | |
| 42 | "Файл неизвестного формата" | |
| 43 | "Невозможно загрузить больше одного файла!" | |
| 44 | "Невозможно найти файл Quandrell.dll" CR LF "Данный файл должен находится в системной папке и иметь версию " | |
| 45 | "Искусственный отметчик успешно сформирован." | |
)tbl";
const char* const kStatusRows = R"tbl(
| 1 | "Библиотеки Lusbapi.dll не версии  " (ending in two blanks), "3.4.0.2" and "!" | "GetDllVersion" |
| 2 | "Невозможно получить указатель на интерфейс!" | "CreateLInstance" |
| 3 | "Невозможно обнаружить модуль E14-140 в виртуальных слотах!" | "OpenLDevice" |
| 4 | "Невозможно прочитать дескриптор устройства!" | "GetModuleHandle" |
| 5 | "Невозможно прочитать название модуля!" | "GetModuleName" |
| 6 | "Модуль не E14-140!" | none |
| 7 | "Невозможно получить скорость работы шины USB!" | "GetUsbSpeed" |
| 8 | "Невозможно получить информацию из ППЗУ модуля!" | "GET_MODULE_DESCRIPTION" |
| 9 | "Невозможно получить текущие параметры работы АЦП!" | "GET_ADC_PARS" |
| 10 | "Невозможно передать требуемые параметры работы АЦП в модуль!" | "SET_ADC_PARS" |
| 11 | "Невозможно выделить память под буфер данных!" | "ReadBuffer" |
| 12 | "Невозможно освободить интерфейс модуля!" | "ReleaseLInstance" |
| 13 | "Невозможно создать и запустить поток сбора данных!" | "ServiceReadThread" |
| 14 | "Невозможно выделить память под хранение данных!" | "SignalDataDll" |
| 15 | "Невозможно выделить память под хранение данных!" | "ChannelOnDll" |
| 16 | "Невозможно выделить память под хранение данных!" | "ChannelVolumeDll" |
| 18 | "Частота АЦП превышает 100 кГц!" | none |
| 19 | "Невозможно остановить работу АЦП!" | "STOP_ADC" |
| 20 | "Невозможно выполнить запрос на ввод данных!" | "ReadData" |
| 21 | "Невозможно остановить работу АЦП!" | "STOP_ADC" |
| 22 | "Невозможно прервать возможно незавершённый асинхронный запрос на приём данных!" | "CancelIo" |
| 23 | "Невозможно запустить АЦП!" | "START_ADC" |
| 24 | "Невозможно перевести в высокоимпендансное состояние выходные цифровые линии!" | "ENABLE_TTL_OUT" |
| 25 | "Невозможно чтение состояния входных цифровых линий!" | "TTL_IN" |
| 26 | "Невозможно создать файл для записи получаемых с модуля данных" | none |
| 27 | "Ошибка выполнения потока сбора данных" | none |
| 28 | "Невозможно сохранить заголовок файла" | none |
| 29 | "Невозможно выделить память под буфер заголовка!" | "BufferHeadline" |
| 30 | "Невозможно открыть файл для чтения заголовка" | none |
| 31 | "Невозможно чтение заголовка!" | none |
| 32 | "Невозможно сохранить заголовок!" | none |
| 33 | "Невозможно выделить память под хранение данных!" | none |
| 34 | "Невозможно выделить память под буфер данных!" | none |
| 35 | "Невозможно открыть файл для чтения данных!" | none |
| 36 | "Невозможно чтение файла данных!" | none |
| 49 | "Частота АЦП превышает 200 кГц!" | none |
| any other | "Неизвестная ошибка!" | none |
)tbl";

// The quoted pieces of a cell joined, with CR LF where the cell says so.
QString cellText(const QString& cell)
{
    // The quoted form is tried first and consumes everything up to the closing quote, so a CR LF
    // mark is recognised only outside quotes. Whatever matches neither form is skipped.
    static const QRegularExpression piece(QStringLiteral("\"([^\"]*)\"|CR LF"));
    QString text;
    for (auto it = piece.globalMatch(cell); it.hasNext();) {
        const auto m = it.next();
        // The whole match tells the two forms apart: a leading quote means literal text, taken
        // from the capture without its quotes; otherwise it was the mark and becomes a real line
        // break.
        text += m.captured(0).startsWith(u'"') ? m.captured(1) : QStringLiteral("\r\n");
    }
    return text;
}

// Rows of a pasted table as their cells (the outer bars dropped).
std::vector<QStringList> tableRows(const char* rows)
{
    std::vector<QStringList> out;
    // The raw strings start and end with a newline; skipping empty parts keeps those from becoming
    // rows.
    for (const QString& line : QString::fromUtf8(rows).split(u'\n', Qt::SkipEmptyParts)) {
        // The outer bars produce an empty first and last part. Row 7 splits into five parts, of
        // which the middle three remain: number, Russian cell, blank English cell. A bar inside a
        // text would shift the cells, so the tables must not contain one.
        QStringList cells = line.split(u'|');
        out.push_back(cells.mid(1, cells.size() - 2));
    }
    return out;
}

}  // namespace

TEST(MessageTable, EveryTextInBothLanguagesAsDocumented)
{
    const auto russian = modText::LoadText(0);
    const auto english = modText::LoadText(1);
    const auto rows = tableRows(kMessageRows);
    // Without the count, a table pasted short would pass with entries left unchecked.
    ASSERT_EQ(rows.size(), std::size_t(modText::TextMessageCount));
    for (const QStringList& cells : rows) {
        // A number that does not parse becomes 0, and since entry 0 is empty the comparison with
        // the row's text then fails.
        const int k = cells[0].trimmed().toInt();
        const QString ru = cellText(cells[1]);
        const QString en = cells[2].trimmed().isEmpty() ? ru : cellText(cells[2]);
        EXPECT_EQ(russian[k], ru) << k;
        EXPECT_EQ(english[k], en) << k;
    }
}

TEST(StatusCodes, EveryCodeOfTheDocumentedTable)
{
    const auto rows = tableRows(kStatusRows);
    // The 37 rows are codes 1 to 16, 18 to 36, 49 and the closing "any other" row.
    ASSERT_EQ(rows.size(), 37u);
    for (const QStringList& cells : rows) {
        bool known = false;
        // For "any other" the conversion fails and leaves known false, which switches the loop
        // below from the row's own code to sample codes around the gaps: 17, both 38 and 48 from
        // the gap before 49, and 50 just after it.
        const int code = cells[0].trimmed().toInt(&known);
        const QString step = cellText(cells[2]);
        // The expected text is built independently of ErrorText, and the break is added only
        // together with a step, so a row with none must not end in CR LF.
        const QString body =
            cellText(cells[1]) + (step.isEmpty() ? QString() : QStringLiteral("\r\n") + step);
        // "any other": a code no row names (37, the module-busy status, has its own text).
        for (int c : known ? std::vector<int>{code} : std::vector<int>{0, 17, 38, 48, 50, -1})
            EXPECT_EQ(modError::ErrorText(c),
                      QStringLiteral("Error #") + QString::number(c) + QStringLiteral("\r\n") + body)
                << c;
    }
}
