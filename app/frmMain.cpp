#include "frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>
#include <algorithm>

#include "Names.h"
#include "files/RecentFiles.h"
#include "files/modFile.h"
#include "mainwin/KeptRecords.h"
#include "mainwin/MainRules.h"
#include "mainwin/ToolbarIcons.h"
#include "mainwin/TrayIcon.h"
#include "mainwin/ViewOptions.h"
#include "mainwin/WindowTiling.h"
#include "model/AnalysisLibrary.h"
#include "model/CommandEvents.h"
#include "model/LongTexts.h"
#include "model/NextSetup.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/WindowPlacement.h"
#include "model/frmCountdown.h"
#include "model/frmWarning.h"
#include "model/modDisplay.h"
#include "model/modStart.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "signal/frmCopy.h"
#include "text/DateTime.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

using namespace mainwin;

namespace {

const QString& kConfig = settingskeys::Config;

const QStringList& signalEditItems()
{
    static const QStringList items{QStringLiteral("mnuSignalDelete"), QStringLiteral("mnuSignalSmoothly"),
                                   QStringLiteral("mnuSignalZero"), QStringLiteral("mnuSignalMemory"),
                                   QStringLiteral("mnuSignalPaste")};
    return items;
}

}  // namespace

frmMain::frmMain(modMain::GlobalState& g, platform::SettingsStore& store, QWidget* parent,
                 modMain::AnalysisLibrary* library)
    : QMainWindow(parent), DisplayConfigLoadHost(g, this), store_(store)
{
    setObjectName(QStringLiteral("frmMain"));
    setProperty("Tag", QStringLiteral("Main"));
    setAcceptDrops(true);
    setWindowIcon(ProgramIcon());
    // Long places, directions and descriptions stay readable in every field, list and table of
    // the program's windows.
    modMain::KeepLongTextsReadable(this);
    // Every window the program shows opens within the screen's area, however small the screen.
    modMain::KeepWindowsInArea(this);
    mdi_ = new QMdiArea(this);
    mdi_->setObjectName(QStringLiteral("MDIArea"));
    mdi_->setBackground(palette().brush(QPalette::Dark));  // the application workspace colour
    setCentralWidget(mdi_);
    resize(1043, 500);  // the designed 15645 x 7500 twips
    events_ = new modMain::StateEvents(this);
    run_ = new modMain::RunState(this);
    ctx_ = std::make_unique<modMain::AppContext>(
        modMain::AppContext{g_, store_, *events_, *run_, views_, *this, library ? *library : modMain::Library()});

    menus_ = new MainMenus(this);
    channels_ = new ChannelToolbar(this, *menus_);
    panels_ = new StatusPanels(statusBar());
    statusBar()->setObjectName(QStringLiteral("StatusBar"));

    auto timer = [this](const char* name) { return new MainTimer(QString::fromLatin1(name), this); };
    TimerRecord = timer("TimerRecord");
    TimerIcon = timer("TimerIcon");
    TimerRunAutoRecord = timer("TimerRunAutoRecord");
    TimerFileOpen = timer("TimerFileOpen");
    TimerScan = timer("TimerScan");
    TimerRecordTime = timer("TimerRecordTime");
    // The ticks of the measurement run, the automatic start and the file hand-over belong to
    // their modules, which register them under the timer's name.
    for (MainTimer* t : {TimerRecord, TimerIcon, TimerRunAutoRecord})
        t->setTick([this, t] { runHook(t->objectName()); });
    // The hand-over's timer is stopped during its tick (which may open a file) and runs again
    // with its second afterwards, unless the window stopped it meanwhile. Once the end is under
    // way it takes no hand-over: the copy that left the file waits and opens it itself when this
    // one has ended.
    TimerFileOpen->setTick([this] {
        const int interval = TimerFileOpen->interval();
        TimerFileOpen->setInterval(0);
        if (endRequested_ || closing_) return;
        runHook(names::TimerFileOpen);
        if (interval > 0 && !closing_ && !endRequested_) TimerFileOpen->setInterval(interval);
    });
    TimerScan->setTick([this] { scanTick(); });

    tray_ = new TrayIcon(this);
    // A left click on the icon opens the about window, a right click the File menu.
    connect(tray_, &TrayIcon::leftClicked, this, [this] { launchWindow(names::frmAbout, LaunchKind::Owned); });
    connect(tray_, &TrayIcon::rightClicked, this, [this] { menus_->menu(QStringLiteral("mnuFile"))->popup(QCursor::pos()); });

    connect(menus_, &MainMenus::clicked, this, &frmMain::Click);
    connect(run_, &modMain::RunState::changed, this, &frmMain::followRunState);
    // Samples made in the empty store by a command that refreshes no menus (a generated signal,
    // an edit) are a record: Save and Export are offered again.
    connect(events_, &modMain::StateEvents::samplesReplaced, this, [this] {
        if (!IsMeasuring() && !menus_->isEnabled(QStringLiteral("mnuFileExport")) && events_->holdsRecord())
            RefreshToolbarMainMenu();
    });
    connect(channels_, &ChannelToolbar::channelClicked, this, [this](int n) { Click(ChannelItem(n)); });
    connect(channels_, &ChannelToolbar::rightClicked, this, &frmMain::channelsRightClick);
    connect(panels_, &StatusPanels::clicked, this, &frmMain::panelClicked);
    // The window menu ends with the list of open child windows, built as it opens (a child
    // closed in the background changes no active window).
    QMenu* windowMenu = menus_->menu(QStringLiteral("mnuWindow"));
    connect(windowMenu, &QMenu::aboutToShow, this, [this, windowMenu] {
        for (QAction* a : windowMenu->actions())
            if (a->property("ChildWindow").isValid()) delete a;
        int i = 1;
        for (QMdiSubWindow* s : mdi_->subWindowList()) {
            QAction* a = windowMenu->addAction(QString::number(i++) + QLatin1Char(' ') + s->windowTitle());
            a->setProperty("ChildWindow", true);
            a->setCheckable(true);
            a->setChecked(s == mdi_->currentSubWindow());
            connect(a, &QAction::triggered, mdi_, [this, child = QPointer<QMdiSubWindow>(s)] {
                if (child) mdi_->setActiveSubWindow(child);
            });
        }
    });

    // The block group belongs to continuous records; the block navigation shows it. The
    // rotation panel is shown by the signal view when there is a marker channel.
    for (const ToolbarRow& b : ToolbarMainRows())
        if (b.key.startsWith(QLatin1String("Block")) || b.kind == ToolbarRow::Widget)
            menus_->setVisible(b.action, false);
    menus_->setVisible(QStringLiteral("mnuViewBlock"), false);
    panels_->setShown(QStringLiteral("FreqRotor"), false);

    files_ = std::make_unique<FileCommands>(g_, store_, *this);
    // The data-file procedures show their notices in this window's bubble and wait window.
    fileHooks_ = std::make_unique<mainwin::ProgramFileHooks>(this, g_);
    files::setFileHooks(fileHooks_.get());
    // Check marks that start ticked: every column of the table view.
    for (int k = 0; k <= 9; ++k) menus_->setChecked(IndexedName(QStringLiteral("mnuTableViewCol"), k), true);
    UpdateAvailability();
}

