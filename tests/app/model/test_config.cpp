// The configuration in the settings store: defaults of a fresh store, save and load, the
// clean-exit check, reset and the removal of published parameter values.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "TestSupport.h"
#include "model/ConfigKeys.h"
#include "model/ConfigStore.h"
#include "model/StateProcedures.h"
#include "settings/SettingsStore.h"

using namespace modMain;

namespace {

// Records what the load does to the main window; answers the countdown and the overlay mark.
class RecordingHost : public ConfigLoadHost {
public:
    // Answer given to the countdown. True stands for the user cancelling the load of the stored
    // settings, after which the load runs on the defaults.
    bool cancelCountdown = false;
    // State of the overlay mark as the main window would hold it. A test sets it before the load,
    // and ImpositionClick flips it, so its final value shows whether the load clicked the right
    // number of times.
    bool impositionMark = false;
    int countdowns = 0, impositionClicks = 0, viewFilesShown = 0;
    // Keyed by section and key joined with a backslash, as in "Signal\ScaleX". A second report for
    // the same key overwrites the first, so the maps show the final marks and not how often they
    // were set.
    std::map<QString, bool> checks;
    std::map<QString, int32_t> choices;
    // Notifications in the order they arrive, some with their argument appended, so one comparison
    // checks the order and the values together.
    std::vector<QString> calls;
    // Empty until the load calls SetColorPropertyEnabled, which keeps "never called" apart from
    // "called with false".
    std::optional<bool> colorPropertyEnabled;

    bool WaitLoadConfigCancelled() override
    {
        ++countdowns;
        return cancelCountdown;
    }
    void SetMenuCheck(const QString& s, const QString& k, bool c) override { checks[s + u'\\' + k] = c; }
    void SetMenuChoice(const QString& s, const QString& k, int32_t i) override { choices[s + u'\\' + k] = i; }
    void ShowViewFiles() override { ++viewFilesShown; }
    void SpectrViewTypeChange(int16_t t) override { calls.push_back(QStringLiteral("Spectr%1").arg(t)); }
    void SpectrumViewTypeChange(int16_t t) override { calls.push_back(QStringLiteral("Spectrum%1").arg(t)); }
    bool ImpositionChecked() override { return impositionMark; }
    // Behaves like a real toggle item: clicking while the mark already has the wanted state would
    // undo it. The load must therefore ask ImpositionChecked first.
    void ImpositionClick() override
    {
        ++impositionClicks;
        impositionMark = !impositionMark;
    }
    void SetColorPropertyEnabled(bool e) override { colorPropertyEnabled = e; }
    void OutScaleSpectr() override { calls.push_back(QStringLiteral("OutScaleSpectr")); }
    void AccountStepDesc(GlobalState&, int32_t n) override
    {
        calls.push_back(QStringLiteral("AccountStepDesc%1").arg(n));
    }
    void ControlInitDir() override { calls.push_back(QStringLiteral("ControlInitDir")); }
    void AccountBufferRefresh(GlobalState&) override { calls.push_back(QStringLiteral("AccountBufferRefresh")); }
};

// Allocates the state on the heap and runs InitData before handing it over, so a load starts from
// initialised fields and not from the values of an earlier load.
std::unique_ptr<GlobalState> freshState()
{
    auto g = std::make_unique<GlobalState>();
    InitData(*g);
    return g;
}

// Gives each test its own temporary directory, settings file, initialised state and recording
// host. GoogleTest builds a new fixture object per test, so nothing stored by one test reaches
// another.
class ConfigTest : public ::testing::Test {
protected:
    // The order of these members matters, because C++ initialises them as declared: iniPath needs
    // dir, store needs iniPath, and g binds to the object that state owns.
    QString dir = QString::fromStdString(testsupport::makeTempDir());
    QString iniPath = dir + QStringLiteral("/Quandrell.ini");
    std::unique_ptr<platform::SettingsStore> store = std::make_unique<platform::SettingsStore>(iniPath);
    std::unique_ptr<GlobalState> state = freshState();
    // Refers into the object owned by state, so state must not be reset or replaced while a test
    // still uses g.
    GlobalState& g = *state;
    RecordingHost host;

    // Closes and reopens the store, so that what follows reads the file.
    void reopen() { store = std::make_unique<platform::SettingsStore>(iniPath); }
    // Writes raw text past the typed writers, which lets a test store texts that a normal save
    // would not produce, such as "junk" for a marker or "3px" for a number.
    void put(const char* section, const QString& key, const QString& value)
    {
        store->writeText(QString::fromLatin1(section), key, value);
    }
    // Overload for literal keys. It converts the key as Latin-1, so a key with other characters
    // has to go through the QString overload.
    void put(const char* section, const char* key, const QString& value)
    {
        put(section, QString::fromLatin1(key), value);
    }
};

}  // namespace

