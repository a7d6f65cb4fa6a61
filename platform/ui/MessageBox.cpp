#include "ui/MessageBox.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>

namespace platform {

namespace {

MessageSink* g_sink = nullptr;

MessageSink& programSink()
{
    static const QString logPath = qEnvironmentVariable("QUANDRELL_MESSAGE_LOG");
    static FileMessageSink fileSink(logPath);
    static WidgetMessageSink widgetSink;
    if (!logPath.isEmpty()) return fileSink;
    return widgetSink;
}

QMessageBox::StandardButton toStandard(int result)
{
    switch (result) {
    case MrOk: return QMessageBox::Ok;
    case MrCancel: return QMessageBox::Cancel;
    case MrAbort: return QMessageBox::Abort;
    case MrRetry: return QMessageBox::Retry;
    case MrIgnore: return QMessageBox::Ignore;
    case MrYes: return QMessageBox::Yes;
    case MrNo: return QMessageBox::No;
    default: return QMessageBox::NoButton;
    }
}

std::vector<int> buttonResults(int flags)
{
    switch (flags & 7) {
    case MbOkCancel: return {MrOk, MrCancel};
    case MbAbortRetryIgnore: return {MrAbort, MrRetry, MrIgnore};
    case MbYesNoCancel: return {MrYes, MrNo, MrCancel};
    case MbYesNo: return {MrYes, MrNo};
    case MbRetryCancel: return {MrRetry, MrCancel};
    default: return {MrOk};
    }
}

}  // namespace

int defaultAnswer(int flags)
{
    const auto results = buttonResults(flags);
    size_t index = (flags & MbDefaultButton3) ? 2 : (flags & MbDefaultButton2) ? 1 : 0;
    if (index >= results.size()) index = 0;
    return results[index];
}

int WidgetMessageSink::show(const MessageRequest& request)
{
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(request.title);
    box.setText(request.text);
    switch (request.icon()) {
    case MbCritical: box.setIcon(QMessageBox::Critical); break;
    case MbQuestion: box.setIcon(QMessageBox::Question); break;
    case MbExclamation: box.setIcon(QMessageBox::Warning); break;
    case MbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QMessageBox::StandardButtons buttons;
    for (int r : buttonResults(request.flags)) buttons |= toStandard(r);
    box.setStandardButtons(buttons);
    box.setDefaultButton(toStandard(defaultAnswer(request.flags)));
    const int pressed = box.exec();
    for (int r : buttonResults(request.flags))
        if (pressed == toStandard(r)) return r;
    // Closed with the window's close box: the escape answer.
    const auto results = buttonResults(request.flags);
    for (int r : results)
        if (r == MrCancel || r == MrNo) return r;
    return results.front();
}

int RecordingMessageSink::show(const MessageRequest& request)
{
    shown.push_back(request);
    if (!answers.empty()) {
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
    return defaultAnswer(request.flags);
}

int FileMessageSink::show(const MessageRequest& request)
{
    QFile file(m_path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        // Joined, not filled into a pattern: a title or text with "%1" must stay as it is.
        file.write((u'[' + request.title + QStringLiteral("] flags ") + QString::number(request.flags) +
                    u'\n' + request.text + QStringLiteral("\n\n"))
                       .toUtf8());
    }
    return defaultAnswer(request.flags);
}

MessageSink& messageSink()
{
    return g_sink ? *g_sink : programSink();
}

void setMessageSink(MessageSink* sink)
{
    g_sink = sink;
}

int MsgBox(const QString& text, int flags, const QString& title)
{
    return messageSink().show(MessageRequest{text, title, flags});
}

}  // namespace platform