frmMain::~frmMain()
{
    files::setFileHooks(nullptr);
    // The child windows go first, while the context, the view set and the run state they hold
    // on to still exist (the members are destroyed only after this body, the QWidget children
    // only after the members).
    // A view that unloads itself on its way out asks for the windows of the area: it finds
    // none, not the area half destroyed.
    QMdiArea* area = mdi_;
    mdi_ = nullptr;
    delete area;
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (child->isWindow()) delete child;
}

// ---- Registry and dispatch -----------------------------------------------------------------

void frmMain::UpdateAvailability()
{
    for (const MenuRow& r : MenuRows()) {
        if (r.kind != RowKind::Item) continue;
        if (r.cmd == Cmd::Launch || r.cmd == Cmd::SetupChannels || r.cmd == Cmd::HelpADC) {
            const Launcher* l = LauncherForAction(r.name);
            menus_->setAvailable(r.name, l && registry_.hasWindow(l->window));
        } else if (r.cmd == Cmd::Hook) {
            menus_->setAvailable(r.name, registry_.hasCommand(r.name) || registry_.hasCommand(CommandFamily(r.name)));
        } else if (r.cmd == Cmd::Style) {
            menus_->setAvailable(r.name, registry_.hasCommand(names::SetViewStyle));
        }
    }
    for (const QString& own : {names::tbrMainS, names::tbrMainV, names::tbrMainA})
        menus_->setAvailable(own, registry_.hasCommand(own));
    // Commands that need a module of their own besides a window.
    menus_->setAvailable(QStringLiteral("mnuFileExport"), files_->HasExport());
    // The report menu as a whole: usable when any report is.
    bool anyReport = false;
    for (const char* r : {"mnuReportMaster", "mnuReportProtokol", "mnuReportPattern"})
        anyReport = anyReport || registry_.hasCommand(QString::fromLatin1(r));
    menus_->setAvailable(QStringLiteral("mnuReport"), anyReport);
}

void frmMain::Click(const QString& name)
{
    QAction* a = menus_->action(name);
    if (!a || !a->isEnabled()) return;
    // A running report lets events through between its channels; no command may replace the
    // data it is loading file by file.
    if (g_.ReportRun) return;
    dispatch(name);
}

