// What this subsystem registers with the main window: its windows, commands and copy composers.
#include <QApplication>
#include <QDateTime>
#include <QLineEdit>

#include "Modules.h"
#include "Names.h"
#include "frmMain.h"
#include "mainwin/ChannelFormula.h"
#include "mainwin/MeasurementRun.h"
#include "mainwin/MenuTable.h"
#include "mainwin/SignalEditCommands.h"
#include "mainwin/TrayIcon.h"
#include "mainwin/ViewOptions.h"
#include "mainwin/WindowLayouts.h"
#include "model/CommandEvents.h"
#include "model/DllBinding.h"
#include "model/RunState.h"
#include "model/frmStatusFileRecord.h"
#include "signal/SignalMouse.h"
#include "text/DateTime.h"

namespace dll {
// The signature is taken from the declared function, so the binding follows any change of that
// declaration.
inline DllExport<decltype(::InformationFileData)> InformationFileData{"InformationFileData"};
}  // namespace dll

namespace modules {

namespace {

// The measurement run's hold on the main window.
class MainRunWindow : public mainwin::RunWindow {
public:
    // Both arguments are kept by reference, so the window and the registry have to outlive this
    // object.
    MainRunWindow(frmMain& w, const mainwin::Registry& registry) : w_(w), registry_(registry) {}

    mainwin::MainTimer& timerRecord() override { return *w_.TimerRecord; }
    mainwin::MainTimer& timerIcon() override { return *w_.TimerIcon; }
    mainwin::MainTimer& timerRunAutoRecord() override { return *w_.TimerRunAutoRecord; }
    void setItemEnabled(const QString& item, bool on) override { w_.menus().setEnabled(item, on); }
    void setTrayImage(int n) override { w_.trayIcon().setImage(n); }
    void setBusy(bool busy) override
    {
        // Qt stacks override cursors, so each setBusy(true) needs exactly one setBusy(false) to
        // bring the earlier cursor back.
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }
    void processEvents() override { modMain::LetEventsThrough(); }
    void runCommand(const QString& name) override
    {
        // The command is looked up at the moment of the call, so it may be registered after this
        // object was made. A name without a command does nothing.
        if (const mainwin::CommandHook* h = registry_.command(name)) (*h)(-1);
    }
    bool unsavedDataQuestion() override { return w_.files().UnsavedDataQuestion(); }
    void continuousRecordWritten(const QString& path) override
    {
        w_.files().SetContinuousRecordFile(path);
        w_.files().SetLoadedPath(path);
    }