TEST_F(ConfigTest, FreshStoreShowsTheCountdownAndLoadsEveryDefault)
{
    // Nothing is stored yet, so the clean-exit marker is missing. That counts as an unclean exit
    // and brings the countdown once; the host lets it run out, and each key then falls back to its
    // default.
    LoadConfig(g, *store, host);
    EXPECT_EQ(host.countdowns, 1);
    reopen();
    // The load itself writes "0". If the run ends without changing it to "1", the next start finds
    // "0" and shows the countdown. Reopening first proves that the marker is in the file and not
    // just in memory.
    EXPECT_EQ(store->readText(QStringLiteral("Config"), QStringLiteral("GoodRun")), QStringLiteral("0"));

    // Config
    EXPECT_EQ(g.ScaleSpectr, 2);
    // Expected colour numbers for kit entries 0 to 16. The index streamed after each check names
    // the entry that differs.
    const int32_t kits[17] = {5, 56, 33, 41, 57, 9, 1, 53, 4, 57, 28, 29, 22, 12, 56, 56, 56};
    for (int i = 0; i < 17; ++i) EXPECT_EQ(g.ColorTypeKit[i], kits[i]) << i;
    EXPECT_EQ(g.DataN, 32768);
    EXPECT_EQ(g.WindowBegin, 1);
    EXPECT_EQ(g.WindowEnd, 32768);
    EXPECT_EQ(g.BlockSizeFFTa, 1048576);
    EXPECT_EQ(g.BlockSizeFFTr, 1048576);
    EXPECT_EQ(g.BlockSizeFFT, 1048576);
    EXPECT_EQ(g.StationName, QString());
    EXPECT_EQ(g.UnitNumber, 1);
    EXPECT_EQ(g.ModeText, QString());
    EXPECT_EQ(g.InitDirOpen, QDir::homePath() + u'/');
    EXPECT_EQ(g.FreqDescWaveN, 8);
    EXPECT_EQ(g.Polus, 72);
    EXPECT_EQ(g.FreqSety, 50);
    EXPECT_EQ(g.FreqNominal, 83.3);
    EXPECT_EQ(g.FreqHarmonic1, 1.38);
    EXPECT_EQ(g.NumberRotorRecord, 17);
    EXPECT_EQ(g.StepDesc, 0.082);
    EXPECT_EQ(g.FreqDesc, 2677);
    EXPECT_EQ(g.FreqDescR, 2677);
    EXPECT_EQ(g.TimeRefresh, 0.25f);
    EXPECT_EQ(g.SolidFileName, QStringLiteral("Quandrell"));
    EXPECT_EQ(g.FreqADC, 32000);
    EXPECT_EQ(g.ModeRec, 1);
    EXPECT_EQ(g.RecTimeHour, 0);
    EXPECT_EQ(g.RecTimeMin, 0);
    EXPECT_EQ(g.RecTimeSec, 10);
    EXPECT_EQ(g.RecTimeHourCycle, 0);
    EXPECT_EQ(g.RecTimeMinCycle, 0);
    EXPECT_EQ(g.RecTimeSecCycle, 5);
    EXPECT_EQ(g.ActiveChannel, 1);
    EXPECT_EQ(g.ViewStyle, 1);
    EXPECT_FALSE(g.Imposition);
    EXPECT_FALSE(g.ViewScan);
    EXPECT_FALSE(g.SaveProbe);
    EXPECT_FALSE(g.SaveFilter);
    EXPECT_EQ(g.ColorBackKitSel, 1);
    EXPECT_TRUE(g.Advice);
    EXPECT_EQ(g.AdviceN, 0);
    EXPECT_EQ(g.FreqMaxADC, 100000);
    EXPECT_EQ(g.ImpulseOn, 3500);
    EXPECT_EQ(g.ImpulseOff, 1000);

    // Channels: all 32 on, type 1, channel 1 shown.
    for (int n = 1; n <= 32; ++n) {
        // Channels are numbered from 1, while the per-channel arrays are indexed from 0.
        // ChannelSlot converts, so channel 1 is slot 0 and channel 32 is slot 31.
        const auto s = ChannelSlot(n);
        EXPECT_EQ(g.ChannelOn[s], 1);
        EXPECT_EQ(g.ChannelView[s], n == 1 ? 1 : 0) << n;
        EXPECT_EQ(g.ChannelType[s], 1);
        EXPECT_TRUE(g.ChannelPlace[s].isEmpty());
        EXPECT_TRUE(g.ChannelDirection[s].isEmpty());
        EXPECT_EQ(g.ChannelSens[s], 10.0f);
        EXPECT_EQ(g.ChannelOffset[s], 0.0f);
        EXPECT_TRUE(g.ChannelFormula[s].isEmpty());
        EXPECT_EQ(g.ChannelBeginPoint[s], 0.0f);
        EXPECT_EQ(g.ChannelGain[s], 0);
        EXPECT_TRUE(g.SensorName[s].isEmpty());
        // The probe frequencies of all channels share one array. ProbeSlot turns the channel and
        // the probe number, both counted from 1, into an index.
        for (int j = 1; j <= 64; ++j) EXPECT_EQ(g.ProbeFreq[ProbeSlot(n, j)], -1.0f);
        for (float v : g.Filter[s]) EXPECT_EQ(v, -1.0f);
        // A loaded colour carries its channel's number inside its value, so it can't be compared
        // with the plain default colour. The default has to go through the same coding first.
        EXPECT_EQ(g.ChannelColor[s], ColorWithChannelCode(g.ChannelColorDefault[s], n)) << n;
        EXPECT_EQ(g.LineWidthSignal[s], 1);
        EXPECT_EQ(g.LineWidthSpectr[s], 1);
    }
    // A fixed number beside the computed comparison above: 255 becomes 253. Without it, a mistake
    // in ColorWithChannelCode would change both sides of that comparison alike and go unnoticed.
    EXPECT_EQ(g.ChannelColor[ChannelSlot(1)], 0xFD);  // red 255 carrying channel code 1
    EXPECT_EQ(g.ChannelDifferential, 0);
    EXPECT_EQ(g.ChannelOnN, 32);
    for (const QString& r : g.RemarkText) EXPECT_TRUE(r.isEmpty());

    // Parameters
    EXPECT_EQ(g.ScanTime, 1000);
    EXPECT_TRUE(g.VisibleChannels);
    EXPECT_TRUE(g.ColorType);
    EXPECT_FALSE(g.FileLastLoad);
    EXPECT_TRUE(g.AutoY0);
    EXPECT_FALSE(g.ViewRealTime);
    EXPECT_TRUE(g.AccountOffset);
    EXPECT_TRUE(g.StatusFilterConst);
    EXPECT_FALSE(g.StatusFilterBienie);
    EXPECT_FALSE(g.SignalParameterMax);
    EXPECT_EQ(g.SolidClerData, 0);
    EXPECT_FALSE(g.RecordAuto);
    EXPECT_TRUE(g.ReminderConvertFile && g.ReminderOverload && g.ReminderClearenceMin &&
                g.ReminderClearenceMax && g.ReminderFileSave && g.ReminderDetectADC &&
                g.ReminderChannelConnect);
    EXPECT_EQ(g.FreqDescGoodBienie, 1000);
    EXPECT_EQ(g.FreqDescGoodVibro, 2000);
    EXPECT_EQ(g.FreqDescGoodVitok, 10000);
    EXPECT_EQ(g.ClearanceBegin, 1000);
    EXPECT_EQ(g.ClearanceEnd, 2000);

    // Color
    EXPECT_EQ(g.ColorLineOtmetchick, 65535);
    EXPECT_EQ(g.ColorLinePorogOtmetchick, 65280);
    EXPECT_EQ(g.ColorLineCenterSignal, 16776960);
    EXPECT_EQ(g.ColorBeginPoint, 16711680);
    EXPECT_EQ(g.ColorCursorRecordPosition, 255);
    EXPECT_EQ(g.ColorLineY0Signal, 4144959);
    EXPECT_EQ(g.ColorGrid, 4144959);
    EXPECT_EQ(g.ColorLineSynchro, 255);
    EXPECT_EQ(g.ColorCarsetSpectrum, 12632256);
    EXPECT_EQ(g.ColorText, 4144959);
    EXPECT_EQ(g.ColorLinesGarmonic, 16777215);
    EXPECT_EQ(g.ColorLinesProbeFreq, 16711935);

    // Background scheme 5 from the store (zeros), schemes 1..4 untouched.
    for (int v = 0; v < 6; ++v) EXPECT_EQ(g.ColorBackKit[BackKitSlot(5, v)], 0);
    // One entry of a built-in scheme, to show that reading the stored scheme did not overwrite its
    // neighbours in the shared array.
    EXPECT_EQ(g.ColorBackKit[BackKitSlot(1, 0)], 103);

    // Synchro, Sensor, Otmetchick, FormaRotor, Marker
    EXPECT_EQ(g.InputMode, 0);
    EXPECT_EQ(g.SynchroAdType, 0);
    EXPECT_EQ(g.SynchroAdMode, 0);
    EXPECT_EQ(g.SynchroAdChannel, 32);
    EXPECT_EQ(g.SynchroAdPorog, 1000);
    EXPECT_EQ(g.DetectSensorName, QStringLiteral("-"));
    EXPECT_TRUE(g.DetectSensorRem.isEmpty());
    EXPECT_EQ(g.RazbrosIOP, 10);
    EXPECT_EQ(g.DetectSensorVibroName, QStringLiteral("-"));
    EXPECT_TRUE(g.DetectSensorVibroRem.isEmpty());
    EXPECT_EQ(g.RazbrosVibroIOP, 10);
    EXPECT_EQ(g.OtmetchickAuto, 1);
    EXPECT_EQ(g.OtmetchickLevel, 100);
    EXPECT_EQ(g.OtmetchickDirect, 1);
    EXPECT_EQ(g.OtmetchickDrebezg, 10);
    EXPECT_EQ(g.OtmetchickNoise, 100);
    EXPECT_EQ(g.SpicaN, 8);
    EXPECT_EQ(g.SpicaP, 1);
    EXPECT_EQ(g.SpicaD, 1);
    EXPECT_EQ(g.SpicaV, 1);
    EXPECT_EQ(g.MarkerN, 0);
    EXPECT_EQ(g.SpectrViewType, 1);
    EXPECT_EQ(g.SpectrumViewType, 1);
    EXPECT_TRUE(g.TraectoriaOtmetchick);

    // Menu marks.
    const std::map<QString, bool> checks = {
        {"Config\\ViewToolbarMain", true},
        {"Config\\ViewToolbarChannels", true},
        {"Config\\ViewStatusBar", true},
        {"Config\\ViewFiles", false},
        {"Signal\\StatusBarParameter", true},
        {"Signal\\Control", true},
        {"Signal\\StatusBar", true},
        {"Signal\\ScaleX", true},
        {"Signal\\ScaleY1", true},
        {"Signal\\ScaleYall", false},
        {"Signal\\Otmetchick", true},
        {"Signal\\OtmetchickLine", true},
        {"Signal\\SignalViewColorProperty", true},
        {"Signal\\LineCenter", false},
        {"Signal\\LineZero", true},
        {"Signal\\BeginPoint", false},
        {"Spectr\\StatusBarParameter", true},
        {"Spectr\\StatusBar", true},
        {"Spectr\\ViewLinesProbeFreq", false},
        {"Spectrum\\StatusBar", true},
        {"Traectoria\\StatusBar", true},
        {"Traectoria\\Cursor", false},
        {"Traectoria\\CenterRotor", true},
        {"Traectoria\\TraectoriaFirstGarmonic", false},
        {"Traectoria\\TraectoriaOtmetchick", true},
        {"Traectoria\\BeginPoint", true},
        {"FormaRotor\\FormaViewColor", false},
        {"FormaRotor\\FormaViewScale", false},
        {"FormaRotor\\FormaValue", false},
        {"FormaRotor\\DiagramaViewColor", false},
        {"FormaRotor\\DiagramaViewScale", false},
        {"FormaRotor\\DiagramaValue", false},
        {"FormaRotor\\SpectrFormsValue", false},
    };
    // Compares the whole maps, so a mark that is missing, added or reported under another section
    // fails as well as one with the wrong state.
    EXPECT_EQ(host.checks, checks);
    // Cursor -1 and Evaluation 0 mark nothing.
    const std::map<QString, int32_t> choices = {
        {"Spectr\\ViewGarmonic", 0},         {"Config\\ColorBackKitSel", 1},  {"FormaRotor\\FormaView", 1},
        {"FormaRotor\\DiagramaViewType", 1}, {"FormaRotor\\DiagramaView", 1},
    };
    EXPECT_EQ(host.choices, choices);
    EXPECT_EQ(host.viewFilesShown, 0);
    EXPECT_EQ(host.impositionClicks, 0);
    // The overlay is off after this load, so the colour property item must have been set, here to
    // disabled. With the overlay on, the load leaves it alone.
    EXPECT_EQ(host.colorPropertyEnabled, std::optional<bool>(false));
    // The sequence is part of the expectation. AccountStepDesc receives 32768, the DataN just
    // loaded, and the two view types are reported last, both with their default 1.
    const std::vector<QString> calls = {
        QStringLiteral("OutScaleSpectr"), QStringLiteral("AccountStepDesc32768"),
        QStringLiteral("ControlInitDir"), QStringLiteral("AccountBufferRefresh"),
        QStringLiteral("Spectr1"),        QStringLiteral("Spectrum1")};
    // An exact comparison of order and length: a repeated, missing or moved notification fails.
    EXPECT_EQ(host.calls, calls);
}

