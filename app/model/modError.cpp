/*
 * Turns a numeric status code into the text of an error box and shows that box. OutError first
 * checks for the stationary mode, then has ErrorText look the code up in a constant table, so the
 * text can also be had without a box. Nothing is stored between calls, and a code that is not in
 * the table still gives a readable text.
 */
#include "model/modError.h"

#include "model/GlobalState.h"
#include "ui/MessageBox.h"

namespace modError {

namespace {

// One row per code. Several rows share a message: 14, 15 and 16 differ only in the step and the
// number, 19 and 21 only in the number, so the number in the box is what tells such failures
// apart.
struct StatusEntry {
    int code;
    const char16_t* message;
    const char16_t* step;  // empty: the box names no step
};

// Codes 17 and 38..48 have no entry of their own. A failed recording thread is reported as
// 27 plus the thread's own code and so shares its text with the code it lands on.
const StatusEntry kStatusTable[] = {
    {1, u"Библиотеки Lusbapi.dll не версии  3.4.0.2!", u"GetDllVersion"},
    {2, u"Невозможно получить указатель на интерфейс!", u"CreateLInstance"},
    {3, u"Невозможно обнаружить модуль E14-140 в виртуальных слотах!", u"OpenLDevice"},
    {4, u"Невозможно прочитать дескриптор устройства!", u"GetModuleHandle"},
    {5, u"Невозможно прочитать название модуля!", u"GetModuleName"},
    {6, u"Модуль не E14-140!", u""},
    {7, u"Невозможно получить скорость работы шины USB!", u"GetUsbSpeed"},
    {8, u"Невозможно получить информацию из ППЗУ модуля!", u"GET_MODULE_DESCRIPTION"},
    {9, u"Невозможно получить текущие параметры работы АЦП!", u"GET_ADC_PARS"},
    {10, u"Невозможно передать требуемые параметры работы АЦП в модуль!", u"SET_ADC_PARS"},
    {11, u"Невозможно выделить память под буфер данных!", u"ReadBuffer"},
    {12, u"Невозможно освободить интерфейс модуля!", u"ReleaseLInstance"},
    {13, u"Невозможно создать и запустить поток сбора данных!", u"ServiceReadThread"},
    {14, u"Невозможно выделить память под хранение данных!", u"SignalDataDll"},
    {15, u"Невозможно выделить память под хранение данных!", u"ChannelOnDll"},
    {16, u"Невозможно выделить память под хранение данных!", u"ChannelVolumeDll"},
    {18, u"Частота АЦП превышает 100 кГц!", u""},
    {19, u"Невозможно остановить работу АЦП!", u"STOP_ADC"},
    {20, u"Невозможно выполнить запрос на ввод данных!", u"ReadData"},
    {21, u"Невозможно остановить работу АЦП!", u"STOP_ADC"},
    {22, u"Невозможно прервать возможно незавершённый асинхронный запрос на приём данных!", u"CancelIo"},
    {23, u"Невозможно запустить АЦП!", u"START_ADC"},
    {24, u"Невозможно перевести в высокоимпендансное состояние выходные цифровые линии!", u"ENABLE_TTL_OUT"},
    {25, u"Невозможно чтение состояния входных цифровых линий!", u"TTL_IN"},
    {26, u"Невозможно создать файл для записи получаемых с модуля данных", u""},
    {27, u"Ошибка выполнения потока сбора данных", u""},
    {28, u"Невозможно сохранить заголовок файла", u""},
    {29, u"Невозможно выделить память под буфер заголовка!", u"BufferHeadline"},
    {30, u"Невозможно открыть файл для чтения заголовка", u""},
    {31, u"Невозможно чтение заголовка!", u""},
    {32, u"Невозможно сохранить заголовок!", u""},
    {33, u"Невозможно выделить память под хранение данных!", u""},
    {34, u"Невозможно выделить память под буфер данных!", u""},
    {35, u"Невозможно открыть файл для чтения данных!", u""},
    {36, u"Невозможно чтение файла данных!", u""},
    {37, u"Модуль E14-140 занят сбором данных!", u""},
    {49, u"Частота АЦП превышает 200 кГц!", u""},
};

}  // namespace

// Code 5 gives "Error #5", the message about the module name and, on a third line, GetModuleName.
// Code 6 has an empty step, so its text ends after the message without a trailing line break.
QString ErrorText(int code)
{
    QString text = QStringLiteral("Error #") + QString::number(code) + QStringLiteral("\r\n");
    // The search stops at the first row with the code, so a second row for the same code would
    // never be shown. The order of the rows does not matter otherwise.
    for (const auto& entry : kStatusTable) {
        if (entry.code != code) continue;
        text += QString::fromUtf16(entry.message);
        const QString step = QString::fromUtf16(entry.step);
        if (!step.isEmpty()) text += QStringLiteral("\r\n") + step;
        return text;
    }
    // Reached only when no row matched: code 17 gives "Error #17" and the unknown-error message
    // below it.
    return text + QStringLiteral("Неизвестная ошибка!");
}

void OutError(const int& code, const modMain::GlobalState& g)
{
    // The code is dropped here without a box, and the caller gets no sign of it.
    if (g.StationaryModeRun) return;
    platform::MsgBox(ErrorText(code), platform::MbCritical | platform::MbOkOnly, QStringLiteral("Quandrell"));
}

}  // namespace modError