    // Applies one computed set of block states to the menu, the toolbar and the two boxes. Items
    // go through MainMenus by name, so a menu entry and the button sharing its action change
    // together.
    void showBlockControls(const mainwin::BlockControls& c) override
    {
        mainwin::MainMenus& m = w_.menus();
        m.setEnabled(QStringLiteral("mnuFileSave"), c.save);
        // Commands that make sense under the same condition share one flag: a false firstPrevious
        // greys both the jump to the first block and the step back.
        auto pair = [&m](const char* a, const char* b, bool on) {
            m.setEnabled(QString::fromLatin1(a), on);
            m.setEnabled(QString::fromLatin1(b), on);
        };
        pair("mnuViewBlockFirst", "mnuViewBlockPrevious", c.firstPrevious);
        pair("mnuViewBlockNext", "mnuViewBlockLast", c.nextLast);
        pair("mnuViewBlockMinus", "mnuViewBlockMin", c.minusMin);
        pair("mnuViewBlockPlus", "mnuViewBlockMax", c.plusMax);
        for (QLineEdit* box : {m.txtBlock(), m.txtSolidBlockM()}) {
            // One loop body serves both boxes, and the pointer tells which text and flag belong to
            // the current one.
            const bool block = box == m.txtBlock();
            const QString text = block ? c.blockText : c.scaleText;
            // Setting the text again would drop the user's selection and move the cursor, so an
            // unchanged text is left alone.
            if (box->text() != text) box->setText(text);
            box->setEnabled(block ? c.blockTextEnabled : c.scaleTextEnabled);
        }
        // The block group: its buttons and separators, the two boxes, the menu and the status item.
        for (const mainwin::ToolbarRow& b : mainwin::ToolbarMainRows())
            if (b.key.startsWith(QLatin1String("Block")) || b.kind == mainwin::ToolbarRow::Widget)
                m.setVisible(b.action, c.groupShown);
        // These two items are not picked by the toolbar loop's test on keys and widgets, so they
        // are switched by name.
        m.setVisible(QStringLiteral("mnuViewBlock"), c.groupShown);
        m.setVisible(QStringLiteral("mnuViewStatusFile"), c.groupShown);
    }

private:
    frmMain& w_;
    const mainwin::Registry& registry_;
};

}  // namespace

// Registers in two stages. The formula evaluator and the signal edits need no main window and come
// first; everything after the cast works on frmMain.
void RegisterMainWindow(mainwin::Registry& registry, modMain::AppContext& ctx)
{
    // The signal window's Function panel shows the active channel's formula through this.
    signalview::ProgramFormulaEvaluator() = mainwin::AccountFormula;
    // The Signal menu's edits, the value copy, the Setup menu's filters and "S", "V", "A".
    mainwin::RegisterSignalEdits(registry, ctx);
    auto* w = dynamic_cast<frmMain*>(&ctx.host);
    // With a host of another class the registration ends here, so the recording, block, view
    // option, layout and recording status entries are not added.
    if (!w) return;
    // The adapter is handed over with its ownership, while the commands below capture the bare run
    // pointer. They must not be called once the run has been destroyed.
    auto* run = new mainwin::MeasurementRun(ctx, std::make_unique<MainRunWindow>(*w, registry), w);
    using mainwin::BlockCommand;
    registry.registerCommand(QStringLiteral("mnuFileRecord"), [run](int) { run->Record(); });
    // The timer ticks are registered like menu commands, under the names of their timers, so a
    // tick can be started by name through the registry.
    registry.registerCommand(names::TimerRecord, [run](int) { run->TimerRecordTick(); });
    registry.registerCommand(names::TimerIcon, [run](int) { run->TimerIconTick(); });
    registry.registerCommand(names::TimerRunAutoRecord, [run](int) { run->TimerRunAutoRecordTick(); });
    registry.registerCommand(names::RefreshToolbarMainMenuSolidBlock,
                             [run](int) { run->RefreshToolbarMainMenuSolidBlock(); });
    // Pairs each menu item with its block operation. An item left out of this list gets no command
    // from the loop below.
    const std::pair<const char*, BlockCommand> blocks[] = {
        {"mnuViewBlockFirst", BlockCommand::First}, {"mnuViewBlockPrevious", BlockCommand::Previous},
        {"mnuViewBlockNext", BlockCommand::Next},   {"mnuViewBlockLast", BlockCommand::Last},
        {"mnuViewBlockMin", BlockCommand::Min},     {"mnuViewBlockMinus", BlockCommand::Minus},
        {"mnuViewBlockPlus", BlockCommand::Plus},   {"mnuViewBlockMax", BlockCommand::Max},
    };
    for (const auto& block : blocks) {
        // The value is copied into the handler because the array is local and is gone when the
        // registration returns.
        const BlockCommand command = block.second;
        registry.registerCommand(QString::fromLatin1(block.first), [run, command](int) { run->Block(command); });
    }

    mainwin::RegisterViewOptions(registry, ctx);
    mainwin::RegisterWindowLayouts(registry, ctx, w, w->mdiArea(), w->menus());

    // The recording status, fed from the library's count of bytes written.
    registry.registerWindow(names::frmStatusFileRecord, [&ctx](QWidget* owner) -> QWidget* {
        // The source holds functions instead of values, so each call reads the current byte count,
        // phase and time. The phase function keeps a reference to ctx, which therefore has to
        // outlive the window that uses it.
        modMain::RecordingStatusSource source;
        source.fileLength = [] { return dll::InformationFileData(); };
        source.measuring = [&ctx] { return ctx.run.phase() == modMain::RunState::Phase::Measuring; };
        source.now = [] { return vb::nowOle(); };
        // The source is moved because it is built afresh each time the window is created and is
        // not needed here afterwards.
        return modMain::frmStatusFileRecord::Load(owner, ctx.g, std::move(source), ctx.store);
    });
}

}  // namespace modules