// Runs four starts against one store. Polus is 12 in the store and 72 by default, so its value
// after the load tells whether the stored settings were kept or dropped.
TEST_F(ConfigTest, CleanExitMarkerDecidesTheCountdownAndCancelResets)
{
    struct Case {
        const char* goodRun;
        bool cancel;
        int countdowns;
        int polus;
    };
    const Case cases[] = {
        {"1", true, 0, 12},     // clean exit: no countdown, settings kept
        {"0", false, 1, 12},    // OK keeps the settings
        {"0", true, 1, 72},     // Отмена resets them
        {"junk", true, 1, 72},  // unreadable marker counts as an unclean exit
    };
    for (const auto& c : cases) {
        // Everything is stored anew for each case, because the load before it changes the store:
        // it rewrites the marker, and a cancelled countdown deletes the configuration, Polus
        // included.
        put("Config", "GoodRun", QString::fromLatin1(c.goodRun));
        put("Config", "Polus", QStringLiteral("12"));
        // Generator is not part of the configuration that a cancelled countdown resets, so this
        // value has to survive all four cases.
        put("Generator", "Freq", QStringLiteral("50"));
        RecordingHost h;
        // In the first case the host would cancel, but it is never asked. Polus staying at 12
        // shows that a clean exit skips the question and not just the reset.
        h.cancelCountdown = c.cancel;
        // A new state per case, so that a Polus of 12 or 72 can't be left over from the previous
        // load.
        auto s = freshState();
        LoadConfig(*s, *store, h);
        EXPECT_EQ(h.countdowns, c.countdowns) << c.goodRun;
        EXPECT_EQ(s->Polus, c.polus) << c.goodRun;
        EXPECT_EQ(store->readText(QStringLiteral("Generator"), QStringLiteral("Freq")), QStringLiteral("50"));
    }
}

