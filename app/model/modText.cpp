// The numbered message table: texts 1..45, slot 0 stays empty. Line breaks are CR LF.
#include "model/modText.h"

namespace modText {

namespace {

// Holds the user's messages as constant tables and copies them into a MessageTable for the chosen
// language. A text's position is its number, so inserting or removing one in the middle shifts all
// that follow. Some texts are fragments whose edges matter: 9 ends with a line break, 10 begins
// with one, and 40 and 44 end with a blank. The English table is laid over a complete Russian one,
// so no number is left without a text.
const char16_t* const kRussian[TextMessageCount] = {
    u"Измерительный блок не подключен!\r\nПодключите с помощью кабеля USB измерительный блок к компьютеру и включите питание измерительного блока.",
    u"Данные не сохранены, закончить работу с программой?",
    u"Файл с таким именем уже существует. Заменить?",
    u"Нет открытого файла!",
    u"Внимание",
    u"Данные не сохранены, продолжить?",
    u"Экспорт",
    u"Свойства",
    u"Имеется файл:\r\n",
    u"\r\nЗаменить файл?",
    u"Сохранение",
    u"Файл по указанному Вами пути отсутствует.",
    u"Протокол успешно сформирован.",
    u"Мастер протокола",
    u"Выберите путь расположения файлов данных, для составления протокола!",
    u"Протокол",
    u"Открытие",
    u"Сформировать протокол?",
    u"Подождите, идет формирование протокола.",
    u"Искусственный отметчик",
    u"Сформировать искусственный отметчик?",
    u"Количество периодов:",
    u"Заданное количество периодов должно быть числовым значением.",
    u"Срабатывание отметчика при переходе через ноль?",
    u"Отсутствуют опорные каналы.",
    u"Формирование отметчика невозможно.",
    u"Опорный канал (1-31):",
    u"Опорный канал должен быть числовым значением.",
    u"Опорный канал должен находится в диапазоне от 1 до 31.",
    u"Выбранный опорный канал отключен,\r\nвыберите другой.",
    u"По фронту?",
    u"По спаду?",
    u"Отсутствуют переходы через ноль.\r\nФормирование отметчика невозможно.",
    u"Фазовый сдвиг (0-360°):",
    u"Фазовый сдвиг должен быть числовым значением.",
    u"Фазовый сдвиг должен находится в диапазоне от 0° до 360°.",
    u"Удалить выделенный диапазон во всех каналах?",
    u"Значение угла должно находится в диапазоне от -360 до 360.",
    u"Ошибка: ",
    u"Последний раз программа ",
    u" была завершена не корректно.\r\nЗапустить программу в защищенном режиме?",
    u"Файл неизвестного формата",
    u"Невозможно загрузить больше одного файла!",
    u"Невозможно найти файл Quandrell.dll\r\nДанный файл должен находится в системной папке и иметь версию ",
    u"Искусственный отметчик успешно сформирован.",
};

// The English table differs from the Russian one in its first entries only.
const char16_t* const kEnglish[EnglishMessageCount] = {
    u"The Measuring block is not connected!\r\nConnect by means of cable USB measuring block to computer and include feeding the measuring block.",
    u"Given are not saved, finish the work with program?",
    u"The File with such name already exists. Change?",
    u"No open file!",
    u"Attention",
    u"Given are not preserved, continue?",
};

}  // namespace

MessageTable LoadTextRussian()
{
    MessageTable table;
    // The constant array counts from 0 and the message table from 1: message 5, "Внимание", is
    // kRussian[4].
    for (int k = 1; k <= TextMessageCount; ++k) table[k] = QString::fromUtf16(kRussian[k - 1]);
    return table;
}

MessageTable LoadTextEnglish()
{
    // Starting from the Russian table fills the numbers that have no English text. The loop then
    // replaces 1 to 6, so message 7 stays "Экспорт" in English too.
    MessageTable table = LoadTextRussian();
    for (int k = 1; k <= EnglishMessageCount; ++k) table[k] = QString::fromUtf16(kEnglish[k - 1]);
    return table;
}

MessageTable LoadText(int language)
{
    // Only 1 selects English; every other value, 0 and negative ones included, gives Russian, so
    // an odd setting still yields a full table.
    return language == 1 ? LoadTextEnglish() : LoadTextRussian();
}

}  // namespace modText
