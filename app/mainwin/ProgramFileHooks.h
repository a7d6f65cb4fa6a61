// The data-file procedures' needs served by the program's own windows: the warning bubble,
// the wait window, the report-running flag and the usage log.
#pragma once

#include "files/FileHooks.h"
#include "model/GlobalState.h"

class QWidget;

namespace mainwin {

class ProgramFileHooks : public files::FileHooks {
public:
    ProgramFileHooks(QWidget* owner, modMain::GlobalState& g) : owner_(owner), g_(g) {}

    bool warningShown() const override;
    void showWarning(const QString& line) override;
    void unloadWarning() override;
    bool waitShown() const override;
    void unloadWait() override;
    bool reportRunning() const override;
    void logSaveFile(const QString& path) override;

private:
    QWidget* owner_;
    modMain::GlobalState& g_;
};

}  // namespace mainwin