// A settings file set aside unread (far too large) leaves nothing known of the last run: no
// countdown claims it ended incorrectly; the run starts on the defaults and its own marker is
// kept for the next start, which shows the countdown after a crash of this run as ever.
TEST_F(ConfigTest, ASettingsFileSetAsideUnreadShowsNoCountdown)
{
    // Released before the file is written directly, so that the old store object can't write its
    // own contents over the prepared file.
    store.reset();
    {
        QFile f(iniPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The text before the padding is 28 bytes long, so the file exceeds the size limit by
        // exactly that much. Its start is valid on purpose: had it been read, GoodRun=0 would
        // bring the countdown and Polus would be 12.
        f.write("[Config]\nGoodRun=0\nPolus=12\n" + QByteArray(platform::SettingsStore::kLargestFile, ';'));
    }
    reopen();
    // Precondition for the rest of the test: the store must really have refused the file.
    // Otherwise a missing countdown would prove nothing.
    ASSERT_FALSE(store->loadFailure().isEmpty());
    // Makes an unwanted countdown harmless to the Polus check, so the countdown counter is what
    // decides.
    host.cancelCountdown = true;
    LoadConfig(g, *store, host);
    EXPECT_EQ(host.countdowns, 0);
    EXPECT_EQ(g.Polus, 72);
    EXPECT_EQ(store->readText(QStringLiteral("Config"), QStringLiteral("GoodRun")), QStringLiteral("0"));

    // The next start after this run's crash: the countdown again.
    reopen();
    RecordingHost next;
    // Uses a second state and host, as a new process would, so the count of 1 belongs to this
    // start alone.
    auto s = freshState();
    LoadConfig(*s, *store, next);
    EXPECT_EQ(next.countdowns, 1);
}

namespace {

// A value of a row's kind that differs from its default and lies in its range; `salt` makes
// neighbouring rows differ.
void setNonDefault(const ConfigKey& k, GlobalState& g, int salt)
{
    // Flag rows hold their default as text and are compared with "1". Other rows are converted to
    // a number, and a default that is no number gives 0, which does no harm for text rows because
    // their branch ignores v.
    const double def = k.kind == ConfigKind::Flag ? (k.def == QLatin1String("1") ? 1 : 0) : k.def.toDouble();
    // A bounded row takes its maximum, or its minimum when the maximum is already the default. An
    // unbounded row moves 3 to 52 above its default: a default of 1000 with salt 7 gives 1000 + 3
    // + 7 = 1010.
    double v = std::isfinite(k.max) ? (def != k.max ? k.max : k.min) : def + 3 + salt % 50;
    // The target is a variant of pointers into g, so one of the branches below matches at most.
    // Callers check k.target first, because rows without a target can't be called here.
    auto t = k.target(g);
    if (auto p = std::get_if<int32_t*>(&t)) **p = static_cast<int32_t>(v);
    if (auto p = std::get_if<int16_t*>(&t)) **p = static_cast<int16_t>(v);
    // A flag has just one other value, so the salt plays no part: default 0 gives true, default 1
    // gives false.
    if (auto p = std::get_if<bool*>(&t)) **p = def == 0;
    // The extra tenth gives unbounded rows a fraction to carry through the decimal comma. Bounded
    // rows go without it, since maximum + 0.1 would be out of range and load as the default.
    if (auto p = std::get_if<float*>(&t)) **p = static_cast<float>(v) + (std::isfinite(k.max) ? 0.0f : 0.1f);
    if (auto p = std::get_if<double*>(&t)) **p = v + 0.3;
    // Mixes Cyrillic with a semicolon, quotes, an equals sign and a comma, all of which can upset
    // an INI file. The salt and the key make the text differ from row to row, so a mix-up of two
    // keys shows.
    if (auto p = std::get_if<QString*>(&t))
        **p = QStringLiteral("Текст №%1; \"x\"=1,5 %2").arg(salt).arg(k.key);
}

// Runs a Python check of the INI file written from the store's text rules: the script finds
// the file read by configparser as `cp` and `text(section, key)`, the value as it stands inside
// its INI quotes; further arguments follow the file in sys.argv. A non-zero exit fails the test.
void checkIniWithPython(const QString& iniPath, const QString& script, const QStringList& args = {})
{
    // Two parser settings keep the file's contents as they are: interpolation=None leaves percent
    // signs in values alone, and optionxform = str stops configparser from turning the keys into
    // lower case.
    const QString prologue = QStringLiteral(R"py(
import configparser, sys
cp = configparser.ConfigParser(interpolation=None)
cp.optionxform = str
cp.read(sys.argv[1], encoding='utf-8')
def text(s, k):
    # A value with a comma is written in INI quotes; the text is what stands inside them.
    v = cp.get(s, k, fallback=None)
    if v is not None and len(v) >= 2 and v[0] == v[-1] == '"':
        v = v[1:-1]
    return v
)py");
    const QString scriptPath =
        QString::fromStdString(testsupport::makeTempDir()) + QStringLiteral("/check.py");
    QFile f(scriptPath);
    // A failed ASSERT leaves this helper only, not the test that called it. Both callers use it as
    // their last step, so nothing runs on after a failure.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write((prologue + script).toUtf8());
    // Closing writes out the buffered script before Python opens it.
    f.close();
    QProcess py;
    // The INI path becomes sys.argv[1] and the extra arguments start at sys.argv[2].
    py.start(QStringLiteral("python3"), QStringList{scriptPath, iniPath} + args);
    // Waits up to five minutes. It also returns false when the interpreter could not be started,
    // so that case fails here and not at the exit code.
    ASSERT_TRUE(py.waitForFinished(300000));
    EXPECT_EQ(py.exitCode(), 0) << py.readAllStandardOutput().toStdString()
                                << py.readAllStandardError().toStdString();
}

// Compares the field that one row describes in two states. Numbers are compared exactly, without a
// tolerance, so a float or double has to come back from its text as the very same value.
bool sameTarget(const ConfigKey& k, GlobalState& a, GlobalState& b)
{
    const auto ta = k.target(a), tb = k.target(b);
    // Both variants come from the same row and so hold the same alternative. That is what lets
    // std::get take the second pointer by the type of the first; a mismatch would throw.
    return std::visit(
        [&](auto pa) {
            using P = decltype(pa);
            // A row without a field has nothing to compare and counts as equal. The check must be
            // made at compile time, because a monostate can't be dereferenced in the other branch.
            if constexpr (std::is_same_v<P, std::monostate>) {
                return true;
            } else {
                return *pa == *std::get<P>(tb);
            }
        },
        ta);
}

}  // namespace

// Changes every saved row away from its default, saves, loads into a fresh state and compares. A
// key that is not written or not read comes back as its default and fails.
TEST_F(ConfigTest, SaveThenLoadRoundTripsEverySavedKey)
{
    const auto& table = ConfigKeyTable();
    int salt = 0;
    for (const ConfigKey& k : table)
        if (k.saved && k.target) setNonDefault(k, g, ++salt);
    // Values that must agree with each other.
    for (int n = 1; n <= 32; ++n) SetColorChannelCode(g, n);
    // With differential inputs an active channel above 16 is replaced by channel 1, so 12 is
    // chosen to stay valid together with this setting.
    g.ChannelDifferential = 1;
    g.ActiveChannel = 12;
    // Block sizes are accepted from a limited set only: 1000 and 256, for example, load as the
    // default. The generic values are replaced here by two sizes that load, different from each
    // other so that a swap shows.
    g.BlockSizeFFTa = 4096;
    g.BlockSizeFFTr = 512;
    g.FreqNominal = 83.3;
    g.StationName = QStringLiteral("Саяно-Шушенская ГЭС");
    // Texts as users type them: the free note over several lines, blanks at both ends, the
    // characters the INI file escapes or reads specially.
    g.RemarkText[27] = QStringLiteral(" Строка 1\r\n\tСтрока 2; # \\путь\\ \"x\" ");
    // Qt's own settings format gives texts with this beginning a special meaning. Here it is an
    // ordinary name and has to come back letter for letter.
    g.SensorName[3] = QStringLiteral("@Variant(1)");
    // Holds a percent placeholder, an equals sign, brackets and a comma, which must all be stored
    // as plain text.
    g.ChannelFormula[0] = QStringLiteral("x*2,5 + %1 = [a]");
    // A null string may come back as an empty one. QString treats the two as equal, so the
    // comparison below accepts both.
    g.ChannelPlace[1] = QString();

    SaveConfigReg(g, *store);
    reopen();
    // Marks a clean exit after the save, so the load that follows takes the stored settings
    // without the countdown.
    put("Config", "GoodRun", QStringLiteral("1"));
    auto loaded = freshState();
    LoadConfig(*loaded, *store, host);

    int compared = 0;
    for (const ConfigKey& k : table) {
        // Rows that this load does not read would still hold their initial values in the fresh
        // state, so they are left out here and spot-checked in the store further down.
        if (!k.saved || k.phase == LoadPhase::NotLoaded) continue;
        ++compared;
        EXPECT_TRUE(sameTarget(k, g, *loaded)) << k.section.toStdString() << '\\' << k.key.toStdString();
    }
    // Guards against a loop that compares next to nothing, for instance after the saved marks were
    // lost from the table. At least 2561 rows must have been compared.
    EXPECT_GT(compared, 32 * 80);
    // Keys read elsewhere are in the store as their text.
    EXPECT_EQ(store->readInt32(QStringLiteral("Channel"), QStringLiteral("ChannelY7"), -5), g.ChannelY[6]);
    // The fallback of -5 is there to expose a missing key, which would otherwise look like a
    // stored 0. Channel 32 sits at index 31.
    EXPECT_EQ(store->readInt32(QStringLiteral("Channel"), QStringLiteral("ChannelYm32"), -5),
              g.ChannelYm[31]);
    EXPECT_EQ(store->readText(QStringLiteral("Config"), QStringLiteral("PathFileData")), g.PathFileData);
    EXPECT_EQ(loaded->RecTimeSecCycle, g.RecTimeSecCycle);
}

TEST_F(ConfigTest, EveryLoadedKeyReachesItsTarget)
{
    // Write a non-default text for every key the load reads, the way the keys' own writers do.
    auto source = freshState();
    // This test starts from the keys the load reads, whether or not a save writes them, so it also
    // covers rows the round trip can't reach.
    int salt = 0;
    // Markers above MarkerN are not read, so the count is set to its maximum to get every marker
    // row loaded. The loop below leaves MarkerN out to keep that value.
    source->MarkerN = MarkerMaxN;
    for (const ConfigKey& k : ConfigKeyTable()) {
        if (k.phase == LoadPhase::NotLoaded || !k.target || k.key == QLatin1String("MarkerN")) continue;
        setNonDefault(k, *source, ++salt);
    }
    // The load puts the channel number into each colour. The source colours need the same coding,
    // or the final comparison would fail for all channels.
    for (int n = 1; n <= 32; ++n) SetColorChannelCode(*source, n);
    source->BlockSizeFFTa = source->BlockSizeFFTr = 65536;
    // Leaves the differential limit off. With it on, an active channel above 16 would load as 1
    // and no longer match the source.
    source->ChannelDifferential = 0;
    // The whole part counts days and .5 is noon. It is the value of the date text that the write
    // loop stores for Date rows, so both have to be changed together.
    for (double& d : source->MarkerDate) d = 46000.5;  // a date with a time of day
    // The load pads a remark with blanks to 50 characters, so the expected text is padded the same
    // way.
    for (QString& r : source->MarkerRemark) r = QStringLiteral("Пуск").leftJustified(50, u' ');
    for (const ConfigKey& k : ConfigKeyTable()) {
        if (k.phase == LoadPhase::NotLoaded || !k.target) continue;
        auto t = k.target(*source);
        // Each type goes through its own writer, since the stored text depends on it. The pointer
        // types differ, so one of these branches runs per row.
        if (auto p = std::get_if<int32_t*>(&t)) store->writeInt(k.section, k.key, **p);
        if (auto p = std::get_if<int16_t*>(&t)) store->writeInt(k.section, k.key, **p);
        if (auto p = std::get_if<bool*>(&t)) store->writeBool(k.section, k.key, **p);
        if (auto p = std::get_if<float*>(&t)) store->writeSingle(k.section, k.key, **p);
        if (auto p = std::get_if<double*>(&t)) {
            // Dates share the double type with ordinary numbers, so the row's kind has to decide.
            // Written as a number, a date would not have the text form used for the markers.
            if (k.kind == ConfigKind::Date)
                store->writeText(k.section, k.key, QStringLiteral("09.12.2025 12:00:00"));
            else
                store->writeDouble(k.section, k.key, **p);
        }
        if (auto p = std::get_if<QString*>(&t)) store->writeText(k.section, k.key, **p);
    }
    reopen();
    LoadConfigReg(g, *store, host);
    for (const ConfigKey& k : ConfigKeyTable()) {
        if (k.phase == LoadPhase::NotLoaded || !k.target) continue;
        EXPECT_TRUE(sameTarget(k, *source, g)) << k.section.toStdString() << '\\' << k.key.toStdString();
    }
}

TEST_F(ConfigTest, StoredTextsReadByAnIndependentIniReader)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) GTEST_SKIP() << "no python3";
    // Loading from the empty store fills the state with the defaults, so the save below writes
    // those together with the four values changed next.
    LoadConfigReg(g, *store, host);  // defaults
    g.StationName = QStringLiteral("Братская ГЭС");
    g.ChannelPlace[0] = QStringLiteral("ВГП");
    g.Imposition = true;
    g.ChannelSens[1] = 12.5f;
    SaveConfigReg(g, *store);
    // Destroys the store before another process opens the file, so that everything saved is on
    // disk by then.
    store.reset();

    // Expects decimal commas, "True" and "False", and texts in UTF-8. Remark27 must be present
    // though empty: a missing key gives None, which differs from ''. ChannelColor1 is 253 because
    // the red 255 carries its channel number.
    const QString script = QStringLiteral(R"py(
want = {
    ('Config', 'FreqRotorN'): '83,3', ('Config', 'FreqOneGarmonic'): '1,38',
    ('Config', 'StepDesc'): '0,082', ('Config', 'TimeRefresh'): '0,25',
    ('Config', 'Imposition'): 'True', ('Config', 'SaveProbe'): 'False',
    ('Config', 'Station'): 'Братская ГЭС', ('Channel', 'Place1'): 'ВГП',
    ('Channel', 'Ku2'): '12,5', ('Channel', 'Ku1'): '10', ('Channel', 'ChannelColor1'): '253',
    ('ProbeFreq', 'ProbeFreq64N32'): '-1', ('Remark', 'Remark27'): '',
    ('Config', 'SolidFileName'): 'Quandrell', ('Synchro', 'SynchroAdChannel'): '32',
}
bad = [f'{s}\\{k}: {text(s, k)!r} != {v!r}' for (s, k), v in want.items() if text(s, k) != v]
print('\n'.join(bad))
sys.exit(1 if bad else 0)
)py");
    checkIniWithPython(iniPath, script);
}

