#include "ProgramUnderTest.h"

#include <QDir>
#include <QFileInfo>

#include "Modules.h"
#include "OraclePython.h"
#include "QtTestApp.h"
#include "TestSupport.h"
#include "model/modStart.h"
#include "shell/DataFolder.h"
#include "ui/Language.h"

namespace testsupport {

void ProgramUnderTest::start(const ProgramOptions& options)
{
    qtApp();
    // One desktop data folder for every run of the tests, next to the build's binaries: the data
    // file type is registered there by the first start-up, and the later ones find it in place.
    qputenv("XDG_DATA_HOME", (QString::fromStdString(binDir()) + QStringLiteral("/test-xdg")).toUtf8());
    dir = QString::fromStdString(makeTempDir());
    platform::setDataFolderOverride(dir);
    platform::setMessageSink(options.sink ? options.sink : &boxes);
    started_ = true;
    store = std::make_unique<platform::SettingsStore>(dir + QStringLiteral("/q.ini"));
    if (options.beforeStart) options.beforeStart(*store);
    g = std::make_unique<modMain::GlobalState>();
    modMain::StartProgram(*g, *store);
    w = std::make_unique<frmMain>(*g, *store, nullptr, options.library);
    if (options.registerModules) modules::RegisterAll(w->registry(), w->context());
}

void ProgramUnderTest::startAndLoad()
{
    start({.beforeStart = [](platform::SettingsStore& s) {
        s.writeText(QStringLiteral("Config"), QStringLiteral("GoodRun"), QStringLiteral("1"));
    }});
    w->UpdateAvailability();
    w->Form_Load();
}

bool ProgramUnderTest::startOnRecord(const QString& python, const QString& script,
                                     const QStringList& arguments, const QString& name,
                                     const ProgramOptions& options)
{
    start(options);
    platform::UseRussianLanguage();
    const QString record = dir + u'/' + name;
    QDir().mkpath(QFileInfo(record).path());
    if (!runOracleScript(python, script, QStringList(arguments) << record, {})) return false;
    // As the program does once every module is registered.
    w->UpdateAvailability();
    w->Form_Load(record);
    return g->PathFileData == record;
}

void ProgramUnderTest::stop()
{
    if (!started_) return;
    started_ = false;
    w.reset();
    platform::setMessageSink(nullptr);
    platform::setDataFolderOverride(QString());
}

}  // namespace testsupport
