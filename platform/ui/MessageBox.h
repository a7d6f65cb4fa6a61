// Message boxes and questions of the program go through this one interface, so that tests
// and command-line tools capture them (text, title, icon, buttons) and give the answer,
// instead of showing a window. Flags and results keep the classic message-box values.
#pragma once

#include <QString>

#include <deque>
#include <memory>
#include <utility>
#include <vector>

class QDialog;
class QWidget;

namespace platform {

enum MsgBoxFlags : int {
    MbOkOnly = 0,
    MbOkCancel = 1,
    MbAbortRetryIgnore = 2,
    MbYesNoCancel = 3,
    MbYesNo = 4,
    MbRetryCancel = 5,
    MbCritical = 16,
    MbQuestion = 32,
    MbExclamation = 48,
    MbInformation = 64,
    MbDefaultButton2 = 256,
    MbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    MrOk = 1,
    MrCancel = 2,
    MrAbort = 3,
    MrRetry = 4,
    MrIgnore = 5,
    MrYes = 6,
    MrNo = 7,
};

struct MessageRequest {
    QString text;
    QString title;
    int flags = MbOkOnly;

    int buttons() const { return flags & 7; }
    int icon() const { return flags & 0x70; }
};

class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual int show(const MessageRequest& request) = 0;
};

// Shows real message box windows (MakeMessageBox); the program's sink.
class WidgetMessageSink : public MessageSink {
public:
    int show(const MessageRequest& request) override;
};

// The window of one box as WidgetMessageSink shows it, made and sized but not shown: the
// icon, the text (a read-only text view "txtMessage" that reads as a label) and the buttons (in
// Qt's order, with their translated texts), the default button focused. The box is never taller
// or wider than the available area of the screen it opens on (that of `parent`, else the
// primary screen), room for the frame included: the text wraps within half the screen's width
// (a word longer than a line is broken), a text that would make the box too tall scrolls within
// it, and the buttons stay on the screen. When it has closed, its result() is the MsgBoxResult
// of the button pressed, or 0 when it was closed otherwise (Escape, the close box): ResultOf
// turns that into the answer.
std::unique_ptr<QDialog> MakeMessageBox(const MessageRequest& request, QWidget* parent);
// The answer of a box that closed with this result: the button's, or the escape answer (Cancel,
// else No, else the first button) for 0.
int ResultOf(const MessageRequest& request, int dialogResult);

// Records every box and answers from a queue (or with the box's first button).
class RecordingMessageSink : public MessageSink {
public:
    int show(const MessageRequest& request) override;

    std::vector<MessageRequest> shown;
    std::deque<int> answers;
};

// Writes every box to a text file and answers with the box's default button: the program's
// sink when the environment variable QUANDRELL_MESSAGE_LOG names such a file, so that a run
// without a person (a test of the whole program) neither blocks nor loses what it reported.
class FileMessageSink : public MessageSink {
public:
    explicit FileMessageSink(QString path) : m_path(std::move(path)) {}
    int show(const MessageRequest& request) override;

private:
    QString m_path;
};

// The sink in force; the program's by default. Tests install their own.
MessageSink& messageSink();
void setMessageSink(MessageSink* sink);  // nullptr restores the program's sink

// Shows one box through the sink in force and returns the button pressed.
int MsgBox(const QString& text, int flags = MbOkOnly, const QString& title = QStringLiteral("Quandrell"));

// The result that a box with these buttons gives when the user just accepts it.
int defaultAnswer(int flags);

}  // namespace platform
