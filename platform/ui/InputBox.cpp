/*
 * Sends one-line text questions through a replaceable sink: InputBox packs its arguments into a
 * request for the sink set last or, without one, for a sink that opens Qt's own dialog.
 */
#include "ui/InputBox.h"

#include <QApplication>
#include <QInputDialog>

namespace platform {

namespace {
InputSink* g_inputSink = nullptr;
}

std::optional<QString> WidgetInputSink::ask(const InputRequest& request)
{
    bool ok = false;
    const QString text = QInputDialog::getText(QApplication::activeWindow(), request.title, request.prompt,
                                               QLineEdit::Normal, request.defaultText, &ok);
    // A confirmed empty text is a valid answer; ok alone tells it from Cancel.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> RecordingInputSink::ask(const InputRequest& request)
{
    asked.push_back(request);
    if (answers.empty()) return std::nullopt;
    std::optional<QString> a = answers.front();
    answers.pop_front();
    return a;
}

InputSink& inputSink()
{
    static WidgetInputSink programSink;
    return g_inputSink ? *g_inputSink : programSink;
}

void setInputSink(InputSink* sink)
{
    // The pointer is borrowed, so the sink must live until another one or nullptr is set.
    g_inputSink = sink;
}

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText)
{
    return inputSink().ask({prompt, title, defaultText});
}

}  // namespace platform
