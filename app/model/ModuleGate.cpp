#include "model/ModuleGate.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>
#include <thread>

#include "model/AppContext.h"
#include "model/CommandEvents.h"
#include "model/ProgramHost.h"
#include "model/RunState.h"

namespace modMain {

namespace {

std::mutex& moduleMutex()
{
    static std::mutex m;
    return m;
}

// Window-thread bookkeeping: a read under way, and the holds taken on the window thread.
bool g_reading = false;
int g_holds = 0;

// The wait: modal for the whole program, no Cancel, no close button, Esc and closing ignored.
class ModuleWaitWindow : public QDialog {
public:
    ModuleWaitWindow(QWidget* owner, const QString& text)
        : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    {
        setObjectName(QStringLiteral("frmModuleWait"));
        setWindowTitle(QStringLiteral("Quandrell"));
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("lblInfo"));
        auto* bar = new QProgressBar(this);
        bar->setRange(0, 0);  // no measure of progress: the module answers when it is done
        bar->setTextVisible(false);
        layout->addWidget(label);
        layout->addWidget(bar);
    }
    void finish()
    {
        finished_ = true;
        close();
    }

protected:
    void reject() override {}
    void closeEvent(QCloseEvent* event) override
    {
        if (finished_)
            event->accept();
        else
            event->ignore();
    }

private:
    bool finished_ = false;
};

}  // namespace

ModuleGate::Hold::Hold() : lock_(moduleMutex())
{
    ++g_holds;
}

ModuleGate::Hold::~Hold()
{
    --g_holds;
}

bool ModuleGate::busy()
{
    return g_reading;
}

QString ModuleGate::ReadingText()
{
    return QStringLiteral("Подождите, идет чтение данных АЦП ...");
}

std::optional<int32_t> ModuleGate::RunBlocking(AppContext& c, const QString& waitText,
                                               const std::function<int32_t()>& job)
{
    // A window-thread caller that holds the module would wait for the read while the read
    // waits for it: refuse instead, as while measuring or while another read runs.
    if (c.run.measuring() || g_reading || g_holds > 0) return std::nullopt;
    g_reading = true;
    ModuleWaitWindow wait(c.host.ownerWindow(), waitText);
    wait.show();
    QApplication::setOverrideCursor(Qt::WaitCursor);

    // An end asked for meanwhile waits for the read: the worker holds the module.
    CommandEvents scope;
    QEventLoop loop;
    int32_t status = 0;
    std::thread worker([&] {
        {
            std::lock_guard<std::mutex> lock(moduleMutex());
            status = job();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();

    QApplication::restoreOverrideCursor();
    wait.finish();
    g_reading = false;
    return status;
}

}  // namespace modMain