TEST_F(ConfigTest, EverySavedNumberAndFlagIsWrittenInTheStoresTextForm)
{
    if (QStandardPaths::findExecutable(QStringLiteral("python3")).isEmpty()) GTEST_SKIP() << "no python3";
    // Nothing is loaded back in this test, so the values chosen below may lie outside the ranges a
    // load accepts. Just their text form counts.
    int salt = 0;
    for (const ConfigKey& k : ConfigKeyTable())
        if (k.saved && k.target) setNonDefault(k, g, ++salt);
    // Values whose texts take the other forms: negative, exponent, many digits.
    g.ChannelSens[0] = 1e-5f;
    g.ChannelOffset[1] = -2.5f;
    // Close to the largest float, so the text needs a three-part form with a two-digit exponent.
    g.ChannelBeginPoint[2] = 3.4e38f;
    g.ProbeFreq[ProbeSlot(4, 7)] = 1234567.f;
    g.FreqNominal = 123456.789;
    g.StepDesc = 1e20;
    // Has no finite decimal form, so it reads back equal only if enough digits were written.
    g.FreqHarmonic1 = 1.0 / 3.0;
    g.UnitNumber = -7;
    g.ChannelColor[5] = 16777215;
    SaveConfigReg(g, *store);
    store.reset();

    // What was saved, by kind, with numbers in the C form (point, full precision).
    QJsonArray saved;
    // Builds the expected list from the same table the save uses, one entry of section, key, kind
    // and value per number or flag.
    for (const ConfigKey& k : ConfigKeyTable()) {
        if (!k.saved || !k.target) continue;
        QString kind, value;
        const auto t = k.target(g);
        if (auto p = std::get_if<int32_t*>(&t)) kind = QStringLiteral("int"), value = QString::number(**p);
        if (auto p = std::get_if<int16_t*>(&t)) kind = QStringLiteral("int"), value = QString::number(**p);
        // QString::number turns the flag into "1" or "0", which the script compares with "True".
        if (auto p = std::get_if<bool*>(&t)) kind = QStringLiteral("flag"), value = QString::number(**p);
        // Nine significant digits identify every float and seventeen every double, so no rounding
        // in this list can be mistaken for an error in the store.
        if (auto p = std::get_if<float*>(&t))
            kind = QStringLiteral("single"), value = QString::number(**p, 'g', 9);
        if (auto p = std::get_if<double*>(&t))
            kind = QStringLiteral("double"), value = QString::number(**p, 'g', 17);
        if (kind.isEmpty()) continue;  // texts
        saved.append(QJsonArray{k.section, k.key, kind, value});
    }
    // A separate file carries the list, as several thousand values would not fit well on a command
    // line.
    const QString listPath = dir + QStringLiteral("/saved.json");
    QFile list(listPath);
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    list.write(QJsonDocument(saved).toJson());
    list.close();

    // Integers are plain digits, flags "True"/"False", fractions carry a decimal comma and no
    // digit grouping (an exponent where the number needs one), and every text reads back as
    // the value that was saved.
    const QString script = QStringLiteral(R"py(
import json, re, struct
forms = {
    'int': re.compile(r'-?[0-9]+'),
    'flag': re.compile(r'True|False'),
    'single': re.compile(r'-?[0-9]+(,[0-9]+)?(E[+-][0-9]{2,3})?'),
    'double': re.compile(r'-?[0-9]+(,[0-9]+)?(E[+-][0-9]{2,3})?'),
}
def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]
bad = []
saved = json.load(open(sys.argv[2], encoding='utf-8'))
for section, key, kind, value in saved:
    v = text(section.replace('\\', '/'), key)
    if v is None or not forms[kind].fullmatch(v):
        bad.append(f'{section}\\{key}: {v!r} is no {kind} text')
        continue
    if kind == 'int':
        ok = int(v) == int(value)
    elif kind == 'flag':
        ok = (v == 'True') == (value == '1')
    elif kind == 'single':
        ok = f32(float(v.replace(',', '.'))) == f32(float(value))
    else:
        ok = float(v.replace(',', '.')) == float(value)
    if not ok:
        bad.append(f'{section}\\{key}: {v!r} does not read back as {value}')
print(len(saved), 'values')
print('\n'.join(bad[:20]))
sys.exit(1 if bad or len(saved) < 32 * 80 else 0)
)py");
    // The script turns backslashes in section names into slashes, the way nested sections stand in
    // the file, and matches the entire text, so "12,5" passes while "1 234" or "12.5" fails.
    // Singles are narrowed to 32 bits on both sides before comparing. Fewer than 2560 values also
    // fail, which guards against an empty list.
    checkIniWithPython(iniPath, script, {listPath});
}

