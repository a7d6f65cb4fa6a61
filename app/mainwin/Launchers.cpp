#include "mainwin/Launchers.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace mainwin {

namespace {

using F = modMain::WindowOpenFlags;

Launcher L(const char* action, const char* window, LaunchKind kind, const char* tag = "",
           bool F::*flag = nullptr)
{
    return {QString::fromLatin1(action), QString::fromLatin1(window), kind, QString::fromLatin1(tag), flag};
}

// Keeps an MDI child within the window area whenever it is resized or shown.
class InsideWindowArea : public QObject {
public:
    explicit InsideWindowArea(QMdiSubWindow* s) : QObject(s) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if ((event->type() == QEvent::Resize || event->type() == QEvent::Show) && !fitting_) {
            fitting_ = true;
            KeepInsideWindowArea(static_cast<QMdiSubWindow*>(watched));
            fitting_ = false;
        }
        return false;
    }

private:
    bool fitting_ = false;
};

}  // namespace

void KeepInsideWindowArea(QMdiSubWindow* s)
{
    const QWidget* area = s->parentWidget();
    if (!area || !area->isVisible() || !s->isVisible() || s->isMaximized() || s->isMinimized()) return;
    const QRect room = area->rect();
    if (room.isEmpty()) return;
    QRect r = s->geometry();
    r.setSize(r.size().boundedTo(room.size()));
    r.moveLeft(std::max(room.left(), std::min(r.left(), room.right() + 1 - r.width())));
    r.moveTop(std::max(room.top(), std::min(r.top(), room.bottom() + 1 - r.height())));
    if (r != s->geometry()) s->setGeometry(r);
}

const std::vector<Launcher>& Launchers()
{
    using K = LaunchKind;
    static const std::vector<Launcher> table = {
        L("mnuFileFiles", "frmViewFiles", K::Switch, "", &F::ViewFilesOpen),
        L("mnuFileImport", "frmImport", K::Owned),
        L("mnuFileProperty", "frmViewFileProperty", K::Owned, "", &F::ViewFilePropertyOpen),
        L("mnuViewSignal", "frmViewSignal", K::Child, "ViewSignal", &F::ViewSignalOpen),
        L("mnuViewSpectr", "frmViewSpectr", K::Child, "ViewSpectr", &F::ViewSpectrOpen),
        L("mnuViewSpectrum", "frmViewSpectrum", K::Child, "ViewSpectrum", &F::ViewSpectrumOpen),
        L("mnuViewTraectoia", "frmViewTraectoria", K::Child, "ViewTraectoria", &F::ViewTraectoriaOpen),
        L("mnuViewFormaRotor", "frmViewFormaRotor", K::Child, "ViewFormaRotor", &F::ViewFormaRotorOpen),
        L("mnuViewFormaRotorDiagram", "frmViewFormaRotorDiagram", K::Child, "ViewFormaRotorDiagram",
          &F::ViewFormaRotorDiagramOpen),
        L("mnuViewFormaRotorSpectr", "frmViewFormaRotorSpectr", K::Child, "ViewFormaRotorSpectr",
          &F::ViewFormaRotorSpectrOpen),
        L("mnuViewParameters", "frmViewParameters", K::Child, "", &F::ViewParametersOpen),
        L("mnuViewTable", "frmViewTable", K::Child, "", &F::ViewTableOpen),
        L("mnuViewMarker", "frmViewMarker", K::Owned, "", &F::ViewMarkerOpen),
        L("mnuViewStatusFile", "frmStatusFileRecord", K::Owned, "", &F::StatusFileRecordOpen),
        L("mnuSetupChannels", "frmSetupChannels", K::Owned, "", &F::SetupChannelsOpen),
        L("mnuSetupObject", "frmSetupObject", K::Owned, "", &F::SetupObjectOpen),
        L("mnuSetupRecord", "frmSetupRec", K::Owned, "", &F::SetupRecOpen),
        L("mnuSetupCheckF", "frmSetupProbe", K::Owned, "", &F::SetupProbeOpen),
        L("mnuSetupFiltr", "frmSetupFilter", K::Owned, "", &F::SetupFilterOpen),
        L("mnuSetupSpectrumAnalyser", "frmSetupSpectrumAnalyser", K::Owned, "",
          &F::SetupSpectrumAnalyserOpen),
        L("mnuSetupOtmetchick", "frmSetupOtmetchick", K::Owned, "", &F::SetupOtmetchickOpen),
        L("mnuSetupVertuschka", "frmSetupVertuschka", K::Owned),
        L("mnuSetupConfigs", "frmConfig", K::Owned, "", &F::ConfigOpen),
        L("mnuSetupParameters", "frmSetupParameters", K::Owned, "", &F::SetupParametersOpen),
        L("mnuServiceLineka", "frmServiceLineka", K::Owned, "", &F::ServiceLinekaOpen),
        L("mnuServiceEvaluation", "frmServiceEvaluation", K::Owned),
        L("mnuServiceDetectSensorIVP", "frmServiceDetectSensorVibro", K::Owned),
        L("mnuServiceDetectSensor", "frmServiceDetectSensor", K::Owned),
        L("mnuServiceOtm", "frmServiceOtmetchick", K::Owned),
        L("mnuHelpADC", "frmViewInfoADC", K::Owned, "", &F::ViewInfoADCOpen),
        L("mnuServiceDigitalLines", "frmDigitalLines", K::Owned),
        L("mnuServiceGenerator", "frmGenerator", K::Owned),
        L("mnuServicePlayerSound", "frmPlayerSound", K::Owned, "", &F::PlayerSoundOpen),
        L("mnuServiceStationaryMode", "frmServiceStationaryMode", K::Modal),
        L("mnuPluginAF", "frmPluginAF", K::Child, "", &F::PluginAFOpen),
        L("mnuPluginBasein", "frmPluginBasein", K::Owned),
        L("mnuPluginVodovod", "frmPluginVodovod", K::Child),
        L("mnuHelpAdvice", "frmAdvice", K::Owned),
        L("mnuHelpAbout", "frmAbout", K::Owned),
        // No menu item: the console opens when a report is written to it (OutConsole).
        L("", "frmViewConsole", K::Child, "", &F::ViewConsoleOpen),
    };
    return table;
}

