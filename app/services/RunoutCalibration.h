// The runout sensor calibration without its window: the 31 gap steps of 500 µm, the level of
// each step, the conversion factor of every interval, the recommended factor with its linear
// range, the table's cells, the result and status texts, the enabling of the commands and the
// clipboard text. frmServiceDetectSensor shows this state and feeds it the module's readings.
#pragma once

#include <QDate>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <optional>

namespace services {

class RunoutCalibration {
public:
    static constexpr int Steps = 31;      // gaps 0, 500, ..., 15000 µm
    static constexpr int GapStep = 500;   // µm between two steps
    static constexpr int Rows = 32;       // header row + one row a step
    static constexpr int Columns = 4;     // gap, level, factor, spread

    enum class Outcome {
        Next,          // the reading is in; the next gap is asked for
        SensorFailed,  // the interval factor is below 0.01 mV/µm: only Reset goes on
        Finished       // the last gap is read: the table goes to the clipboard
    };

    RunoutCalibration();

    // Starts anew: step 0, levels cleared, result cells and text emptied, the channel free.
    void Reset();

    // Takes the mean code that the module read for the sensor's channel at the current step,
    // with the allowed spread in % in force.
    Outcome TakeReading(double channelMean, int32_t razbrosIOP);

    // Table cell text (row 0 the headers, column 0 the gaps).
    const QString& Cell(int row, int column) const { return cells_[static_cast<std::size_t>(row * Columns + column)]; }

    int StepN() const { return stepN_; }
    float KprRecommended() const { return kprRecommended_; }
    int32_t RangeMax() const { return rangeMax_; }

    // The result text, the status panel's instruction and, after a failed sensor test, the
    // message that was shown.
    const QString& Info() const { return info_; }
    const QString& Status() const { return status_; }
    const QString& FailText() const { return failText_; }

    // Command enabling: read the next step, reset, copy; the channel list.
    bool OkEnabled() const { return okEnabled_; }
    bool ResetEnabled() const { return resetEnabled_; }
    bool CopyEnabled() const { return copyEnabled_; }
    bool ChannelEnabled() const { return channelEnabled_; }

    // The clipboard text: date and time, channel and sensor, the 32 table rows (the factor
    // column in the "Standard" form), the result text and the remark; CR LF between lines,
    // TAB between fields.
    QString CopyText(const QDate& date, const QTime& time, int channel, const QString& sensor,
                     const QString& remark) const;

    // ---- The rules, each on its own ----

    // Level cell of a mean code: the whole millivolts below code x 1.25.
    static QString LevelText(int16_t level);
    // Interval factor in mV/µm between the levels of two successive gaps: |a - b| x 1.25 / 500
    // in double, kept in single precision, then cut to hundredths (the cut computed in double
    // on the single value, so that 4 codes, 0.0099999998 as a single, cut to 0).
    static float IntervalFactor(int16_t before, int16_t after);
    // A sensor whose factor is below 0.01 mV/µm does not work.
    static bool SensorWorks(float factor);
    static QString SensorFailText(float factor);
    static QString InfoText(float kprRecommended, int32_t rangeMax, int32_t razbrosIOP);
    // The allowed spread typed into its box: a number rounded half to even, not negative and
    // within the 32-bit range; anything else keeps the spread in force.
    static std::optional<int32_t> SpreadFromText(const QString& text);

private:
    void setCell(int row, int column, const QString& text)
    {
        cells_[static_cast<std::size_t>(row * Columns + column)] = text;
    }
    void linearRange(int n, int32_t razbrosIOP);

    int stepN_ = 0;
    std::array<int16_t, Steps> levelStep_{};
    std::array<float, Steps - 1> kprStep_{};
    float kprRecommended_ = 0.0f;
    int32_t rangeMax_ = 0;
    std::array<QString, Rows * Columns> cells_;
    QString info_, status_, failText_;
    bool okEnabled_ = true, resetEnabled_ = false, copyEnabled_ = false, channelEnabled_ = true;
};

}  // namespace services