void frmMain::dispatch(const QString& name)
{
    const MenuRow* r = menus_->row(name);
    if (!r) return;
    switch (r->cmd) {
        case Cmd::None:
            break;
        case Cmd::Open:
            files_->Open();
            break;
        case Cmd::Save:
            files_->Save();
            break;
        case Cmd::Export:
            files_->Export();
            break;
        case Cmd::Copy:
            copyCommand();
            break;
        case Cmd::Property:
            files_->Property();
            break;
        case Cmd::RecentFile:
            files_->RecentFile(r->index);
            break;
        case Cmd::Exit:
            close();
            break;
        case Cmd::Bar:
            barSwitch(name);
            break;
        case Cmd::Channel:
            SelectActiveChannel(r->index);
            break;
        case Cmd::Imposition:
            ImpositionClick();
            break;
        case Cmd::Scan:
            scanClick();
            break;
        case Cmd::ColorBack:
            colorBackClick(r->index);
            break;
        case Cmd::SetupChannels:
            setupChannelsCommand();
            break;
        case Cmd::HelpADC:
            // The module search opens the window; without it the window opens as it is.
            if (registry_.hasCommand(names::HelpADC))
                runHook(names::HelpADC);
            else
                launch(name);
            break;
        case Cmd::Arrange:
            arrangeCommand(r->index);
            break;
        case Cmd::CloseAll:
            closeAllCommand();
            break;
        case Cmd::Launch:
            if (name == QLatin1String("mnuFileFiles"))
                filesSwitch();
            else if (name.startsWith(QLatin1String("mnuViewFormaRotor")))
                rotorShapeView(name);
            else
                launch(name);
            break;
        case Cmd::Style:
            g_.ViewStyle = r->index;
            runHook(names::SetViewStyle);
            // The layout's fresh windows take their results from a recompute (the rotor shape,
            // the parameter values), as after the start and an open.
            modMain::RefreshAll(*ctx_, 1);
            break;
        case Cmd::Hook:
            runHook(name, r->index);
            break;
    }
}

void frmMain::runHook(const QString& name, int index)
{
    // An item of a family of choices reaches the family's command with its index.
    if (const CommandHook* h = registry_.command(name))
        (*h)(index);
    else if (const CommandHook* f = registry_.command(CommandFamily(name)))
        (*f)(index);
}

void frmMain::launch(const QString& action)
{
    if (const Launcher* l = LauncherForAction(action)) Launch(*l, registry_, this, mdi_);
}

void frmMain::launchWindow(const QString& window, LaunchKind kind)
{
    Launch(Launcher{QString(), window, kind, QString(), nullptr}, registry_, this, mdi_);
}

// ---- Start-up and shut-down ----------------------------------------------------------------

void frmMain::Form_Load(const QString& commandLine)
{
    // Nothing is loaded or measured yet: the sample store holds nothing to lose.
    events_->markStoreEmpty();
    modMain::RegisterFileType(windowIcon());                         // 1
    modMain::DeleteParameterKeys(store_);                            // 2
    g_.IconTrayN = 2;                                                // 3
    menus_->setEnabled(QStringLiteral("mnuViewStatusFile"), false);  // 4 (context menus: never on the bar)
    // 5: maximised. Without a window manager (a bare X server) the request has no effect, so
    // the window is first given the whole screen as its own size.
    if (const QScreen* screen = this->screen()) resize(screen->availableGeometry().size());
    showMaximized();
    setWindowTitle(modMain::OutCaption());  // 6
    store_.writeText(kConfig, QStringLiteral("VersionMajor"),
                     QString::number(modFile::ProgramVersionMajor));  // 7
    store_.writeText(kConfig, QStringLiteral("VersionMinor"), QString::number(modFile::ProgramVersionMinor));
    store_.writeText(kConfig, QStringLiteral("VersionRevision"),
                     QString::number(modFile::ProgramVersionRevision));
    modMain::LoadConfig(g_, store_, *this);  // 8
    files_->SetLoadedPath(g_.PathFileData);
    panels_->setShown(QStringLiteral("Start"), false);                              // 9
    for (const QString& item : signalEditItems()) menus_->setEnabled(item, false);  // 10
    // The callout items wait for the bound cursor and for a first callout.
    for (const char* item : {"mnuSignalRemarkAdd", "mnuSignalRemarkClear"}) menus_->setEnabled(QLatin1String(item), false);
    runHook(names::ReadRecentFile);                                                 // 11
    RefreshToolbarChannels();                                                       // 12
    RefreshStatusBar();  // 14 (13: the bar's hand pointer is its own)
    if (g_.StartOpen) Unload(QStringLiteral("frmStart"), nullptr, nullptr);  // 15

    // 16: the file named on the command line; 17: else the last file.
    bool opened = false;
    const QString path = CommandLinePath(commandLine);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        g_.PathFileData = path;
        OpenFile();
        opened = true;
    }
    if (!opened && g_.FileLastLoad) {
        const QString last = store_.readText(kConfig, QStringLiteral("PathFileData"), QString());
        if (!last.isEmpty() && QFileInfo(last).isFile()) {
            g_.PathFileData = last;
            modMain::LetEventsThrough();
            OpenFile();
        }
        OutPathFileDataToStatusBar();
    }

    RefreshToolbarMainMenu();  // 18
    runHook(names::SetViewStyle);
    modMain::RefreshAll(*ctx_, 1);
    modMain::SetTaskIcon(this);
    addIconTray();
    if (g_.Advice) launch(QStringLiteral("mnuHelpAdvice"));  // 19
    TimerFileOpen->setInterval(1000);                        // 20
    if (g_.RecordAuto) {                                     // 21
        modMain::frmWaitAutoRecord::Run(this, g_);
        g_.AutoRecordTries = 0;
        TimerRunAutoRecord->setInterval(1000);
    }
    loaded_ = true;
    // Where the data in memory went when the system ended the last run (the automatic start
    // above goes on behind the box).
    TellRecordsKeptAtEnd(store_);
}

