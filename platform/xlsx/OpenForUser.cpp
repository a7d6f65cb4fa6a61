#include "xlsx/OpenForUser.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QUrl>

namespace platform::xlsx {

namespace {

// The keys of one group of a desktop file or an association list ("[Desktop Entry]",
// "[Default Applications]"), each key with its value.
QList<QPair<QString, QString>> groupOf(const QString& file, QStringView group)
{
    QList<QPair<QString, QString>> out;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return out;
    bool inside = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inside = line.endsWith(u']') && QStringView(line).mid(1, line.size() - 2) == group;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (inside && eq > 0 && !line.startsWith(u'#')) out.append({line.left(eq).trimmed(), line.mid(eq + 1).trimmed()});
    }
    return out;
}

QString valueOf(const QList<QPair<QString, QString>>& keys, QStringView key)
{
    for (const auto& [k, v] : keys)
        if (k == key) return v;
    return {};
}

QStringList listOf(const QString& value)
{
    return value.split(u';', Qt::SkipEmptyParts);
}

// The desktop files of the applications folders, by their desktop id ("kde/app.desktop" is
// "kde-app.desktop"); the first folder that has an id wins.
QHash<QString, QString> desktopFiles()
{
    QHash<QString, QString> files;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        const QDir base(folder);
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            const QString id = base.relativeFilePath(file).replace(u'/', u'-');
            if (!files.contains(id)) files.insert(id, file);
        }
    }
    return files;
}

// Whether the desktop file describes an application that can be started.
bool startable(const QString& file, QList<QPair<QString, QString>>* keys = nullptr)
{
    const auto entry = groupOf(file, u"Desktop Entry");
    if (keys) *keys = entry;
    if (valueOf(entry, u"Type") != QStringLiteral("Application") || valueOf(entry, u"Hidden") == QStringLiteral("true") ||
        valueOf(entry, u"Exec").isEmpty())
        return false;
    const QString tryExec = valueOf(entry, u"TryExec");
    return tryExec.isEmpty() ||
           (QFileInfo(tryExec).isAbsolute() ? QFileInfo(tryExec).isExecutable()
                                            : !QStandardPaths::findExecutable(tryExec).isEmpty());
}

// Whether some application of the desktop opens files of one of these types: one that declares
// the type, or one that the user's or the system's association lists give it.
bool programFor(const QStringList& types)
{
    const QHash<QString, QString> files = desktopFiles();
    QStringList lists;
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        lists << folder + QStringLiteral("/mimeapps.list");
    for (const QString& folder : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation))
        lists << folder + QStringLiteral("/mimeapps.list");
    for (const QString& list : lists)
        for (const QStringView group : {u"Default Applications", u"Added Associations"})
            for (const auto& [type, ids] : groupOf(list, group))
                if (types.contains(type))
                    for (const QString& id : listOf(ids))
                        if (files.contains(id) && startable(files.value(id))) return true;
    for (const QString& file : files) {
        QList<QPair<QString, QString>> entry;
        if (!startable(file, &entry)) continue;
        for (const QString& type : listOf(valueOf(entry, u"MimeType")))
            if (types.contains(type)) return true;
    }
    return false;
}

// A failure of the opener later than this belongs to the program it started, which did start.
constexpr qint64 kOpenerFailureMs = 60000;

// Why the opener failed, by its exit code (-1: it did not end by itself).
QString openerFailure(const QString& shown, int code)
{
    switch (code) {
    case 2: return QStringLiteral("Файл «%1» не открыт: файл не найден.").arg(shown);
    case 3:
        return QStringLiteral("Файл «%1» не открыт: на компьютере не найдена программа, которая открывает такие "
                              "файлы. Установите программу для электронных таблиц или откройте файл в ней сами.")
            .arg(shown);
    case -1:
        return QStringLiteral("Файл «%1» не открыт: программа открытия файлов (xdg-open) завершилась аварийно.")
            .arg(shown);
    default:
        return QStringLiteral("Файл «%1» не открыт: программа, которая открывает такие файлы, не запустилась "
                              "(xdg-open завершилась с кодом %2). Откройте файл в программе для электронных "
                              "таблиц сами.")
            .arg(shown)
            .arg(code);
    }
}

}  // namespace

bool openForUser(const QString& path, QString* error, std::function<void(const QString& message)> failedLater)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString suffix = QFileInfo(path).suffix().toLower();
    // The types of the workbooks this program writes, whatever the desktop's type database says.
    QStringList types;
    if (suffix == QStringLiteral("xlsx")) types << QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet");
    if (suffix == QStringLiteral("xlsm")) types << QStringLiteral("application/vnd.ms-excel.sheet.macroEnabled.12");
    if (const QMimeType type = QMimeDatabase().mimeTypeForFile(path); type.isValid() && !type.isDefault())
        types << type.name() << type.aliases();
    if (!programFor(types)) {
        if (error)
            *error = QStringLiteral("Файл «%1» не открыт: на компьютере нет программы, которая открывает такие "
                                    "файлы (%2). Установите программу для электронных таблиц или откройте файл "
                                    "в ней сами.")
                         .arg(shown, u'.' + suffix);
        return false;
    }
    const QString notStarted =
        QStringLiteral("Файл «%1» не открыт: не удалось запустить программу, которая его открывает.").arg(shown);
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Without the desktop's opener, Qt asks the desktop in its own way, and learns only
        // whether it could ask.
        if (QDesktopServices::openUrl(QUrl::fromLocalFile(path))) return true;
        if (error) *error = notStarted;
        return false;
    }
    // The opener ends once the program has taken the file, or, on a desktop it does not know,
    // when that program ends; it is followed, not waited for. It inherits no pipe of ours, so
    // that the program it starts outlives this one unharmed.
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(opener);
    process->setArguments({path});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        if (error) *error = notStarted;
        return false;
    }
    QElapsedTimer since;
    since.start();
    QObject::connect(process, &QProcess::finished, process,
                     [process, since, shown, failedLater = std::move(failedLater)](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         const bool failed = status != QProcess::NormalExit || code != 0;
                         if (!failed || !failedLater || since.elapsed() > kOpenerFailureMs) return;
                         failedLater(openerFailure(shown, status == QProcess::NormalExit ? code : -1));
                     });
    return true;
}

}  // namespace platform::xlsx
