// Runs every file of the given folders (or the given files) through the fuzz target once.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdint>
#include <cstdio>

// Defined by the fuzz target that this runner is linked with.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv)
{
    int runs = 0;
    for (int i = 1; i < argc; ++i) {
        const QFileInfo arg(QString::fromLocal8Bit(argv[i]));
        const QFileInfoList inputs =
            arg.isDir() ? QDir(arg.filePath()).entryInfoList(QDir::Files, QDir::Name) : QFileInfoList{arg};
        // A folder's files come in name order, without subfolders. The order matters for targets
        // that carry one state across inputs.
        for (const QFileInfo& input : inputs) {
            QFile file(input.filePath());
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", qPrintable(input.filePath()));
                return 1;
            }
            const QByteArray bytes = file.readAll();
            // The result is not looked at: a target reports a broken rule by aborting, which ends
            // the whole run.
            LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
            ++runs;
        }
    }
    std::printf("%d inputs run\n", runs);
    // No input at all counts as a failure, so an empty corpus folder cannot pass.
    return runs > 0 ? 0 : 1;
}
