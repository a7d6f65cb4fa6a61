// The file dialogs' filter lists written the classic way, and the sizes their file list shows.
// (The dialogs themselves, under two languages of the machine: tests/app/dialogs.)
#include <gtest/gtest.h>

#include "QtPrinters.h"
#include "ui/FileDialog.h"

using platform::fileSizeText;
using platform::nameFiltersFromPairs;
using platform::withTypeEnding;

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

// A saved file gets its type's ending unless its name already ends in it: dots in a name (dates
// in Russian names) are no ending, and dots at its end are not one either.
TEST(FileDialogEndings, TheTypesEndingUnlessTheNameEndsInIt)
{
    const struct {
        const char* path;
        const char* ending;
        const char* result;
    } cases[] = {
        {"/д/ГА-2 12.05.2026", "qdl", "/д/ГА-2 12.05.2026.qdl"},
        {"/д/звук 12.05", "wav", "/д/звук 12.05.wav"},
        {"/д/проба.", "qdl", "/д/проба.qdl"},
        {"/д/проба...", "qdl", "/д/проба.qdl"},
        {"/д/x.QDL", "qdl", "/д/x.QDL"},
        {"/д/x.Wav", "wav", "/д/x.Wav"},
        {"/д/запись", "qdl", "/д/запись.qdl"},
        {"/д/rec.qdl", "wav", "/д/rec.qdl.wav"},  // another type's ending is part of the name
        {"/д/xqdl", "qdl", "/д/xqdl.qdl"},
        {"/д.1/x", "qdl", "/д.1/x.qdl"},  // a dot in a folder's name is not the file's
        {"/д.1/.", "qdl", "/д.1/."},       // folders, no file's name
        {"/д/", "qdl", "/д/"},
        {"/д/x", "", "/д/x"},  // no type
        {"", "qdl", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(withTypeEnding(QString::fromUtf8(c.path), QString::fromUtf8(c.ending)), QString::fromUtf8(c.result))
            << c.path << " " << c.ending;
}
