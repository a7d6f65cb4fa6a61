#include "setup/StartRules.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <cmath>

#include "files/modFile.h"
#include "mainwin/MainRules.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "shell/SingleInstance.h"
#include "text/Numbers.h"

namespace setup {

namespace {
const QString kStartUpPicture = QStringLiteral("StartUpPicture");

constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignTop;
constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignTop;
const QColor kWhite(255, 255, 255);
const QColor kDarkBlue(0, 0, 64);
}  // namespace

int StartPictureIndex(const QString& stored, int pictureCount)
{
    const std::optional<double> v = vb::parseDouble(stored);
    if (!v || *v != std::floor(*v) || *v < 1 || *v > pictureCount) return 1;
    return static_cast<int>(*v);
}

int RotateStartPicture(platform::SettingsStore& store, int pictureCount)
{
    const int index =
        StartPictureIndex(store.readText(settingskeys::Config, kStartUpPicture, QStringLiteral("1")), pictureCount);
    store.writeText(settingskeys::Config, kStartUpPicture, QString::number(index + 1));
    return index;
}

const StartLabel* StartLabels()
{
    static const StartLabel labels[StartLabelCount] = {
        {"lblNameProduct", 360, 480, 7095, 495, "Times New Roman", 21.75, true, kWhite, kDarkBlue, kLeft},
        {"lblRemark", 360, 960, 7095, 255, "Arial", 12, false, kWhite, kDarkBlue, kLeft},
        {"lblVer", 360, 240, 6975, 255, "Arial", 12, false, kWhite, kDarkBlue, kLeft},
        {"lblPropertyMain", 240, 3360, 6975, 255, "Arial", 9.75, false, kWhite, kDarkBlue, kRight},
        {"lblProperty", 240, 3600, 6975, 255, "Arial", 9.75, false, kWhite, kDarkBlue, kRight},
        {"lblHPE", 240, 4200, 6975, 255, "Courier", 9.75, false, QColor(192, 192, 192), QColor(64, 64, 64),
         kRight},
    };
    return labels;
}

QPoint OutlineOffset(int member)
{
    switch (member) {
        case 1:
            return {0, -1};
        case 2:
            return {1, 0};
        case 3:
            return {0, 1};
        case 4:
            return {-1, 0};
        default:
            return {0, 0};
    }
}

QString StartVersionText()
{
    return QStringLiteral("v %1.%2.%3")
        .arg(modFile::ProgramVersionMajor)
        .arg(modFile::ProgramVersionMinor)
        .arg(modFile::ProgramVersionRevision);
}

QString StationLine(int pictureIndex)
{
    return pictureIndex == 1 ? QString() : QStringLiteral("Тальская ГЭС");
}

QString HandOverPath(const QString& commandLine)
{
    const QString path = mainwin::CommandLinePath(commandLine);
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    return info.isFile() && info.isReadable() ? path : QString();
}

SecondCopyEnd SecondCopy(const QString& commandLine, platform::SettingsStore& store,
                         platform::SingleInstance& running, int pollMs)
{
    using Turn = platform::SingleInstance::Turn;
    const QString& section = settingskeys::Config;
    const QString& key = settingskeys::PathFileToOpen;
    const QString given = HandOverPath(commandLine);
    running.requestRaise();
    if (given.isEmpty()) return {};
    const QString path = QFileInfo(given).absoluteFilePath();
    const auto notHandedOver = [&](const QString& why) {
        running.releaseHandOverTurn();
        return SecondCopyEnd{
            false, 1, QStringLiteral("Файл не передан работающей копии программы:\n%1\n%2").arg(path, why)};
    };
    const auto noTurn = [&] {
        return notHandedOver(
            QStringLiteral("Нет доступа к файлу очереди передачи %1").arg(running.turnFailure()));
    };
    // turn: this copy holds the turn. written: its path is in the key. joined: the same file
    // already waits to be taken, handed over by a copy that has the turn; this one waits with it,
    // so that the file is opened once.
    bool turn = false;
    bool written = false;
    bool joined = false;
    // Since this copy began to wait on the running copy.
    QElapsedTimer waited;
    for (;;) {
        store.sync();
        const QString pending = store.readText(section, key);
        // Taken: the running copy's timer has read and cleared the key (or the copy that handed
        // the same file over runs on in the running copy's place and took it back).
        if ((written || joined) && pending != path) {
            running.releaseHandOverTurn();
            return {};
        }
        if (!turn && !joined) {
            // The same file waiting: a copy that is gone left it (the hand-over is this copy's
            // now), or one that waits on it has the turn.
            const Turn got = running.takeHandOverTurn(pending != path);
            if (got == Turn::Unavailable) return noTurn();
            turn = got == Turn::Taken;
            joined = !turn && pending == path;
            waited.start();
            continue;
        }
        if (turn && !written) {
            if (pending == path) {
                written = true;
            } else if (pending.isEmpty()) {
                store.writeText(section, key, path);
                store.sync();
                const QString failure = store.writeFailure();
                if (!failure.isEmpty()) {
                    // Not in the file: nor may a later write of the store put it there.
                    store.writeText(section, key, pending);
                    return notHandedOver(failure);
                }
                written = true;
                waited.restart();
                continue;
            }
            // Otherwise another file, left by a copy that is gone, is taken first: this one
            // would replace it.
        }
        // The running copy has ended without taking the key: nobody else reads it now.
        if (turn && running.acquire()) {
            if (written) {
                store.writeText(section, key, QString());
                store.sync();
            }
            running.releaseHandOverTurn();
            return {true, 0, QString()};
        }
        // The running copy does not answer (it is stopped or hung): a file in the key stays for
        // the moment it does.
        if (waited.elapsed() >= kRunningCopyAnswerMs) {
            if (turn && !written)
                return notHandedOver(QStringLiteral("Работающая копия программы не отвечает."));
            running.releaseHandOverTurn();
            return {};
        }
        QThread::msleep(static_cast<unsigned long>(pollMs));
    }
}

bool ClearStaleHandOver(platform::SettingsStore& store, platform::SingleInstance& running)
{
    // A copy that holds the turn may be about to write the key, or waits on what it wrote.
    // A turn that cannot be taken at all cannot be waited on either: no copy hands over then.
    if (running.takeHandOverTurn(false) == platform::SingleInstance::Turn::Held) return false;
    store.sync();
    const bool stale = !store.readText(settingskeys::Config, settingskeys::PathFileToOpen).isEmpty();
    if (stale) {
        store.writeText(settingskeys::Config, settingskeys::PathFileToOpen, QString());
        store.sync();
    }
    running.releaseHandOverTurn();
    return stale;
}

}  // namespace setup