void frmMain::closeEvent(QCloseEvent* event)
{
    if (CloseRefused()) {
        event->ignore();
        return;
    }
    if (endRequested_) {
        // Nobody may be there to answer the question: the record in memory is kept in a data
        // file of its own, and the next start tells where.
        KeepRecordForEnd();
    } else if (!ConfirmClose()) {
        event->ignore();
        return;
    } else {
        // The user's own end: a record that a session's end kept before (an end that was then
        // cancelled, or whose session manager went away) was not left behind by the system.
        WithdrawRecordsKeptAtEnd(store_, keptNotes_);
        keptNotes_.clear();
    }
    deleteIconTray();
    closing_ = true;
    TimerFileOpen->setInterval(0);
    TimerScan->setInterval(0);
    TimerRunAutoRecord->setInterval(0);
    mdi_->closeAllSubWindows();
    writeCleanExitMarker();
    if (g_.ServiceLinekaOpen) Unload(QStringLiteral("frmServiceLineka"), this, mdi_);
    modLogFile::LogOff();
    event->accept();
    emit closed();
}

bool frmMain::CloseRefused() const
{
    return IsMeasuring() || TimerRecord->running() || g_.ReportRun;
}

bool frmMain::CloseAsks() const
{
    return modMain::UnsavedData(g_, *events_);
}

bool frmMain::ConfirmClose()
{
    if (!CloseAsks()) return true;
    const int answer = platform::MsgBox(modText::TextMessage(2), platform::MbExclamation | platform::MbYesNo,
                                        modText::TextMessage(5));
    return answer != platform::MrNo;
}

void frmMain::writeCleanExitMarker()
{
    // A clean close: the next start skips the countdown of the clean-exit check.
    store_.writeText(kConfig, settingskeys::GoodRun, QStringLiteral("1"));
    store_.sync();
}

void frmMain::KeepRecordForEnd()
{
    // The empty store of the start or of the recording set-up's Apply holds nothing to lose.
    if (events_->storeEmpty()) return;
    QString noted;
    const QString path = KeepRecordAtEnd(g_, store_, QDateTime::currentDateTime(), keptRecord_, &noted);
    if (!path.isEmpty()) keptRecord_ = path;
    if (!noted.isEmpty()) keptNotes_ << noted;
}

void frmMain::EndWithoutDisplay()
{
    // Before the load has run its course, or once the close has written the end.
    if (!loaded_ || closing_) return;
    closing_ = true;
    if (!CloseRefused() && !g_.WaitOpen) KeepRecordForEnd();
    // Nothing measures once the process has ended, whatever ran: the measuring flag and the
    // published values, which other programs read, say so as after a stop.
    if (store_.readText(kConfig, settingskeys::Record, QStringLiteral("0")) != QLatin1String("0"))
        store_.writeText(kConfig, settingskeys::Record, QStringLiteral("0"));
    modMain::DeleteParameterKeys(store_);
    writeCleanExitMarker();
    modLogFile::LogOff();
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    OutPathFileDataToStatusBar();
}

void frmMain::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && g_.ViewColorPropertyOpen) {
        if (QWidget* legend = FindWindow(QStringLiteral("frmViewColorProperty"), this, mdi_))
            modMain::SetTransparency(legend, isMinimized() ? 0 : 128);
    }
}

void frmMain::dragEnterEvent(QDragEnterEvent* event)
{
    // No file is opened over the samples of a running measurement (as the open command is
    // disabled then).
    if (event->mimeData()->hasUrls() && !IsMeasuring() && !g_.ReportRun) event->acceptProposedAction();
}

