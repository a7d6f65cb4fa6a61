// The vibration sensor calibration without its window: the grid of 8 frequencies by 6 double
// amplitudes walked column by column, the prompt of each point, the conversion of a reading,
// the mean ratio measured / nominal with its spread, the enabling of the commands, the stored
// settings and the clipboard text. frmServiceDetectSensorVibro shows this state.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <optional>
#include <utility>

namespace services {

class VibroCalibration {
public:
    static constexpr int Rows = 9;     // header row + 8 frequencies
    static constexpr int Columns = 7;  // frequency column + 6 double amplitudes

    VibroCalibration();

    // Empties the 48 points and the result; the channel and the factor are free again.
    void Reset();

    const QString& Cell(int row, int column) const { return cells_[index(row, column)]; }
    void SetCell(int row, int column, const QString& text) { cells_[index(row, column)] = text; }

    // The first empty point, column by column (10 µm at 1, 2, 5 ... 150 Hz, then 20 µm ...).
    std::optional<std::pair<int, int>> NextEmptyCell() const;

    // The prompt before a point is read: frequency and double amplitude to set.
    QString PromptText(int row, int column) const;

    // After a confirmed reading (also a failed one): channel and factor locked, result usable.
    void Measured();

    // Recomputes the result text over the filled points.
    void AccountVibro();
    const QString& Info() const { return info_; }

    bool OkEnabled() const { return okEnabled_; }
    bool ResetEnabled() const { return resetEnabled_; }
    bool CopyEnabled() const { return copyEnabled_; }
    bool ChannelEnabled() const { return channelEnabled_; }  // the channel list and the factor box

    // Date and time, channel and sensor, the 9 grid rows of 7 TAB-terminated cells, then the
    // result text directly followed by the remark.
    QString CopyText(const QDate& date, const QTime& time, int channel, const QString& sensor,
                     const QString& remark) const;

    // ---- The rules, each on its own ----

    // The factor box's text in mV/µm: a number above 0, else nothing (a reading would divide
    // by zero or turn the amplitudes negative).
    static std::optional<double> Factor(const QString& text);
    static QString FactorWarning();
    // A reading's cell: the peak-to-peak in codes at 1.25 mV a code over the factor, cut to
    // whole µm.
    static QString ReadingText(double peakToPeakCodes, double factor);
    // Stored settings at window load: the channel's list index (0 outside 0..31) and the
    // factor box's text (a whole number, rounded half to even; 10 for 0 or anything unusable).
    static int ChannelIndexSetting(const QString& stored);
    static QString FactorSetting(const QString& stored);

private:
    static std::size_t index(int row, int column) { return static_cast<std::size_t>(row * Columns + column); }

    std::array<QString, Rows * Columns> cells_;
    QString info_;
    bool okEnabled_ = true, resetEnabled_ = false, copyEnabled_ = false, channelEnabled_ = true;
};

}  // namespace services