TEST_F(ConfigTest, ResetDeletesTheConfigurationOnlyAndKeepsRecentFiles)
{
    SaveConfigReg(g, *store);
    // Adds a key to every section the reset covers, so each of them exists and its removal can be
    // seen even if the save wrote nothing there.
    for (const QString& section : ResetSections())
        store->writeText(section, QStringLiteral("Probe"), QStringLiteral("1"));
    put("Generator", "Freq", QStringLiteral("50"));
    // Shares its parent with Plugin\Bassein, which the reset clears. This key shows that the reset
    // removes the one subsection and not the whole Plugin group.
    put("Plugin\\Other", "Key", QStringLiteral("kept"));
    // Entries 1 and 3 leave a gap on purpose: the reset must keep each path under its own number
    // and not close up the list.
    put("Recent", "1", QStringLiteral("/data/Пуск.qdl"));
    put("Recent", "3", QStringLiteral("/data/b.qdl"));

    ResetConfigReg(*store);
    reopen();

    QStringList sections = store->sections();
    // Sorted because the order in which the store lists its sections is not what is being tested.
    sections.sort();
    EXPECT_EQ(sections, (QStringList{QStringLiteral("Channel"), QStringLiteral("Generator"),
                                     QStringLiteral("Plugin"), QStringLiteral("Recent")}));
    // The reset empties Channel and then stores one key again, which leaves channel 1 shown.
    EXPECT_EQ(store->keys(QStringLiteral("Channel")), QStringList{QStringLiteral("Active1")});
    EXPECT_EQ(store->readText(QStringLiteral("Channel"), QStringLiteral("Active1")), QStringLiteral("1"));
    EXPECT_EQ(store->readText(QStringLiteral("Generator"), QStringLiteral("Freq")), QStringLiteral("50"));
    EXPECT_EQ(store->readText(QStringLiteral("Plugin\\Other"), QStringLiteral("Key")),
              QStringLiteral("kept"));
    EXPECT_FALSE(store->contains(QStringLiteral("Plugin\\Bassein"), QStringLiteral("Probe")));
    for (int i = 1; i <= 9; ++i) {
        const QString key = QString::number(i);
        // All nine entries exist after the reset, although two were stored. The fallback "missing"
        // below tells an entry that is present but empty from one that is absent.
        EXPECT_TRUE(store->contains(QStringLiteral("Recent"), key)) << i;
        const QString want = i == 1   ? QStringLiteral("/data/Пуск.qdl")
                             : i == 3 ? QStringLiteral("/data/b.qdl")
                                      : QString();
        EXPECT_EQ(store->readText(QStringLiteral("Recent"), key, QStringLiteral("missing")), want) << i;
    }

    // The next load sees the defaults.
    g.Polus = 5;
    // Polus was set to 5 in memory just before, so 72 shows that a missing key assigns the default
    // and does not leave the old value standing.
    LoadConfigReg(g, *store, host);
    EXPECT_EQ(g.Polus, 72);
    EXPECT_EQ(g.ChannelView[0], 1);
}

