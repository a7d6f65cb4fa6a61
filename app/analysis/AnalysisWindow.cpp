/*
 * Brings drops on the window and drops on its picture together in openDropped, which gives the
 * paths to OpenDragDrop with a callback that opens the file through the host. A resize runs the
 * base handler before the derived view's FormResize.
 */
#include "analysis/AnalysisWindow.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "model/ProgramHost.h"
#include "model/modStart.h"
#include "signal/PictureBox.h"

namespace analysis {

void AnalysisWindow::acceptDrops(signalview::PictureBox* picture)
{
    setAcceptDrops(true);
    connect(picture, &signalview::PictureBox::filesDropped, this, &AnalysisWindow::openDropped);
}

void AnalysisWindow::openDropped(const QStringList& paths)
{
    modMain::OpenDragDrop(g_, ctx_.events, paths, [this] { ctx_.host.OpenFile(); });
}

void AnalysisWindow::resizeEvent(QResizeEvent* event)
{
    ViewWindow::resizeEvent(event);
    FormResize();
}

void AnalysisWindow::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void AnalysisWindow::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Links to anything but local files are skipped, so the list may be empty.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    event->acceptProposedAction();
    openDropped(paths);
}

}  // namespace analysis
