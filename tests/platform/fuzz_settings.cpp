// Fuzz target of the settings store: the input is the settings file. Every key is read through
// every typed reader; writing back what was read changes no byte of the file; new values written
// read back the same from the file, and the keys not written keep their texts.
//
// With clang the build links it against libFuzzer (target fuzz_settings); with any compiler the
// same entry point runs the checked-in corpus as a regression test (fuzz_settings_corpus).
#include <QByteArray>
#include <QFile>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>

#include "FuzzSupport.h"
#include "settings/SettingsStore.h"

namespace {

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "fuzz_settings: %s\n", what);
        std::abort();
    }
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A full key "A/B/K" as the store's section "A\B" and key "K".
std::pair<QString, QString> split(const QString& full)
{
    const qsizetype slash = full.lastIndexOf(u'/');
    if (slash < 0) return {QString(), full};
    QString section = full.left(slash);
    section.replace(u'/', u'\\');
    return {section, full.mid(slash + 1)};
}

using Values = std::map<QString, QString>;

Values valuesOf(const platform::SettingsStore& store)
{
    Values out;
    for (const auto& [key, value] : store.entries(QString())) out[key] = value;
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static testfiles::FuzzScratch scratch(QStringLiteral("fuzz-settings"));
    static const QString ending = QStringLiteral("-input.ini");
    static const QString path = scratch.path(ending);
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    if (!scratch.write(ending, data, size)) return 0;

    Values read;
    {
        platform::SettingsStore store(path);
        read = valuesOf(store);
        for (const auto& [full, text] : read) {
            const auto [section, key] = split(full);
            if (section.isEmpty() || !platform::SettingsStore::isValidSection(section)) continue;
            check(store.readText(section, key) == text, "readText differs from the key's text");
            (void)store.readInt16(section, key, 7);
            (void)store.readInt32(section, key, 7);
            (void)store.readBool(section, key, false);
            check(!std::isnan(store.readDouble(section, key, 0.5)) && !std::isnan(store.readSingle(section, key, 0.5f)),
                  "a typed read gave NaN");
            // Writing back what was read changes nothing.
            store.writeText(section, key, text);
            const double d = store.readDouble(section, key, std::nan(""));
            if (!std::isnan(d)) store.writeDouble(section, key, d);
            const float f = store.readSingle(section, key, std::nanf(""));
            if (!std::isnan(f)) store.writeSingle(section, key, f);
        }
        store.sync();
        check(fileBytes(path) == input, "writing back the values read changed the file");

        // New values: each key gets another text, a few get typed values; the new ones read
        // back, from this store and from the file.
        int n = 0;
        for (auto& [full, text] : read) {
            const auto [section, key] = split(full);
            if (section.isEmpty() || !platform::SettingsStore::isValidSection(section)) continue;
            switch (n++ % 4) {
            case 0: text = text + QStringLiteral(" ,;=\"\\ x"); break;
            case 1: text = QStringLiteral("@") + text; break;
            case 2:
                store.writeDouble(section, key, 83.3);
                text = store.readText(section, key);
                check(store.readDouble(section, key, 0) == 83.3, "a double written does not read back");
                continue;
            default: text = QString(text.size() % 3 == 0 ? QStringLiteral("\t lead") : QString()); break;
            }
            check(store.writeText(section, key, text), "a write of a key that was read was refused");
            check(store.readText(section, key) == text, "a text written does not read back");
        }
        store.writeText(QStringLiteral("Config"), QStringLiteral("FuzzNew"), QStringLiteral("83,3"));
        read[QStringLiteral("Config/FuzzNew")] = QStringLiteral("83,3");
        store.sync();
        // Changes that would take the file past its size limit are not written at all.
        if (store.heldBack()) {
            check(fileBytes(path) == input, "a file held back was changed");
            return 0;
        }
        // A file the store will not save is left exactly as it was; but every file it read is
        // one it can save.
        if (!store.writeFailure().isEmpty()) {
            check(fileBytes(path) == input, "a file the store refused to save was changed");
            check(false, "the store refused to save a file it had read");
        }
    }
    platform::SettingsStore again(path);
    const Values reread = valuesOf(again);
    for (const auto& [full, text] : read) {
        const auto it = reread.find(full);
        if (it == reread.end()) std::fprintf(stderr, "fuzz_settings: key %s\n", qPrintable(full));
        check(it != reread.end(), "a key was lost in the file");
        check(it->second == text, "a value changed on its way through the file");
    }
    QFile::remove(path);
    return 0;
}