// Published values have keys of the form Ch, channel, Parameter, number. The test stores the
// lowest and highest pair and one with a two-digit number, then two lookalikes that must stay.
TEST_F(ConfigTest, DeleteParameterKeysRemovesOnlyPublishedValues)
{
    put("Channel", "Ch1Parameter1", QStringLiteral("1,5"));
    put("Channel", "Ch32Parameter32", QStringLiteral("2"));
    put("Channel", "Ch7Parameter10", QStringLiteral("3"));
    // Has the right form, but channel 33 is beyond the 32 channels, so a match on the pattern
    // alone would delete too much.
    put("Channel", "Ch33Parameter1", QStringLiteral("not ours"));
    put("Channel", "Channel1", QStringLiteral("1"));
    DeleteParameterKeys(*store);
    reopen();
    QStringList keys = store->keys(QStringLiteral("Channel"));
    keys.sort();
    EXPECT_EQ(keys, (QStringList{QStringLiteral("Ch33Parameter1"), QStringLiteral("Channel1")}));

    // Nothing to delete: the file stays as it was.
    QFile before(iniPath);
    // The file is compared byte by byte, which also catches a rewrite that keeps the same keys but
    // changes their order or layout.
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray bytes = before.readAll();
    before.close();
    DeleteParameterKeys(*store);
    // Destroys the store first, so that anything it might still write is in the file before the
    // second reading.
    store.reset();
    QFile after(iniPath);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), bytes);
}

TEST_F(ConfigTest, OutOfRangeAndUnreadableValuesGiveTheDefault)
{
    struct Case {
        const char* section;
        const char* key;
        const char* text;
    };
    // Many cases sit one step outside a limit, such as 65, 1048577 or 33. Others fail for another
    // reason: 1000 is no power of two, and 256 is one but still not an accepted block size. For
    // SynchroAdPorog, 8192 and -8193 lie just outside -8192 to 8191.
    const Case cases[] = {
        {"Config", "ScaleSpectr", "9"},
        {"Config", "ColorTypeKit3", "0"},
        {"Config", "ColorTypeKit4", "65"},
        {"Config", "SignalDataN", "0"},
        {"Config", "SignalDataN", "1048577"},
        {"Config", "BlockSizeFFTa", "1000"},
        {"Config", "BlockSizeFFTr", "256"},
        {"Config", "FreqDescWaveN", "9"},
        {"Config", "Polus", "0"},
        {"Config", "FreqDesc", "0"},
        {"Config", "FreqDescR", "-5"},
        {"Config", "TimeRefresh", "0"},
        {"Config", "FirstChannelActive", "0"},
        {"Config", "FirstChannelActive", "33"},
        {"Config", "ViewStyle", "11"},
        {"Config", "ColorBackKitSel", "6"},
        {"Config", "AdviceN", "16"},
        {"Channel", "Type5", "17"},
        {"Channel", "Volume2", "4"},
        {"Channel", "Volume3", "-1"},
        {"Channel", "ChannelDifferential", "2"},
        {"Channel", "ChannelLineWidthSignal4", "0"},
        {"Synchro", "SynchroAdChannel", "33"},
        {"Synchro", "InputMode", "4"},
        {"Synchro", "SynchroAdPorog", "40000"},
        // The sub-mode picks one of two list entries; the threshold is a code of the module.
        {"Synchro", "SynchroAdMode", "2"},
        {"Synchro", "SynchroAdMode", "-1"},
        {"Synchro", "SynchroAdPorog", "8192"},
        {"Synchro", "SynchroAdPorog", "-8193"},
        {"Marker", "MarkerN", "101"},
        {"FormaRotor", "SpicaN", "37"},
        {"FormaRotor", "SpicaP", "361"},
        {"Config", "Polus", "много"},
        {"Config", "FreqRotorN", "83,3 Гц"},
        {"Color", "ColorGrid", "16777216"},
        {"Parameters", "ScanTime", "0"},
    };
    // Must be loaded while the store is still empty, as it is the reference for all cases.
    auto defaults = freshState();
    LoadConfigReg(*defaults, *store, host);
    for (const auto& c : cases) {
        // Read as UTF-8 because one of the texts is Cyrillic; the Latin-1 conversion used for the
        // keys would garble it.
        put(c.section, c.key, QString::fromUtf8(c.text));
        auto s = freshState();
        RecordingHost h;
        LoadConfigReg(*s, *store, h);
        // Looks the row up by section and key, so just the affected field is compared. A misspelt
        // case stops the test at the check below instead of passing unseen.
        const ConfigKey* k = FindConfigKey(QString::fromLatin1(c.section), QString::fromLatin1(c.key));
        ASSERT_NE(k, nullptr) << c.key;
        EXPECT_TRUE(sameTarget(*k, *s, *defaults)) << c.section << '\\' << c.key << '=' << c.text;
        // Removes the bad value so that the next case is tested alone, which matters where several
        // cases use the same key.
        store->deleteKey(QString::fromLatin1(c.section), QString::fromLatin1(c.key));
    }
    // With differential inputs only channels 1..16 can be active.
    put("Channel", "ChannelDifferential", QStringLiteral("1"));
    // 20 is a valid channel in itself and fails only in combination with the differential setting,
    // so this checks the limit of 16 and not the general one of 32.
    put("Config", "FirstChannelActive", QStringLiteral("20"));
    LoadConfigReg(g, *store, host);
    EXPECT_EQ(g.ActiveChannel, 1);
}

