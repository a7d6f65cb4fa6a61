// The names by which the main window, the launchers and the modules' registrations reach one
// another: window names (each window's objectName) and the names of commands that are not menu
// items. Menu items are named by their objectName in the menu table. Write these constants, not
// literals, where a registration or a call names a window or a command: a misspelt constant
// does not compile, and the wiring test checks that every one is registered.
#pragma once

#include <QString>

namespace names {

// ---- Windows -----------------------------------------------------------------------------
// Views (MDI children)
inline const QString frmViewSignal = QStringLiteral("frmViewSignal");
inline const QString frmViewSpectr = QStringLiteral("frmViewSpectr");
inline const QString frmViewSpectrum = QStringLiteral("frmViewSpectrum");
inline const QString frmViewTraectoria = QStringLiteral("frmViewTraectoria");
inline const QString frmViewFormaRotor = QStringLiteral("frmViewFormaRotor");
inline const QString frmViewFormaRotorDiagram = QStringLiteral("frmViewFormaRotorDiagram");
inline const QString frmViewFormaRotorSpectr = QStringLiteral("frmViewFormaRotorSpectr");
inline const QString frmViewParameters = QStringLiteral("frmViewParameters");
inline const QString frmViewTable = QStringLiteral("frmViewTable");
inline const QString frmPluginAF = QStringLiteral("frmPluginAF");
inline const QString frmPluginVodovod = QStringLiteral("frmPluginVodovod");
// Common dialogs and tool windows
inline const QString frmViewFiles = QStringLiteral("frmViewFiles");
inline const QString frmImport = QStringLiteral("frmImport");
inline const QString frmViewFileProperty = QStringLiteral("frmViewFileProperty");
inline const QString frmEditDateTime = QStringLiteral("frmEditDateTime");
inline const QString frmAdvice = QStringLiteral("frmAdvice");
inline const QString frmAbout = QStringLiteral("frmAbout");
inline const QString frmViewMarker = QStringLiteral("frmViewMarker");
inline const QString frmViewColorProperty = QStringLiteral("frmViewColorProperty");
inline const QString frmViewConsole = QStringLiteral("frmViewConsole");
inline const QString frmViewValue = QStringLiteral("frmViewValue");
inline const QString frmStatusFileRecord = QStringLiteral("frmStatusFileRecord");
inline const QString frmViewInfoADC = QStringLiteral("frmViewInfoADC");
inline const QString frmDigitalLines = QStringLiteral("frmDigitalLines");
// Set-up dialogs
inline const QString frmSetupChannels = QStringLiteral("frmSetupChannels");
inline const QString frmSetupObject = QStringLiteral("frmSetupObject");
inline const QString frmSetupRec = QStringLiteral("frmSetupRec");
inline const QString frmSetupProbe = QStringLiteral("frmSetupProbe");
inline const QString frmSetupFilter = QStringLiteral("frmSetupFilter");
inline const QString frmSetupSpectrumAnalyser = QStringLiteral("frmSetupSpectrumAnalyser");
inline const QString frmSetupOtmetchick = QStringLiteral("frmSetupOtmetchick");
inline const QString frmSetupVertuschka = QStringLiteral("frmSetupVertuschka");
inline const QString frmConfig = QStringLiteral("frmConfig");
inline const QString frmSetupParameters = QStringLiteral("frmSetupParameters");
inline const QString frmSetupColorType = QStringLiteral("frmSetupColorType");
inline const QString frmSetupFormaRotorSpicaView = QStringLiteral("frmSetupFormaRotorSpicaView");
// The start screen: the program's entry, before the main window exists.
inline const QString frmStart = QStringLiteral("frmStart");
// The line dialog (colour and widths of the channel LineChannel), shown modally.
inline const QString frmSetupLine = QStringLiteral("frmSetupLine");
// Services and plug-ins
inline const QString frmServiceLineka = QStringLiteral("frmServiceLineka");
inline const QString frmServiceEvaluation = QStringLiteral("frmServiceEvaluation");
inline const QString frmServiceDetectSensorVibro = QStringLiteral("frmServiceDetectSensorVibro");
inline const QString frmServiceDetectSensor = QStringLiteral("frmServiceDetectSensor");
inline const QString frmServiceOtmetchick = QStringLiteral("frmServiceOtmetchick");
inline const QString frmGenerator = QStringLiteral("frmGenerator");
inline const QString frmPlayerSound = QStringLiteral("frmPlayerSound");
inline const QString frmServiceStationaryMode = QStringLiteral("frmServiceStationaryMode");
inline const QString frmPluginBasein = QStringLiteral("frmPluginBasein");

// ---- Commands that are not menu items ----------------------------------------------------
// The window layouts (the main window's style items and the layout of its load).
inline const QString SetViewStyle = QStringLiteral("SetViewStyle");
// The recent-file list: read at start, a file added after an open or a save.
inline const QString ReadRecentFile = QStringLiteral("ReadRecentFile");
inline const QString AddNewRecentFile = QStringLiteral("AddNewRecentFile");
// The block controls of continuous records, refreshed with the main menu.
inline const QString RefreshToolbarMainMenuSolidBlock = QStringLiteral("RefreshToolbarMainMenuSolidBlock");
// The ticks of the main window's timers that belong to other modules.
inline const QString TimerRecord = QStringLiteral("TimerRecord");
inline const QString TimerIcon = QStringLiteral("TimerIcon");
inline const QString TimerRunAutoRecord = QStringLiteral("TimerRunAutoRecord");
inline const QString TimerFileOpen = QStringLiteral("TimerFileOpen");
// "Информация АЦП": the module search before the module information window opens.
inline const QString HelpADC = QStringLiteral("HelpADC");
// The signal view's removal of every channel's callouts (a measurement has started).
inline const QString RemarkClearAll = QStringLiteral("RemarkClearAll");
// The rotor-shape diagram's table of deviations on the clipboard, after the View command
// computed the shape afresh for it.
inline const QString FormaRotorDiagramTable = QStringLiteral("FormaRotorDiagramTable");
// The toolbar's displacement / velocity / acceleration buttons.
inline const QString tbrMainS = QStringLiteral("tbrMainS");
inline const QString tbrMainV = QStringLiteral("tbrMainV");
inline const QString tbrMainA = QStringLiteral("tbrMainA");

}  // namespace names
