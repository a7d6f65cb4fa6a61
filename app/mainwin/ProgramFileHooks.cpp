/*
 * Answers the data-file code's questions from flags in the shared program state and turns its
 * requests into calls on the warning window, the wait window and the log.
 */
#include "mainwin/ProgramFileHooks.h"

#include "model/frmWait.h"
#include "model/frmWarning.h"
#include "model/modStart.h"

namespace mainwin {

bool ProgramFileHooks::warningShown() const
{
    return g_.WarningOpen;
}

void ProgramFileHooks::showWarning(const QString& line)
{
    // Only the first text is used; the other two are passed empty.
    modMain::frmWarning::Load(owner_, g_)->TextWarning(line, QString(), QString());
}

void ProgramFileHooks::unloadWarning()
{
    modMain::frmWarning::Unload();
}

bool ProgramFileHooks::waitShown() const
{
    return g_.WaitOpen;
}

void ProgramFileHooks::unloadWait()
{
    modMain::frmWait::Unload();
}

bool ProgramFileHooks::reportRunning() const
{
    return g_.ReportRun;
}

void ProgramFileHooks::logSaveFile(const QString& path)
{
    modLogFile::LogSaveFile(path);
}

}  // namespace mainwin