TEST_F(ConfigTest, OlderFlagTextsAndLeadingNumbers)
{
    // Flags are saved as "True" and "False", but numbers are read too: 0 is off, and both 1 and -1
    // are on. The word is also accepted in lower case.
    put("Config", "Imposition", QStringLiteral("1"));
    put("Parameters", "VisibleChannels", QStringLiteral("0"));
    put("Parameters", "RecordAuto", QStringLiteral("-1"));
    put("Parameters", "FileLastLoad", QStringLiteral("true"));
    put("Channel", "ChannelColor2", QStringLiteral(" 65280,6 "));  // leading number, rounded
    put("Channel", "ChannelLineWidthSpectr2", QStringLiteral("3px"));
    // Channels other than the first are hidden by default, so these two zeros leave no channel
    // shown, and the load then has to show channel 1.
    put("Channel", "Active1", QStringLiteral("0"));
    put("Channel", "Active2", QStringLiteral("0"));
    LoadConfigReg(g, *store, host);
    EXPECT_TRUE(g.Imposition);
    EXPECT_FALSE(g.VisibleChannels);
    EXPECT_TRUE(g.RecordAuto);
    EXPECT_TRUE(g.FileLastLoad);
    // The blanks are skipped and the comma is read as the decimal sign, so 65280,6 rounds up to
    // 65281. The number of channel 2 is added after that.
    EXPECT_EQ(g.ChannelColor[1], ColorWithChannelCode(65281, 2));
    EXPECT_EQ(g.LineWidthSpectr[1], 3);
    EXPECT_EQ(g.ChannelView[0], 1);  // nothing shown: channel 1 is
}

// Covers all four pairs of stored setting and current mark. Clicks are expected just where the two
// differ, since the click is a toggle.
TEST_F(ConfigTest, OverlaySwitchesOnlyWhenTheStoredStateDiffers)
{
    struct Case {
        const char* stored;
        bool mark;
        int clicks;
        bool markAfter;
    };
    const Case cases[] = {
        {"True", false, 1, true},  // first load with overlay on
        {"True", true, 0, true},   // restoring a configuration with overlay on keeps it on
        {"False", true, 1, false},
        {"False", false, 0, false},
    };
    for (const auto& c : cases) {
        put("Config", "Imposition", QString::fromLatin1(c.stored));
        RecordingHost h;
        // Stands for the state of the window before the load. In the second case an unconditional
        // click would switch off an overlay that should stay on.
        h.impositionMark = c.mark;
        LoadConfigReg(g, *store, h);
        EXPECT_EQ(h.impositionClicks, c.clicks) << c.stored << c.mark;
        EXPECT_EQ(h.impositionMark, c.markAfter) << c.stored << c.mark;
        // The load touches the colour property item when the overlay ends up off and leaves it
        // alone when it ends up on.
        EXPECT_EQ(h.colorPropertyEnabled.has_value(), !c.markAfter);
    }
}

TEST_F(ConfigTest, TimeMarkersUpToMarkerN)
{
    // Two markers are active. The first gets a date, remark and colour, the second a switch and
    // shift, so each also shows the defaults for what it lacks.
    put("Marker", "MarkerN", QStringLiteral("2"));
    put("Marker", "MarkerDate1", QStringLiteral("09.12.2025 12:00:00"));
    put("Marker", "MarkerRemark1", QStringLiteral("Пуск агрегата"));
    put("Marker", "MarkerColor1", QStringLiteral("255"));
    put("Marker", "MarkerOn2", QStringLiteral("0"));
    put("Marker", "MarkerShift2", QStringLiteral("-3"));
    put("Marker", "MarkerColor3", QStringLiteral("77"));  // above MarkerN: not read
    LoadConfigReg(g, *store, host);
    EXPECT_EQ(g.MarkerN, 2);
    EXPECT_DOUBLE_EQ(g.MarkerDate[0], 46000.5);
    // Remarks are padded with blanks to 50 characters on loading, so a comparison with the bare
    // text would fail.
    EXPECT_EQ(g.MarkerRemark[0], QStringLiteral("Пуск агрегата").leftJustified(50, u' '));
    EXPECT_EQ(g.MarkerColor[0], 255);
    EXPECT_EQ(g.MarkerOn[0], 1);
    // No remark is stored for marker 2, so it takes the default text "0", padded like any other.
    EXPECT_EQ(g.MarkerRemark[1], QStringLiteral("0").leftJustified(50, u' '));
    EXPECT_EQ(g.MarkerOn[1], 0);
    EXPECT_EQ(g.MarkerShift[1], -3);
    // Still at its initial 0 although 77 is stored, because marker 3 lies above MarkerN.
    EXPECT_EQ(g.MarkerColor[2], 0);
}

TEST_F(ConfigTest, MenuChoicesAndViewFiles)
{
    put("Signal", "Cursor", QStringLiteral("1"));
    put("Spectr", "Evaluation", QStringLiteral("2"));
    // Zero is a valid view type and differs from the default 1, so it must not be taken for a
    // missing value.
    put("Spectr", "SpectrViewType", QStringLiteral("0"));
    put("Config", "ViewFiles", QStringLiteral("1"));
    put("Config", "ViewToolbarMain", QStringLiteral("False"));
    put("Spectr", "ViewGarmonic", QStringLiteral("20"));
    put("FormaRotor", "DiagramaView", QStringLiteral("2"));  // its items are numbered 1 and 2
    // Zero is out of range here, so the menu is given the default item 1, as checked below.
    put("FormaRotor", "DiagramaViewType", QStringLiteral("0"));
    LoadConfigReg(g, *store, host);
    // Indexing a map adds a missing key with the value 0. The choices expected here are all above
    // 0, so one that was never reported fails.
    EXPECT_EQ(host.choices[QStringLiteral("Spectr\\ViewGarmonic")], 20);
    EXPECT_EQ(host.choices[QStringLiteral("FormaRotor\\DiagramaView")], 2);
    EXPECT_EQ(host.choices[QStringLiteral("FormaRotor\\DiagramaViewType")], 1);
    EXPECT_EQ(host.choices[QStringLiteral("Signal\\Cursor")], 1);
    EXPECT_EQ(host.choices[QStringLiteral("Spectr\\Evaluation")], 2);
    EXPECT_EQ(host.checks[QStringLiteral("Config\\ViewToolbarMain")], false);
    EXPECT_EQ(host.viewFilesShown, 1);
    EXPECT_EQ(g.SpectrViewType, 0);
    // Other notifications surround this one, so it is searched for. It shows that the view was
    // told about type 0 and that the value was not merely stored in the state.
    EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), QStringLiteral("Spectr0")), host.calls.end());
}
