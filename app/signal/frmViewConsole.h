// The text console "Консоль": a child window of the main window with a read-only text (white on
// black, both scroll bars) above a one-text status bar. It is shown and filled only through
// modMain::OutConsole; ConsoleWindowOutput is what OutConsole reaches while the program runs.
#pragma once

#include <QObject>
#include <QString>
#include <QWidget>
#include <functional>

#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "model/modConsole.h"

class QPlainTextEdit;
class QStatusBar;

namespace signalview {

class frmViewConsole : public QWidget {
    Q_OBJECT
public:
    explicit frmViewConsole(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmViewConsole() override;

    // Replaces the whole text and the status bar's text.
    void setReport(const QString& status, const QString& text);
    QString text() const;
    QString status() const;

    // The console that is open, or nullptr.
    static frmViewConsole* Instance();

    QPlainTextEdit* txtConsole = nullptr;
    QStatusBar* StatusBar = nullptr;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    modMain::OpenWindowScope open_;
};

// The console output of the program: shows the console (opens it, or brings the open one to
// the front) through `open`, then fills it.
class ConsoleWindowOutput : public modMain::ConsoleOutput {
public:
    explicit ConsoleWindowOutput(std::function<void()> open) : open_(std::move(open)) {}
    void show(const QString& status, const QString& text) override;

private:
    std::function<void()> open_;
};

// Installs the console output for as long as `owner` (the main window) lives.
void InstallConsoleOutput(modMain::AppContext& ctx, QObject* owner);

}  // namespace signalview
