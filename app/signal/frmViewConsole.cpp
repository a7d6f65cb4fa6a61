/*
 * Shows text reports in a console window that is opened on demand. InstallConsoleOutput hangs an
 * installer on the owner, which registers a ConsoleWindowOutput as the program's console output.
 * Its show() runs the launch callback, then finds the window through g_console and hands it the
 * report. The window's constructor sets that pointer and its destructor clears it, so the launch
 * has to come before the lookup.
 */
#include "signal/frmViewConsole.h"

#include <QPlainTextEdit>
#include <QStatusBar>

#include "Names.h"
#include "model/ProgramHost.h"
#include "model/WindowParts.h"

namespace signalview {

namespace {

frmViewConsole* g_console = nullptr;

// Owned by the main window: the output it installed goes with it.
class ConsoleInstaller : public QObject {
public:
    ConsoleInstaller(modMain::AppContext& ctx, QObject* owner)
        : QObject(owner), output_([&ctx] { ctx.host.launchWindow(names::frmViewConsole); })
    {
        modMain::setConsoleOutput(&output_);
    }
    ~ConsoleInstaller() override
    {
        // Another output may have been registered since; it stays in place, and the pointer is
        // cleared only while it still refers to the member about to be destroyed.
        if (modMain::consoleOutput() == &output_) modMain::setConsoleOutput(nullptr);
    }

private:
    ConsoleWindowOutput output_;
};

}  // namespace

frmViewConsole::frmViewConsole(modMain::AppContext& ctx, QWidget* parent)
    : QWidget(parent), open_(ctx.g, &modMain::WindowOpenFlags::ViewConsoleOpen)
{
    setWindowTitle(QStringLiteral("Консоль"));
    txtConsole = new QPlainTextEdit(this);
    txtConsole->setObjectName(QStringLiteral("txtConsole"));
    txtConsole->setReadOnly(true);
    txtConsole->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtConsole->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtConsole->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = txtConsole->palette();
    p.setColor(QPalette::Base, Qt::black);
    p.setColor(QPalette::Text, Qt::white);
    txtConsole->setPalette(p);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    const int t = modMain::TwipsPerPixel(this);
    resize(4230 / t, 2910 / t);
    g_console = this;
}

frmViewConsole::~frmViewConsole()
{
    // If a second console has taken over the pointer, closing the older one must not clear it.
    if (g_console == this) g_console = nullptr;
}

frmViewConsole* frmViewConsole::Instance()
{
    return g_console;
}

void frmViewConsole::setReport(const QString& status, const QString& text)
{
    // The reports end their lines with CR LF; the text box takes a line feed alone.
    txtConsole->setPlainText(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    StatusBar->showMessage(status);
}

QString frmViewConsole::text() const
{
    return txtConsole->toPlainText();
}

QString frmViewConsole::status() const
{
    return StatusBar->currentMessage();
}

void frmViewConsole::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int barHeight = StatusBar->sizeHint().height();
    StatusBar->setGeometry(0, height() - barHeight, width(), barHeight);
    // A window shorter than its status bar keeps the text box's height.
    const int textHeight = height() - barHeight;
    // The text box starts at the top and ends where the bar begins: a height of 194 with a
    // 22-pixel bar leaves it 172.
    txtConsole->setGeometry(0, 0, width(), textHeight > 0 ? textHeight : txtConsole->height());
}

void ConsoleWindowOutput::show(const QString& status, const QString& text)
{
    if (open_) open_();
    // The launch may leave no console behind; the report is then dropped.
    if (frmViewConsole* c = frmViewConsole::Instance()) c->setReport(status, text);
}

void InstallConsoleOutput(modMain::AppContext& ctx, QObject* owner)
{
    // With no owner nothing would ever delete the installer, so none is made.
    if (owner) new ConsoleInstaller(ctx, owner);
}

}  // namespace signalview
