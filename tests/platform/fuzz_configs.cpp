// Fuzz target of the named-configuration load: the input is a configuration set file, restored
// into a settings store that lives across inputs, and the configuration is then read anew. A
// refused file changes nothing in the store; an accepted one leaves exactly its keys there
// (the live keys excepted), which save to a set that restores the same.
//
// With clang the build links it against libFuzzer (target fuzz_configs); with any compiler the
// same entry point runs the checked-in corpus as a regression test (fuzz_configs_corpus).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

#include "FuzzSupport.h"
#include "model/ConfigStore.h"
#include "model/GlobalState.h"
#include "model/StateProcedures.h"
#include "settings/IniDocument.h"
#include "settings/KeyFile.h"
#include "settings/SettingsStore.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_configs: %s\n", what);
        std::abort();
    }
}

using Values = std::map<QString, QString>;

Values valuesOf(const platform::SettingsStore& store)
{
    Values out;
    for (const auto& [key, value] : store.entries(QString())) out[key] = value;
    return out;
}

bool isLive(const QString& fullKey)
{
    return fullKey == QStringLiteral("Config/Record");
}

struct Session {
    Session()
    {
        store = std::make_unique<platform::SettingsStore>(scratch.path(QStringLiteral(".ini")));
        store->writeText(QStringLiteral("Config"), QStringLiteral("Station"), QStringLiteral("Саяно-Шушенская ГЭС"));
        store->writeText(QStringLiteral("Config"), QStringLiteral("Record"), QStringLiteral("0"));
        store->sync();
        modMain::InitData(g);
    }
    ~Session()
    {
        store.reset();  // written before the scratch files go
    }
    testfiles::FuzzScratch scratch{QStringLiteral("fuzz-configs")};
    std::unique_ptr<platform::SettingsStore> store;
    modMain::GlobalState g;
    modMain::ConfigLoadHost host;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Session session;
    platform::SettingsStore& store = *session.store;
    const QString set = session.scratch.path(QStringLiteral(".set"));
    if (!session.scratch.write(QStringLiteral(".set"), data, size)) return 0;

    const Values before = valuesOf(store);
    if (!platform::restoreKey(store, QString(), set, isLive)) {
        check(valuesOf(store) == before, "a refused set changed the store");
        return 0;
    }
    // Exactly the set's keys (its signature and the live keys aside).
    Values expected;
    const platform::IniDocument doc(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    for (const auto& [key, value] : doc.entries())
        if (!key.startsWith(QStringLiteral("QuandrellKeyFile/")) && !isLive(key)) expected[key] = value;
    for (const auto& [key, value] : before)
        if (isLive(key)) expected[key] = value;
    check(valuesOf(store) == expected, "the store does not hold exactly the set's keys");

    modMain::LoadConfigReg(session.g, store, session.host);

    const QString saved = session.scratch.path(QStringLiteral(".saved"));
    check(platform::saveKey(store, QString(), saved), "the restored configuration cannot be saved");
    const Values restored = valuesOf(store);
    check(platform::restoreKey(store, QString(), saved, isLive), "a saved set is refused");
    check(valuesOf(store) == restored, "a saved set restores other values");
    return 0;
}