void frmMain::dropEvent(QDropEvent* event)
{
    if (IsMeasuring() || g_.ReportRun) {
        event->ignore();
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    modMain::OpenDragDrop(g_, *events_, paths, [this] { OpenFile(); });
}

void frmMain::addIconTray()
{
    tray_->add();
}

void frmMain::deleteIconTray()
{
    tray_->remove();
}

// ---- Measuring flag and the four refreshes ------------------------------------------------

bool frmMain::IsMeasuring() const
{
    return run_->measuring();
}

void frmMain::SetMeasuring(bool on)
{
    run_->setPhase(on ? modMain::RunState::Phase::Measuring : modMain::RunState::Phase::Idle);
}

void frmMain::followRunState()
{
    // The check mark is the measuring flag; the caption says what the next press does once the
    // measurement runs; between a stop request and the stop the command waits.
    const modMain::RunState::Phase phase = run_->phase();
    menus_->setChecked(QStringLiteral("mnuFileRecord"), run_->measuring());
    const bool running = phase == modMain::RunState::Phase::Measuring || phase == modMain::RunState::Phase::Stopping;
    const QString text = running ? QStringLiteral("Останов измерений") : QStringLiteral("Пуск измерений");
    QAction* item = menus_->action(QStringLiteral("mnuFileRecord"));
    if (item->text() != text) item->setText(text);
    if (QAction* a = menus_->button(QStringLiteral("Record")); a->toolTip() != text) a->setToolTip(text);
    menus_->setEnabled(QStringLiteral("mnuFileRecord"), phase != modMain::RunState::Phase::Stopping);
}

void frmMain::RefreshToolbarMainMenu()
{
    // 1. A ViewScan set elsewhere (a data file) is brought into force through the scan switch.
    if (menus_->isChecked(QStringLiteral("mnuViewScan")) != g_.ViewScan) scanClick();

    // 2. The view commands by the type of the active channel.
    const int32_t active = modMain::ActiveChannelOrNone(g_);
    const auto row = active ? TypeRowFor(g_.ChannelType[modMain::ChannelSlot(active)]) : std::nullopt;
    if (row) {
        const TypeActionNames n;
        menus_->setEnabled(n.markerThreshold, row->markerThreshold);
        menus_->setEnabled(n.spectrum, row->spectrum);
        menus_->setEnabled(n.cascade, row->cascade);
        menus_->setEnabled(n.orbit, row->orbit == Avail::On ||
                                        (row->orbit == Avail::Pair && modMain::IsOrbitPair(g_, active)));
        for (const QString& a : n.rotorShape) menus_->setEnabled(a, row->rotorShape);
        for (const QString& a : n.parameters) menus_->setEnabled(a, row->parameters);
        const bool shown = row->sva == SvaMode::Shown;
        for (const QString& a : n.sva) menus_->setVisible(a, shown);
        menus_->setVisible(n.svaSeparator, shown);
        if (row->sva != SvaMode::Hidden)
            for (int i = 0; i < 3; ++i) menus_->setEnabled(n.sva[i], shown && row->svaEnabled[i]);
    }

    const bool measuring = IsMeasuring();
    // 3, 4. Stationary mode and the artificial marker.
    menus_->setEnabled(QStringLiteral("mnuServiceStationaryMode"), !measuring);
    menus_->setEnabled(QStringLiteral("mnuServiceOtm"), ArtificialMarkerEnabled(g_, measuring));
    // 5. The block controls of continuous records.
    runHook(names::RefreshToolbarMainMenuSolidBlock);
    // 6. The measuring lock.
    for (const QString& a : MeasuringLockedActions())
        if (a != QLatin1String("mnuServiceStationaryMode")) menus_->setEnabled(a, !measuring);
    for (const QString& p : MeasuringLockedPanels()) panels_->setGreyed(p, measuring);
    // With no record in the store there is nothing to save or export.
    if (!events_->holdsRecord()) {
        menus_->setEnabled(QStringLiteral("mnuFileSave"), false);
        menus_->setEnabled(QStringLiteral("mnuFileExport"), false);
    }
    // 7. The report lock: menus, toolbars and child windows wait while a report runs (its wait
    // window and its messages stay usable).
    const bool report = g_.ReportRun;
    menuBar()->setEnabled(!report);
    for (QToolBar* bar : findChildren<QToolBar*>()) bar->setEnabled(!report);
    mdi_->setEnabled(!report);
}

void frmMain::RefreshToolbarChannels()
{
    const int32_t active = modMain::ActiveChannelOrNone(g_);
    for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) {
        const auto s = modMain::ChannelSlot(n);
        const bool on = g_.ChannelOn[s] != 0;
        const bool visible = g_.VisibleChannels ? on : true;
        const bool shownChannel = g_.ChannelView[s] == 1;
        const int kit = ChannelKit(g_, n);
        const int colour = kit >= 1 && kit <= modMain::ColorTableN
                               ? g_.ColorTable[static_cast<std::size_t>(kit - 1)]
                               : 0x808080;
        channels_->setChannel(n, visible, on, shownChannel || n == active, ChannelToolTip(g_, n),
                              ChannelImageIndex(kit, n), colour);
        menus_->setVisible(ChannelItem(n), visible);
        menus_->setEnabled(ChannelItem(n), on);
        if (shownChannel || n == active) menus_->setChecked(ChannelItem(n), true);
    }
    // The "Imposition" button (it shares the menu item's action) is pressed exactly when
    // overlay is on; the item's own mark, which the overlay switch compares, is kept apart.
    menus_->setChecked(QStringLiteral("mnuViewImposition"), g_.Imposition);
}

void frmMain::RefreshStatusBar()
{
    if (statusBar()->isHidden()) return;
    const StatusTexts t = StatusBarTexts(g_, vb::dateTimeText(g_.DateTimeRecord));
    panels_->show(QStringLiteral("DateTime"), t.dateTime);
    panels_->show(QStringLiteral("Station"), t.station);
    panels_->show(QStringLiteral("Agregat"), t.agregat);
    panels_->show(QStringLiteral("Mode"), t.mode);
    panels_->show(QStringLiteral("Type"), t.type);
    panels_->show(QStringLiteral("Place"), t.place);
    panels_->show(QStringLiteral("Direction"), t.direction);
    panels_->show(QStringLiteral("Volume"), t.volume);
    panels_->show(QStringLiteral("SensorName"), t.sensorName);
    OutPathFileDataToStatusBar();
}

void frmMain::RecordClosed()
{
    files_->SetContinuousRecordFile(QString());
    files_->SetLoadedPath(QString());
    runHook(names::RemarkClearAll);
    OutPathFileDataToStatusBar();
}

