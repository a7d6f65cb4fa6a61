// The choice of sound output: Qt Multimedia only where a sound server can be reached, the silent
// stand-in everywhere else (the build machines run none).
#include <gtest/gtest.h>

#include <QSet>
#include <map>

#include "sound/SoundOutput.h"

namespace {

struct Case {
    const char* what;
    std::map<QString, QString> variables;
    QSet<QString> paths;
    bool found;
};

platform::SoundEnvironment environmentOf(const Case& c)
{
    return {[c](const char* name) {
                const auto it = c.variables.find(QString::fromLatin1(name));
                return it == c.variables.end() ? QString() : it->second;
            },
            [c](const QString& path) { return c.paths.contains(path); }};
}

TEST(SoundOutput, TheSilentOutputStandsInWhereNoSoundServerIsFound)
{
    const Case cases[] = {
        {"nothing at all", {{"XDG_RUNTIME_DIR", "/run/user/1000"}}, {}, false},
        {"a runtime folder without the socket", {{"XDG_RUNTIME_DIR", "/tmp/rt"}}, {"/tmp/rt"}, false},
        {"the user's socket", {{"XDG_RUNTIME_DIR", "/tmp/rt"}}, {"/tmp/rt/pulse/native"}, true},
        {"a named server", {{"PULSE_SERVER", "tcp:host"}, {"XDG_RUNTIME_DIR", "/tmp/rt"}}, {}, true},
        {"the system-wide socket", {{"XDG_RUNTIME_DIR", "/tmp/rt"}}, {"/run/pulse/native"}, true},
    };
    for (const Case& c : cases) {
        const platform::SoundEnvironment env = environmentOf(c);
        EXPECT_EQ(platform::soundServerFound(env), c.found) << c.what;
        if (!c.found) {
            const auto out = platform::makeSoundOutput(env);
            ASSERT_TRUE(out) << c.what;
            EXPECT_TRUE(out->silent()) << c.what;
            // Playing and stopping on the stand-in are harmless, also for a missing file.
            out->play(QStringLiteral("/nonexistent/Quandrell.wav"), 48000);
            out->stop();
        }
    }
}

}  // namespace
