/*
 * Runs the module reads of the sensor calibrations through ModuleGate::RunBlocking and reduces the
 * outcome to one status. Each read fills a local first and hands it over only when the library
 * returns 0, so after a refusal or an error the caller's value is unchanged.
 */
#include "services/CalibrationReads.h"

#include "model/DllBinding.h"
#include "model/ModuleGate.h"

namespace dll {
inline DllExport<decltype(::ReadDataChannels)> ReadDataChannels{"ReadDataChannels"};
inline DllExport<decltype(::ReadDataVibro)> ReadDataVibro{"ReadDataVibro"};
}  // namespace dll

namespace services {

int32_t ReadChannelMeans(modMain::AppContext& ctx, std::array<double, 32>& means, int32_t frames)
{
    // The worker writes into a buffer of its own; the caller's array changes only on success.
    std::array<double, 32> read{};
    const auto status = modMain::ModuleGate::RunBlocking(ctx, modMain::ModuleGate::ReadingText(), [&read, frames] {
        return dll::ReadDataChannels(read.data(), frames);
    });
    // An empty status means the gate refused the read; returning the busy code lets callers handle
    // a single kind of result.
    if (!status) return QuandrellStatusModuleBusy;
    if (*status == 0) means = read;
    return *status;
}

int32_t ReadVibroPeakToPeak(modMain::AppContext& ctx, int32_t index, double& peakToPeak, int32_t samples)
{
    double read = 0.0;
    const auto status = modMain::ModuleGate::RunBlocking(ctx, VibroReadingText(), [&read, index, samples] {
        return dll::ReadDataVibro(index, &read, samples);
    });
    if (!status) return QuandrellStatusModuleBusy;
    if (*status == 0) peakToPeak = read;
    return *status;
}

QString VibroReadingText()
{
    return QStringLiteral("Подождите, идет чтение данных и анализ данных вибрации ...");
}

}  // namespace services
