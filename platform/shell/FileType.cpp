/*
 * Installs the desktop's files for the program and its data file type. registerFileType() writes
 * the icons, then the MIME package, then the desktop entry, each through one compare-then-write
 * helper whose true result both raises the count and leads to the matching refresh. When nothing
 * differs, no file is written and no tool is started. A step that fails is not counted, and the
 * ones after it still run.
 */
#include "shell/FileType.h"

#include <utime.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include "files/AtomicFile.h"
#include "shell/DataFolder.h"

namespace platform {

namespace {

// One argument of a desktop entry's Exec line: quoted when it holds a reserved character,
// then escaped as a desktop-entry string value ('%' doubled, '\' doubled).
QString execArgument(const QString& arg)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString out = arg;
    // An empty argument must be quoted, or it would vanish from the line.
    bool quote = out.isEmpty();
    for (QChar c : out)
        if (reserved.contains(c)) quote = true;
    // Quoting comes before the two replacements below, because the backslashes it adds must be
    // doubled too: /opt/a b/$x becomes "/opt/a b/\$x" and ends as "/opt/a b/\\$x".
    if (quote) {
        QString q;
        for (QChar c : out) {
            if (c == u'"' || c == u'`' || c == u'$' || c == u'\\') q += u'\\';
            q += c;
        }
        out = u'"' + q + u'"';
    }
    out.replace(u'%', QStringLiteral("%%"));
    out.replace(u'\\', QStringLiteral("\\\\"));
    return out;
}

// Writes the file only when its content differs; true when it was written.
bool writeIfChanged(const QString& path, const QByteArray& content)
{
    QFile old(path);
    // A missing or unreadable file counts as different. The false result covers both an unchanged
    // file and a failed write.
    if (old.open(QIODevice::ReadOnly) && old.readAll() == content) return false;
    old.close();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    return files::writeWholeFile(path, std::string_view(content.constData(), size_t(content.size())), nullptr);
}

void refreshCache(const QString& tool, const QString& folder)
{
    const QString exe = QStandardPaths::findExecutable(tool);
    if (!exe.isEmpty()) QProcess::startDetached(exe, {folder});
}

QByteArray png(const QImage& picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty result makes writeIcon() skip this side and go on with the next.
    if (picture.isNull() || !picture.save(&buffer, "PNG")) return QByteArray();
    return bytes;
}

// The pictures of one icon at every side; how many files were written.
int writeIcon(const QString& theme, const char* context, const char* name,
              const std::function<QImage(int)>& draw)
{
    if (!draw) return 0;
    int written = 0;
    for (const int side : IconSides) {
        QImage picture = draw(side);
        // The folder name states the exact size, so a 64x48 picture drawn for side 48 is stretched
        // to 48x48. A null picture stays null and is skipped below.
        if (picture.size() != QSize(side, side))
            picture = picture.scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const QByteArray bytes = png(picture);
        if (bytes.isEmpty()) continue;
        const QString size = QString::number(side);
        const QString path = theme + u'/' + size + u'x' + size + u'/' + QLatin1String(context) + u'/' +
                             QLatin1String(name) + QStringLiteral(".png");
        if (writeIfChanged(path, bytes)) ++written;
    }
    return written;
}

}  // namespace

QString mimePackageXml()
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
               "  <mime-type type=\"%1\">\n"
               "    <comment>Файл данных Quandrell</comment>\n"
               "    <icon name=\"%2\"/>\n"
               "    <glob pattern=\"*.qdl\"/>\n"
               "  </mime-type>\n"
               "</mime-info>\n")
        .arg(QString::fromLatin1(QdlMimeType), QString::fromLatin1(QdlIconName));
}

QString desktopEntry(const QString& programPath)
{
    // The three texts are filled in one pass, so a "%2" within the program's path is not taken for
    // a place marker. The %f is no marker for arg() and stays for the desktop to replace with the
    // opened file.
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Quandrell\n"
               "Comment=Измерение и анализ биения вала и вибрации гидроагрегатов\n"
               "Icon=%3\n"
               "Exec=%1 %f\n"
               "MimeType=%2;\n"
               "Categories=Science;Engineering;\n"
               "Terminal=false\n")
        .arg(execArgument(programPath), QString::fromLatin1(QdlMimeType),
             QString::fromLatin1(ProgramIconName));
}

int registerFileType(const QString& programPath, const FileTypeIcons& icons)
{
    // The base folder itself, not the Quandrell folder in it: desktops look for icons, mime and
    // applications directly below it.
    const QString home = xdgBaseFolder("XDG_DATA_HOME", ".local/share");
    int written = 0;
    // The icons first: the entries that name them are then announced with them in place.
    const QString theme = home + QStringLiteral("/icons/hicolor");
    // Rewriting a PNG does not change the time of hicolor, several levels up, so this count
    // decides whether to touch it.
    const int pictures = writeIcon(theme, "apps", ProgramIconName, icons.program) +
                         writeIcon(theme, "mimetypes", QdlIconName, icons.dataFile);
    // A theme folder newer than its cache tells the desktop to look again.
    if (pictures > 0) utime(QFile::encodeName(theme).constData(), nullptr);
    written += pictures;
    if (writeIfChanged(home + QStringLiteral("/mime/packages/quandrell.xml"), mimePackageXml().toUtf8())) {
        ++written;
        refreshCache(QStringLiteral("update-mime-database"), home + QStringLiteral("/mime"));
    }
    if (writeIfChanged(home + QStringLiteral("/applications/quandrell.desktop"),
                       desktopEntry(programPath).toUtf8())) {
        ++written;
        refreshCache(QStringLiteral("update-desktop-database"), home + QStringLiteral("/applications"));
    }
    // At most 14: six sides for each of two icons, plus the package and the entry.
    return written;
}

}  // namespace platform
