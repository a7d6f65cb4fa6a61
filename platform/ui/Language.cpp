/*
 * Switches the running application to Russian: first the default locale, then Qt's translator,
 * which needs an application object to exist.
 */
#include "ui/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace platform {

QString QtTranslationsFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

QLocale RussianLocale()
{
    return QLocale(QLocale::Russian, QLocale::Russia);
}

bool UseRussianLanguage()
{
    const QLocale russian = RussianLocale();
    QLocale::setDefault(russian);
    auto* app = QCoreApplication::instance();
    if (!app) return false;
    // One translator for the whole run, owned by the application object.
    static QTranslator* installed = nullptr;
    // A repeated call must not stack a second translator. After a failed load the pointer is still
    // null, so a later call tries again.
    if (installed) return true;
    auto* translator = new QTranslator(app);
    if (!translator->load(russian, QStringLiteral("qtbase"), QStringLiteral("_"), QtTranslationsFolder())) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    installed = translator;
    return true;
}

}  // namespace platform