void frmMain::OutPathFileDataToStatusBar()
{
    if (!panels_) return;
    // The panel fits the path to its room itself, as the window's width changes.
    panels_->show(QStringLiteral("FileData"), g_.PathFileData);
}

// ---- Channel selection, overlay, scan ------------------------------------------------------

void frmMain::SelectActiveChannel(int32_t n)
{
    if (!modMain::IsChannelNumber(n)) return;
    const QString section = QStringLiteral("Channel");
    auto activeKey = [](int c) { return QStringLiteral("Active") + QString::number(c); };
    if (g_.Imposition) {
        auto& view = g_.ChannelView[modMain::ChannelSlot(n)];
        if (view != 1) {
            view = 1;
            g_.ActiveChannel = n;
        } else {
            view = 0;
            int32_t lowest = 0;
            for (int c = 1; c <= modMain::ChannelsPerFrame && !lowest; ++c)
                if (g_.ChannelView[modMain::ChannelSlot(c)] == 1) lowest = c;
            if (lowest)
                g_.ActiveChannel = lowest;
            else
                view = 1;  // the last shown channel stays shown and active
        }
        menus_->setChecked(ChannelItem(n), view == 1);
        store_.writeText(section, activeKey(n), QString::number(view));
    } else {
        for (int c = 1; c <= modMain::ChannelsPerFrame; ++c) {
            g_.ChannelView[modMain::ChannelSlot(c)] = 0;
            store_.writeText(section, activeKey(c), QStringLiteral("0"));
            menus_->setChecked(ChannelItem(c), false);
        }
        g_.ChannelView[modMain::ChannelSlot(n)] = 1;
        store_.writeText(section, activeKey(n), QStringLiteral("1"));
        g_.ActiveChannel = n;
        menus_->setChecked(ChannelItem(n), true);
    }
    store_.writeText(kConfig, QStringLiteral("FirstChannelActive"), QString::number(g_.ActiveChannel));
    RefreshToolbarChannels();
    RefreshToolbarMainMenu();
    RefreshStatusBar();
    modMain::RefreshAll(*ctx_, 1);
}

bool frmMain::RecordOpen() const
{
    return modMain::RecordOpen(g_, *events_);
}

bool frmMain::ImpositionChecked()
{
    return impositionMark_;
}

void frmMain::ImpositionClick()
{
    const bool on = !impositionMark_;
    // Scanning stops when overlay comes on: a scan step in overlay mode would hide the channel
    // it reached when that channel is shown, instead of moving to it.
    if (on && menus_->isChecked(QStringLiteral("mnuViewScan"))) scanClick();
    impositionMark_ = on;
    menus_->setChecked(QStringLiteral("mnuViewImposition"), on);
    g_.Imposition = on;
    store_.writeText(kConfig, QStringLiteral("Imposition"), vb::boolText(on));
    const QString section = QStringLiteral("Channel");
    if (!on) {
        for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) {
            g_.ChannelView[modMain::ChannelSlot(n)] = 0;
            store_.writeText(section, QStringLiteral("Active") + QString::number(n), QStringLiteral("0"));
            menus_->setChecked(ChannelItem(n), false);
        }
    }
    if (const int32_t active = modMain::ActiveChannelOrNone(g_)) {
        g_.ChannelView[modMain::ChannelSlot(active)] = 1;
        store_.writeText(section, QStringLiteral("Active") + QString::number(active), QStringLiteral("1"));
        menus_->setChecked(ChannelItem(active), true);
    }
    RefreshToolbarChannels();
    modMain::RefreshAll(*ctx_, 1);
    const QString legendItem = QStringLiteral("mnuSignalViewColorProperty");
    if (on) {
        if (menus_->isChecked(legendItem))
            launchWindow(QStringLiteral("frmViewColorProperty"), LaunchKind::Owned);
        menus_->setEnabled(legendItem, true);
    } else {
        Unload(QStringLiteral("frmViewColorProperty"), this, mdi_);
        menus_->setEnabled(legendItem, false);
    }
}

void frmMain::SetColorPropertyEnabled(bool enabled)
{
    menus_->setEnabled(QStringLiteral("mnuSignalViewColorProperty"), enabled);
}

void frmMain::scanClick()
{
    if (impositionMark_) {
        impositionMark_ = false;
        menus_->setChecked(QStringLiteral("mnuViewImposition"), false);
        g_.Imposition = false;
        store_.writeText(kConfig, QStringLiteral("Imposition"), vb::boolText(false));
    }
    const bool on = !menus_->isChecked(QStringLiteral("mnuViewScan"));
    menus_->setChecked(QStringLiteral("mnuViewScan"), on);
    g_.ViewScan = on;
    store_.writeText(kConfig, QStringLiteral("ViewScan"), vb::boolText(on));
    // A step shorter than the shortest one would let the timer fire continuously.
    TimerScan->setInterval(on ? std::max(g_.ScanTime, MinScanTime) : 0);
}

void frmMain::scanTick()
{
    if (g_.Imposition) return;  // scanning is single-mode only (overlay stops it)
    if (const int32_t next = NextChannelOn(g_, g_.ActiveChannel)) SelectActiveChannel(next);
}

