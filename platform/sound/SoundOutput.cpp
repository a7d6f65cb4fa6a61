#include "sound/SoundOutput.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QMediaDevices>
#include <QtEndian>

#include <unistd.h>

namespace platform {

namespace {

constexpr qsizetype kHeaderSize = 44;  // the canonical PCM header the program's writers write

// Feeds the samples of the file to a fresh QAudioSink on the default output device.
class QtSoundOutput : public SoundOutput {
public:
    ~QtSoundOutput() override { stop(); }

    void play(const QString& path, int rate) override
    {
        // Comes before the checks, so a file that is then rejected still silences the previous
        // sound. It also closes the buffer, which QBuffer requires before setData.
        stop();
        QFile file(path);
        if (rate < 1 || !file.open(QIODevice::ReadOnly)) return;
        const QByteArray bytes = file.readAll();
        if (bytes.size() <= kHeaderSize || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return;
        // In the 44-byte header the channel count lies at offset 22 and the bits per sample at 34,
        // both little-endian.
        const int channels = qFromLittleEndian<quint16>(bytes.constData() + 22);
        const int bits = qFromLittleEndian<quint16>(bytes.constData() + 34);
        if (channels < 1 || bits != 16) return;
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull()) return;
        QAudioFormat format;
        format.setSampleRate(rate);
        format.setChannelCount(channels);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format)) return;
        samples_.setData(bytes.mid(kHeaderSize));
        if (!samples_.open(QIODevice::ReadOnly)) return;
        sink_ = std::make_unique<QAudioSink>(device, format);
        sink_->start(&samples_);
    }

    void stop() override
    {
        if (sink_) {
            // The sink reads through a pointer to samples_, so it goes before the buffer is
            // closed.
            sink_->stop();
            sink_.reset();
        }
        samples_.close();
    }

    bool silent() const override { return false; }

private:
    QBuffer samples_;
    std::unique_ptr<QAudioSink> sink_;
};

}  // namespace

SoundEnvironment systemSoundEnvironment()
{
    return {[](const char* name) { return qEnvironmentVariable(name); },
            [](const QString& path) { return QFileInfo::exists(path); }};
}

bool soundServerFound(const SoundEnvironment& env)
{
    if (!env.variable("PULSE_SERVER").isEmpty()) return true;
    QString runtime = env.variable("XDG_RUNTIME_DIR");
    if (runtime.isEmpty()) runtime = QStringLiteral("/run/user/") + QString::number(getuid());
    return env.exists(runtime + QStringLiteral("/pulse/native")) || env.exists(QStringLiteral("/run/pulse/native"));
}

std::unique_ptr<SoundOutput> makeSoundOutput(const SoundEnvironment& env)
{
    if (soundServerFound(env)) return std::make_unique<QtSoundOutput>();
    return std::make_unique<SilentSoundOutput>();
}

}  // namespace platform