const Launcher* LauncherForAction(const QString& action)
{
    for (const Launcher& l : Launchers())
        if (l.action == action) return &l;
    return nullptr;
}

const WindowFactory* Registry::window(const QString& name) const
{
    auto it = windows_.constFind(name);
    return it == windows_.constEnd() ? nullptr : &*it;
}

QStringList Registry::windowNames() const
{
    QStringList out = windows_.keys();
    out.sort();
    return out;
}

const CommandHook* Registry::command(const QString& name) const
{
    auto it = commands_.constFind(name);
    return it == commands_.constEnd() ? nullptr : &*it;
}

const CopyComposer* Registry::copy(const QString& tag) const
{
    auto it = copies_.constFind(tag);
    return it == copies_.constEnd() ? nullptr : &*it;
}

QWidget* FindWindow(const QString& window, QWidget* mainWindow, QMdiArea* mdi)
{
    if (mdi)
        for (QMdiSubWindow* s : mdi->subWindowList())
            if (s->widget() && s->widget()->objectName() == window) return s->widget();
    if (mainWindow) return mainWindow->findChild<QWidget*>(window, Qt::FindDirectChildrenOnly);
    // Without a main window: a top-level window of that name (the start screen).
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == window) return w;
    return nullptr;
}

void Unload(const QString& window, QWidget* mainWindow, QMdiArea* mdi)
{
    QWidget* w = FindWindow(window, mainWindow, mdi);
    if (!w) return;
    if (mdi)
        for (QMdiSubWindow* s : mdi->subWindowList())
            if (s->widget() == w) {
                s->close();
                return;
            }
    w->close();
}

QWidget* Launch(const Launcher& l, const Registry& registry, QWidget* mainWindow, QMdiArea* mdi)
{
    // Focus if open. Every window exists once: one without an open flag is shown again too.
    if (QWidget* open = FindWindow(l.window, mainWindow, mdi)) {
        if (l.kind == LaunchKind::Child) {
            for (QMdiSubWindow* s : mdi->subWindowList())
                if (s->widget() == open) {
                    s->show();
                    mdi->setActiveSubWindow(s);
                }
        } else {
            open->show();
            open->raise();
            open->activateWindow();
        }
        return open;
    }
    const WindowFactory* factory = registry.window(l.window);
    if (!factory) return nullptr;
    switch (l.kind) {
        case LaunchKind::Child: {
            QWidget* w = (*factory)(nullptr);
            if (!w) return nullptr;
            w->setObjectName(l.window);
            // The window's own first size: a window without a layout gives its frame no size
            // hint, and the frame would shrink it to its title bar. Its bars of panels (laid
            // out, across the window) get the width their texts need: the texts it has when
            // made, and again those its first refresh writes as it is shown (before it is
            // painted, so the window does not jump).
            const QSize designed = w->size();
            QSize first = designed;
            auto fitBars = [w, &first] {
                for (QObject* o : w->children())
                    if (auto* bar = qobject_cast<QWidget*>(o); bar && bar->layout() && !bar->isHidden() && !bar->isWindow())
                        first.setWidth(std::max(first.width(), bar->sizeHint().width() + w->width() - bar->width()));
            };
            fitBars();
            QMdiSubWindow* s = mdi->addSubWindow(w);
            s->setAttribute(Qt::WA_DeleteOnClose);
            s->installEventFilter(new InsideWindowArea(s));
            s->setProperty("Tag", l.tag);
            s->show();
            fitBars();
            // Its bars never make it wider than the window area (a bar that scrolls its panels
            // asks for all of them); a window larger than the area itself is made to fit it
            // below (KeepInsideWindowArea).
            const int room = mdi->viewport()->width() - (s->width() - w->width());
            if (first.width() > room) first.setWidth(std::max(designed.width(), room));
            if (!s->isMaximized()) {
                s->resize(s->size() - w->size() + first);
            } else {
                // Opened maximised beside a maximised window: its first size is the one it
                // returns to when restored, not the frame's least size.
                s->showNormal();
                s->resize(s->size() - w->size() + first);
                s->showMaximized();
            }
            KeepInsideWindowArea(s);
            mdi->setActiveSubWindow(s);
            return w;
        }
        case LaunchKind::Owned:
        case LaunchKind::Switch: {
            QWidget* w = (*factory)(mainWindow);
            if (!w) return nullptr;
            w->setObjectName(l.window);
            if (w->parentWidget() != mainWindow) w->setParent(mainWindow, w->windowFlags() | Qt::Window);
            if (!w->isWindow()) w->setWindowFlag(Qt::Window);
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->show();
            return w;
        }
        case LaunchKind::Modal: {
            QWidget* w = (*factory)(nullptr);
            if (!w) return nullptr;
            w->setObjectName(l.window);
            const QPointer<QWidget> window(w);
            if (auto* d = qobject_cast<QDialog*>(w)) {
                d->exec();
            } else {
                // A plain window: modal for the whole program until it is closed.
                w->setWindowModality(Qt::ApplicationModal);
                w->setAttribute(Qt::WA_DeleteOnClose);
                QEventLoop loop;
                QObject::connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
                w->show();
                loop.exec();
            }
            delete window.data();
            return nullptr;
        }
    }
    return nullptr;
}

}  // namespace mainwin