void frmMain::channelsRightClick(Qt::KeyboardModifiers modifiers)
{
    const bool back = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    if (const int32_t n = RightClickChannel(g_, g_.Imposition, back)) Click(ChannelItem(n));
}

// ---- View menu switches ---------------------------------------------------------------------

void frmMain::barSwitch(const QString& name)
{
    const bool on = !menus_->isChecked(name);
    SetMenuCheck(kConfig, name.mid(3), on);  // mnuViewToolbarMain -> ViewToolbarMain
    store_.writeText(kConfig, name.mid(3), vb::boolText(on));
    if (name == QLatin1String("mnuViewStatusBar") && on) RefreshStatusBar();
}

void frmMain::SetMenuCheck(const QString& section, const QString& key, bool checked)
{
    const QString item = ConfigCheckItem(section, key);
    menus_->setChecked(item, checked);
    if (item == QLatin1String("mnuViewToolbarMain"))
        menus_->toolbarMain()->setVisible(checked);
    else if (item == QLatin1String("mnuViewToolbarChannels"))
        channels_->toolbar()->setVisible(checked);
    else if (item == QLatin1String("mnuViewStatusBar"))
        statusBar()->setVisible(checked);
}

void frmMain::SetMenuChoice(const QString& section, const QString& key, int32_t index)
{
    // The mark moves to the chosen item: a configuration loaded again (a named one restored)
    // leaves no second item of the family marked.
    const QString family = ConfigChoiceFamily(section, key);
    for (const MenuRow& r : MenuRows())
        if (r.index >= 0 && r.name == IndexedName(family, r.index)) menus_->setChecked(r.name, r.index == index);
}

void frmMain::filesSwitch()
{
    const QString item = QStringLiteral("mnuFileFiles");
    const bool on = !menus_->isChecked(item);
    menus_->setChecked(item, on);
    if (on)
        launch(item);
    else
        Unload(QStringLiteral("frmViewFiles"), this, mdi_);
    store_.writeText(kConfig, QStringLiteral("ViewFiles"), vb::boolText(on));
}

void frmMain::ShowViewFiles()
{
    launch(QStringLiteral("mnuFileFiles"));
}

void frmMain::SpectrViewTypeChange(int16_t type)
{
    ClickViewOption(*ctx_, *FindViewOption(QStringLiteral("mnuSpectrViewType")), type);
}

void frmMain::SpectrumViewTypeChange(int16_t type)
{
    ClickViewOption(*ctx_, *FindViewOption(QStringLiteral("mnuSpectrumViewType")), type);
}

void frmMain::colorBackClick(int index)
{
    if (index < 0 || index > 5) return;
    g_.ColorBackKitSel = static_cast<int16_t>(index);
    menus_->setChoice(QStringLiteral("mnuViewColorBack"), 0, 5, index);
    if (index == 5) {
        for (int v = 0; v < 6; ++v)
            g_.ColorBackKit[modMain::BackKitSlot(5, v)] =
                static_cast<int32_t>(vb::roundHalfEven(QRandomGenerator::global()->generateDouble() * 255.0));
    }
    store_.writeText(kConfig, QStringLiteral("ColorBackKitSel"), QString::number(index));
    if (index != 0)
        for (int v = 0; v < 6; ++v)
            store_.writeText(kConfig, QStringLiteral("ColorBackKit") + QString::number(v + 1),
                             QString::number(g_.ColorBackKit[modMain::BackKitSlot(index, v)]));
    // Every open view repaints its background and redraws.
    views_.forEach([](modMain::IRefreshTarget& v) { v.rebuild(); });
}

// ---- Launch commands with their own rules --------------------------------------------------

void frmMain::setupChannelsCommand()
{
    launch(QStringLiteral("mnuSetupChannels"));
    const int32_t active = modMain::ActiveChannelOrNone(g_);
    if (active && g_.ChannelOn[modMain::ChannelSlot(active)] != 0) return;
    for (int n = 1; n <= modMain::ChannelsPerFrame; ++n)
        if (g_.ChannelOn[modMain::ChannelSlot(n)] == 1) {
            SelectActiveChannel(n);
            return;
        }
}

void frmMain::rotorShapeView(const QString& action)
{
    // The three rotor-shape windows share one computed shape: it is computed only when none of
    // them is open, and a failed computation opens nothing (the windows show the failure).
    const Launcher* chosen = LauncherForAction(action);
    if (!chosen) return;
    if (g_.*(chosen->openFlag)) {
        launch(action);
        return;
    }
    const bool othersOpen =
        (g_.ViewFormaRotorOpen || g_.ViewFormaRotorDiagramOpen || g_.ViewFormaRotorSpectrOpen);
    if (!othersOpen) {
        if (ctx_->lib.FormaRotorAccount(g_) != 0) return;
        // The diagram's module puts the fresh deviations on the clipboard for a spreadsheet.
        if (action == QLatin1String("mnuViewFormaRotorDiagram")) runHook(names::FormaRotorDiagramTable);
    }
    launch(action);
}

