// The message table and the status-code boxes.
#include <gtest/gtest.h>

#include "model/modError.h"
#include "model/modText.h"
#include "ui/MessageBox.h"

TEST(MessageTable, LanguageSelectsEnglishForTheFirstSixOnly)
{
    const auto russian = modText::LoadText(0);
    const auto english = modText::LoadText(1);
    EXPECT_TRUE(russian[0].isEmpty());
    EXPECT_TRUE(english[0].isEmpty());
    for (int k = 1; k <= modText::TextMessageCount; ++k) {
        EXPECT_FALSE(russian[k].isEmpty()) << k;
        if (k <= 6) EXPECT_NE(english[k], russian[k]) << k;
        else EXPECT_EQ(english[k], russian[k]) << k;
    }
    EXPECT_EQ(english[5], QStringLiteral("Attention"));
    EXPECT_EQ(english[2], QStringLiteral("Given are not saved, finish the work with program?"));
    EXPECT_EQ(russian[5], QStringLiteral("Внимание"));
    EXPECT_EQ(english[7], QStringLiteral("Экспорт"));
}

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
    EXPECT_EQ(t[9], QStringLiteral("Имеется файл:\r\n"));
    EXPECT_EQ(t[10], QStringLiteral("\r\nЗаменить файл?"));
    EXPECT_EQ(t[33], QStringLiteral("Отсутствуют переходы через ноль.\r\nФормирование отметчика невозможно."));
    EXPECT_EQ(t[34], QStringLiteral("Фазовый сдвиг (0-360°):"));
    EXPECT_EQ(t[39], QStringLiteral("Ошибка: "));
    EXPECT_EQ(t[43], QStringLiteral("Невозможно загрузить больше одного файла!"));
}

TEST(StatusCodes, BoxTextNamesCodeMessageAndStep)
{
    struct Case {
        int code;
        const char16_t* expected;
    };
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
        {49, u"Error #49\r\nЧастота АЦП превышает 200 кГц!"},
        {0, u"Error #0\r\nНеизвестная ошибка!"},
        {-3, u"Error #-3\r\nНеизвестная ошибка!"},
        {17, u"Error #17\r\nНеизвестная ошибка!"},
        {51, u"Error #51\r\nНеизвестная ошибка!"},
    };
    for (const auto& c : cases) EXPECT_EQ(modError::ErrorText(c.code), QString::fromUtf16(c.expected)) << c.code;
}

TEST(StatusCodes, StationaryModeSuppressesTheBoxByExactText)
{
    platform::RecordingMessageSink sink;
    platform::setMessageSink(&sink);
    const int code = 20;
    modError::OutError(code, QStringLiteral("Стационарный режим"));
    EXPECT_TRUE(sink.shown.empty());
    modError::OutError(code, QStringLiteral("стационарный режим"));
    modError::OutError(code, QStringLiteral("Холостой ход"));
    platform::setMessageSink(nullptr);
    ASSERT_EQ(sink.shown.size(), 2u);
    EXPECT_EQ(sink.shown[0].title, QStringLiteral("Quandrell"));
    EXPECT_EQ(sink.shown[0].icon(), platform::MbCritical);
    EXPECT_EQ(sink.shown[0].text, modError::ErrorText(20));
    EXPECT_EQ(code, 20);
}
