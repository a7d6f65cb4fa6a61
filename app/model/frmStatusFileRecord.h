// The recording status "Информация файла данных": while a measurement records straight into a
// data file, a floating window shows the file length, its share of the free disk space as a
// number and a coloured bar, and the duration; it updates itself once a second and unloads
// itself when the measurement has ended. Its place survives in the settings store.
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

#include "model/GlobalState.h"

class QLabel;
class QTimer;

namespace platform {
class SettingsStore;
}

namespace modMain {

class CloseImage;

// What one update shows.
struct FileRecordStatus {
    QString info;       // lblInfo
    QString freeSpace;  // lblFreeSpase
    QString duration;   // txtTimeRecord
    int barLength = 0;  // pixels, at most the bar's width
    bool red = false;   // 90 % of the free space or more (or the free space unknown)
};

// The texts and the bar of the file length L (bytes), the free bytes of the recording drive
// (nothing or 0 when unknown: "?" and a full red bar), the bar's width in pixels and the record
// start and present moment (date values; the duration is their difference in whole seconds,
// across midnight and days alike).
FileRecordStatus ComputeFileRecordStatus(double fileLength, std::optional<double> diskFree, int progressWidth,
                                         double recordStart, double now);

// Free bytes of the drive that holds the path (the nearest existing folder of it); nothing when
// it cannot be read.
std::optional<double> DiskFreeBytes(const QString& path);

// Where the window takes what it shows; the main window supplies the library's byte count and
// its measuring state, tests their own.
struct RecordingStatusSource {
    std::function<double()> fileLength;  // bytes written so far
    std::function<bool()> measuring;     // the measurement still runs
    std::function<double()> now;         // present moment (date value)
    std::function<std::optional<double>(const QString&)> freeSpace = DiskFreeBytes;
};

class frmStatusFileRecord : public QWidget {
    Q_OBJECT
public:
    static frmStatusFileRecord* Load(QWidget* owner, GlobalState& g, RecordingStatusSource source,
                                     platform::SettingsStore& store);
    static frmStatusFileRecord* Instance();
    static void Unload();

    // Draws the empty bar and keeps it as the bar's background.
    void SetProgress();
    // One update (the 1000 ms timer's tick).
    void Tick();

    const FileRecordStatus& status() const { return status_; }
    int ProgressWidth() const { return progressWidth_; }
    int ProgressHeight() const { return progressHeight_; }
    const QImage& bar() const { return bar_; }

    QLabel* lblInfo = nullptr;
    QLabel* txtTimeRecord = nullptr;
    QLabel* lblFreeSpase = nullptr;
    QLabel* pctProgress = nullptr;
    CloseImage* imgClose = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    frmStatusFileRecord(QWidget* owner, GlobalState& g, RecordingStatusSource source,
                        platform::SettingsStore& store);
    void drawBar(int length, bool red);

    GlobalState& g_;
    RecordingStatusSource source_;
    platform::SettingsStore& store_;
    bool firstActivate_ = true;
    int progressWidth_ = 0, progressHeight_ = 0;
    QImage background_;
    QImage bar_;
    FileRecordStatus status_;
    static QPointer<frmStatusFileRecord> instance_;
};

}  // namespace modMain