void frmMain::arrangeCommand(int index)
{
    if (index == 0)
        mdi_->cascadeSubWindows();
    else
        TileSubWindows(mdi_, index == 1 ? TileOrientation::Horizontal : TileOrientation::Vertical);
    // The signal view's parameter strip is laid out for its new width.
    if (modMain::IRefreshTarget* v = views_.get(modMain::ViewKind::Signal)) v->rebuild();
}

void frmMain::closeAllCommand()
{
    modMain::UnloadViews(*ctx_);
    // Children the recompute does not know (none once every view has its flag) close too.
    mdi_->closeAllSubWindows();
}

void frmMain::panelClicked(const QString& key)
{
    static const QStringList object{QStringLiteral("Station"), QStringLiteral("Agregat"),
                                    QStringLiteral("Mode")};
    static const QStringList channel{QStringLiteral("Type"), QStringLiteral("Place"),
                                     QStringLiteral("Direction"), QStringLiteral("Volume"),
                                     QStringLiteral("SensorName")};
    if (key == QLatin1String("DateTime")) {
        launchWindow(QStringLiteral("frmEditDateTime"), LaunchKind::Owned);
    } else if (const auto i = object.indexOf(key); i >= 0) {
        g_.SetupObjectFocus = static_cast<int32_t>(i) + 1;
        Click(QStringLiteral("mnuSetupObject"));
    } else if (const auto j = channel.indexOf(key); j >= 0) {
        g_.SetupChannelsFocus = static_cast<int32_t>(j) + 1;
        Click(QStringLiteral("mnuSetupChannels"));
    } else if (key == QLatin1String("FreqRotor")) {
        launch(QStringLiteral("mnuSetupOtmetchick"));
    } else if (key == QLatin1String("FileData")) {
        files_->Save();  // also where the menu item is disabled
    }
}

// ---- File commands ---------------------------------------------------------------------------

void frmMain::copyCommand()
{
    // The window the user works in: currentSubWindow stays set while a tool window has the focus.
    QMdiSubWindow* child = mdi_->currentSubWindow();
    if (!child) return;
    // A fresh canvas for every copy; the view composes on it, the product line goes top right.
    QImage canvas = signalview::frmCopy().image();
    if (const CopyComposer* compose = registry_.copy(child->property("Tag").toString())) (*compose)(canvas);
    signalview::frmCopy::OutNameProductOfCopy(canvas);
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    clipboard->setImage(canvas);
}

// ---- ProgramHost -----------------------------------------------------------------------------

bool frmMain::isChecked(const QString& item) const
{
    return menus_->isChecked(item);
}

bool frmMain::isScanning() const
{
    return menus_->isChecked(QStringLiteral("mnuViewScan"));
}

void frmMain::launchWindow(const QString& window)
{
    for (const Launcher& l : Launchers())
        if (l.window == window) {
            Launch(l, registry_, this, mdi_);
            return;
        }
    launchWindow(window, LaunchKind::Owned);
}

void frmMain::SetRecentFileItems(const QStringList& captions)
{
    bool any = false;
    for (int n = 1; n <= files::RecentFileCount; ++n) {
        const QString name = IndexedName(QStringLiteral("mnuFileRecentFile"), n);
        const QString caption = captions.value(n - 1);
        menus_->action(name)->setText(caption);
        menus_->setVisible(name, !caption.isEmpty());
        any = any || !caption.isEmpty();
    }
    // The separator above the items (mnuFileLineRecent).
    const QList<QAction*> items = menus_->menu(QStringLiteral("mnuFile"))->actions();
    const qsizetype first = items.indexOf(menus_->action(IndexedName(QStringLiteral("mnuFileRecentFile"), 1)));
    if (first > 0 && items[first - 1]->isSeparator()) items[first - 1]->setVisible(any);
}

void frmMain::unloadWindow(const QString& window)
{
    Unload(window, this, mdi_);
}

void frmMain::showWarning(const QString& line1, const QString& line2, const QString& line3)
{
    modMain::frmWarning::Load(this, g_)->TextWarning(line1, line2, line3);
}

void frmMain::unloadWarning()
{
    modMain::frmWarning::Unload();
}

void frmMain::SetStatusPanel(const QString& key, bool shown, const QString& text)
{
    if (shown) panels_->setText(key, text);
    panels_->setShown(key, shown);
}

void frmMain::PopupMenu(const QString& menu, const QPoint& globalPos)
{
    if (QMenu* m = menus_->menu(menu)) m->popup(globalPos);
}

void frmMain::SetMenuEnabled(const QString& item, bool enabled)
{
    menus_->setEnabled(item, enabled);
}

void frmMain::SetMenuChecked(const QString& item, bool checked)
{
    menus_->setChecked(item, checked);
}

void frmMain::SetMenuCaption(const QString& item, const QString& caption)
{
    if (QAction* a = menus_->action(item)) a->setText(caption);
}

// ---- ConfigLoadHost --------------------------------------------------------------------------

void frmMain::ControlInitDir()
{
    modMain::ControlInitDir(g_);
}

void frmMain::LoadConfigReg()
{
    modMain::LoadConfigReg(g_, store_, *this);
    runHook(names::ReadRecentFile);
}

void frmMain::OpenViewStyle()
{
    runHook(names::SetViewStyle);
}
