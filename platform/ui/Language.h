// The program speaks Russian whatever the machine's language: Qt's own texts (the buttons of
// message boxes, the file dialogs, the input boxes, the calendar) come from Qt's Russian
// translation, and dates, month and day names follow the Russian locale.
#pragma once

#include <QLocale>
#include <QString>

namespace platform {

// Loads Qt's Russian translation (qtbase_ru.qm, Debian package qt6-translations-l10n) into the
// running application and makes Russian the locale of every widget made afterwards. Call it
// right after the application object is made. Returns false when the translation file is
// missing; the locale is set all the same.
bool UseRussianLanguage();

// The program's locale: Russian (Russia).
QLocale RussianLocale();

// The folder Qt's translations are looked for in.
QString QtTranslationsFolder();

}  // namespace platform
