/*
 * Builds the texts of the usage log and appends them to a file. An entry function puts the stamp
 * of the given time in front of its own words; WriteLog then wraps such a text into a quoted
 * record and hands the bytes to AppendWhole. The entry functions take the time as a parameter and
 * touch no file, so their result depends on the arguments alone.
 */
#include "model/modLogFile.h"

#include <QFile>

#include <algorithm>

#include "text/DateTime.h"
#include "text/Numbers.h"

namespace modLogFile {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Pads text with blanks up to width characters.
QString padded(const QString& text, qsizetype width)
{
    // The lower bound of 0 matters for text already longer than width, which comes back unchanged
    // and is never cut.
    return text + QString(std::max<qsizetype>(0, width - text.size()), QLatin1Char(' '));
}

}  // namespace

QString Stamp(const QDateTime& now)
{
    return vb::dateText(now.date()) + QStringLiteral(", ") + vb::timeText(now.time());
}

QString EntryOn(const QDateTime& now)
{
    return Stamp(now) + QStringLiteral(", On");
}

QString EntryOff(const QDateTime& now)
{
    // The break belongs inside the quotes: the closing quote starts the next line.
    return Stamp(now) + QStringLiteral(", Off") + kCrLf;
}

QString EntryOpenFile(const QDateTime& now, const QString& PathFileData)
{
    return Stamp(now) + QStringLiteral(", Open file: ") + PathFileData;
}

QString EntrySaveFile(const QDateTime& now, const QString& PathFileData)
{
    return Stamp(now) + QStringLiteral(", Save file: ") + PathFileData;
}

QString EntrySaveFileFailed(const QDateTime& now, const QString& path, const QString& why)
{
    return Stamp(now) + QStringLiteral(", Save file failed: ") + path + QStringLiteral(", ") + why;
}

QString EntryReportCutShort(const QDateTime& now, const QString& path, int complete, int total, bool saved)
{
    return Stamp(now) + (saved ? QStringLiteral(", Report not complete: ") : QStringLiteral(", Report cut short, not saved: ")) +
           path + QStringLiteral(", %1 of %2 data files").arg(complete).arg(total);
}

QString EntrySettingsNotSaved(const QDateTime& now, const QString& why)
{
    return Stamp(now) + QStringLiteral(", Settings not saved: ") + why;
}

QString EntryRecord(const QDateTime& now, const QString& StationName, int UnitNumber, const QString& ModeText)
{
    return Stamp(now) + QStringLiteral(", Record: Станция (") + StationName + QStringLiteral("), Агрегат (") +
           vb::intText(UnitNumber) + QStringLiteral("), Режим (") + ModeText + QStringLiteral(")");
}

QString EntrySetupChannels(const QDateTime& now, const std::vector<SetupChannelRow>& rows)
{
    // The first pass finds the widest value of each column, because no line can be padded before
    // all rows are known. Without rows, the entry is just the stamp and the heading.
    qsizetype numberWidth = 0, placeWidth = 0, directionWidth = 0;
    for (const auto& row : rows) {
        numberWidth = std::max(numberWidth, vb::intText(row.channel).size());
        placeWidth = std::max(placeWidth, row.place.size());
        directionWidth = std::max(directionWidth, row.direction.size());
    }
    QString text = Stamp(now) + QStringLiteral(", SetupChannels:");
    for (const auto& row : rows) {
        text += kCrLf + QStringLiteral("\t\t\tКанал №") +
                padded(vb::intText(row.channel) + QStringLiteral(","), numberWidth + 1) +
                QStringLiteral(" Место: ") + padded(row.place + QStringLiteral(","), placeWidth + 1) +
                QStringLiteral(" Направление: ") + padded(row.direction + QStringLiteral(","), directionWidth + 1) +
                QStringLiteral(" Кпр = ") + vb::cstr(row.sens);
    }
    return text;
}

QString EntrySetupChannel(const QDateTime& now, const SetupChannelRow& row)
{
    return Stamp(now) + QStringLiteral(", SetupChannel: Канал №") + vb::intText(row.channel) +
           QStringLiteral(", Место: ") + row.place + QStringLiteral(", Направление: ") + row.direction +
           QStringLiteral(", Кпр = ") + vb::cstr(row.sens);
}

QByteArray Record(const QString& text)
{
    return "\"" + text.toUtf8() + "\"\r\n";
}

bool WriteLog(const QString& logPath, const QString& text)
{
    return AppendWhole(logPath, Record(text));
}

bool AppendWhole(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Unbuffered: what the write could not take is not left to a later flush.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return false;
    // The length must be taken before the write, as it is the point to cut back to.
    const qint64 before = file.size();
    // A failed write returns -1 and a partial one a smaller count, so both fall through to the
    // cut. If 20 bytes of a 60-byte record reach a file of 1000, it is cut from 1020 back to 1000.
    if (file.write(bytes) == bytes.size()) return true;
    file.resize(before);
    return false;
}

}  // namespace modLogFile
