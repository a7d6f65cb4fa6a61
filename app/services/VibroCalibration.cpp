/*
 * Walks a calibration grid point by point and turns its filled cells into a mean ratio and a
 * spread. The cell texts are the only store of readings: the header cells feed both the prompt and
 * the nominal amplitudes, and an empty cell marks a point still to be read. AccountVibro works
 * from the cells, so it has to run after SetCell has stored a reading; nothing recomputes the
 * result by itself.
 */
#include "services/VibroCalibration.h"

#include <cmath>

#include "text/DateTime.h"
#include "text/Numbers.h"

namespace services {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');

}  // namespace

VibroCalibration::VibroCalibration()
{
    const char* const amplitudes[] = {"10", "20", "50", "100", "200", "400"};
    const char* const frequencies[] = {"1", "2", "5", "10", "20", "50", "100", "150"};
    SetCell(0, 0, QStringLiteral("Гц \\ мкм"));
    for (int c = 1; c < Columns; ++c) SetCell(0, c, QString::fromLatin1(amplitudes[c - 1]));
    for (int r = 1; r < Rows; ++r) SetCell(r, 0, QString::fromLatin1(frequencies[r - 1]));
    // Reset clears from row 1 and column 1 on, so the headers written above survive it and are
    // needed only once.
    Reset();
}

void VibroCalibration::Reset()
{
    for (int r = 1; r < Rows; ++r)
        for (int c = 1; c < Columns; ++c) SetCell(r, c, QString());
    info_.clear();
    channelEnabled_ = true;
    okEnabled_ = true;
    resetEnabled_ = false;
    copyEnabled_ = false;
}

std::optional<std::pair<int, int>> VibroCalibration::NextEmptyCell() const
{
    // The search starts from the top each time, so a cell that is emptied again is offered before
    // the later ones.
    for (int c = 1; c < Columns; ++c)
        for (int r = 1; r < Rows; ++r)
            if (Cell(r, c).isEmpty()) return std::make_pair(r, c);
    return std::nullopt;
}

QString VibroCalibration::PromptText(int row, int column) const
{
    return QStringLiteral("Установите:") + kCrLf + QStringLiteral("Частота: ") + Cell(row, 0) +
           QStringLiteral(" Гц") + kCrLf + QStringLiteral("Амплитуда (2А): ") + Cell(0, column) +
           QStringLiteral(" мкм");
}

// okEnabled_ is left alone, so further points can be read; the channel stays locked until Reset,
// which keeps one channel and factor for the whole grid.
void VibroCalibration::Measured()
{
    channelEnabled_ = false;
    resetEnabled_ = true;
    copyEnabled_ = true;
}

void VibroCalibration::AccountVibro()
{
    double sum = 0.0, maximum = 0.0, minimum = 0.0;
    int n = 0;
    for (int c = 1; c < Columns; ++c) {
        const double nominal = vb::parseDouble(Cell(0, c)).value_or(0.0);
        for (int r = 1; r < Rows; ++r) {
            const auto measured = vb::parseDouble(Cell(r, c));
            // A cell without a number stays out of the mean, yet if it holds other text
            // NextEmptyCell passes over it as done.
            if (!measured) continue;
            // With 9 read at 10 µm and 22 at 20 µm the ratios are 0.9 and 1.1, which gives a mean
            // of 1 and a spread of about 20 %.
            const double ratio = *measured / nominal;
            // The first point sets both ends, so that a point that reads 0 counts as the
            // minimum it is.
            if (n == 0 || ratio > maximum) maximum = ratio;
            if (n == 0 || ratio < minimum) minimum = ratio;
            sum += ratio;
            ++n;
        }
    }
    // Without a filled point there is no mean and no spread.
    const QString mean = n > 0 ? vb::format(sum / n, QStringLiteral("Standard")) : QStringLiteral("-");
    // The spread is the plain difference of the extreme ratios times 100, not a share of the mean.
    const QString spread = n == 0 ? QStringLiteral("-") : n == 1 ? QStringLiteral("0") : vb::cstr((maximum - minimum) * 100.0);
    info_ = QStringLiteral("Коэффициент преобразования: ") + mean + QStringLiteral(" мВ/мкм") + kCrLf +
            QStringLiteral("Разброс: ") + spread + QStringLiteral(" %");
}

QString VibroCalibration::CopyText(const QDate& date, const QTime& time, int channel, const QString& sensor,
                                   const QString& remark) const
{
    QString text = QStringLiteral("Дата: ") + vb::dateText(date) + kTab + QStringLiteral("Время: ") +
                   vb::timeText(time) + kCrLf;
    text += QStringLiteral("Канал №") + vb::intText(channel) + kTab + QStringLiteral("Датчик: ") + sensor + kCrLf;
    for (int r = 0; r < Rows; ++r) {
        for (int c = 0; c < Columns; ++c) text += Cell(r, c) + kTab;
        text += kCrLf;
    }
    return text + info_ + remark;
}

std::optional<double> VibroCalibration::Factor(const QString& text)
{
    const auto value = vb::parseDouble(text);
    // The negated comparison also refuses a NaN, which a test for *value <= 0.0 would let through.
    if (!value || !(*value > 0.0)) return std::nullopt;
    return value;
}

QString VibroCalibration::FactorWarning()
{
    return QStringLiteral("Коэффициент преобразования должен быть числом больше нуля!");
}

// For example, 100 codes are 125 mV, and at 10 mV/µm that is 12.5, shown as 12.
QString VibroCalibration::ReadingText(double peakToPeakCodes, double factor)
{
    // cstr keeps a tiny factor's huge quotient a text instead of an overflowing integer.
    return vb::cstr(std::floor(peakToPeakCodes * 1.25 / factor));
}

int VibroCalibration::ChannelIndexSetting(const QString& stored)
{
    const auto value = vb::parseDouble(stored);
    const auto whole = value ? vb::clng(*value) : std::nullopt;
    return whole && *whole >= 0 && *whole <= 31 ? *whole : 0;
}

QString VibroCalibration::FactorSetting(const QString& stored)
{
    const auto value = vb::parseDouble(stored);
    const auto whole = value ? vb::clng(*value) : std::nullopt;
    // The test is on the rounded number, so a stored 0.4 becomes 0 and gives 10, as a negative
    // setting does.
    return vb::intText(whole && *whole > 0 ? *whole : 10);
}

}  // namespace services
