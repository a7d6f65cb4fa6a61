// What the analysis views share beyond ViewWindow: a resize lays the window out again
// (FormResize), and files dropped on the window or on its picture are opened as the program
// opens a dropped file (one file; more are refused with a message).
#pragma once

#include "model/ViewWindow.h"

namespace signalview {
class PictureBox;
}

namespace analysis {

class AnalysisWindow : public modMain::ViewWindow {
    Q_OBJECT
public:
    using ViewWindow::ViewWindow;

    // Lays the bars and the picture out and draws.
    virtual void FormResize() = 0;

protected:
    // Files dropped on the picture are opened too.
    void acceptDrops(signalview::PictureBox* picture);
    void openDropped(const QStringList& paths);

    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace analysis
