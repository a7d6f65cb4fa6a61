// The file dialogs' filter lists written the classic way, and the sizes their file list shows.
// (The dialogs themselves, under two languages of the machine: tests/app/dialogs.)
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "ui/FileDialog.h"

using platform::fileSizeText;
using platform::nameFiltersFromPairs;

TEST(FileDialogFilters, EachDescriptionNamesItsPatternsOnce)
{
    const struct {
        const char* pairs;
        const char* filters;
    } cases[] = {
        {"Файлы данных (*.qdl)|*.qdl|Все файлы (*.*)|*.*", "Файлы данных (*.qdl);;Все файлы (*.*)"},
        {"WAVE (*.wav)|*.wav", "WAVE (*.wav)"},
        {"WAVE|*.wav", "WAVE (*.wav)"},
        {"Все поддерживаемые|*.ddi;*.mmk;*.qdl", "Все поддерживаемые (*.ddi *.mmk *.qdl)"},
        {"Данные (*.ddi *.mmk)|*.ddi;*.mmk", "Данные (*.ddi *.mmk)"},
        // Brackets that are not the patterns are part of the description.
        {"Файлы (старые)|*.qdl", "Файлы (старые) (*.qdl)"},
        {"Файлы (*.dat)|*.qdl", "Файлы (*.dat) (*.qdl)"},
        {"Без шаблона", ""},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(nameFiltersFromPairs(QString::fromUtf8(c.pairs)), QString::fromUtf8(c.filters)) << c.pairs;
}

TEST(FileDialogSizes, BytesUpToAKilobyteThenTwoDecimalsOfTheLargestUnit)
{
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 байт"},
        {1023, "1\u00a0023 байт"},  // digit groups joined by a no-break space
        {1024, "1,00 Кб"},
        {1925, "1,88 Кб"},
        {1048575, "1,00 Мб"},
        {1048576, "1,00 Мб"},
        {4215000, "4,02 Мб"},
        {5000000000, "4,66 Гб"},
        {3 * (qint64(1) << 40), "3,00 Тб"},
        {qint64(5000) << 40, "5\u00a0000,00 Тб"},
    };
    for (const auto& c : cases) EXPECT_EQ(fileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;
}
