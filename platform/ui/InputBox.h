// The one-line input box of the program's commands ("Угол сдвига", the channel number of a
// derived channel). Like the message boxes it goes through a sink, so that tests and tools give
// the answers instead of a person.
#pragma once

#include <QString>

#include <deque>
#include <optional>
#include <vector>

namespace platform {

struct InputRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

class InputSink {
public:
    virtual ~InputSink() = default;
    // The text entered, or nothing when the box was cancelled.
    virtual std::optional<QString> ask(const InputRequest& request) = 0;
};

// Shows a real input dialog; the program's sink.
class WidgetInputSink : public InputSink {
public:
    std::optional<QString> ask(const InputRequest& request) override;
};

// Records every request and answers from a queue (cancelled when it is empty).
class RecordingInputSink : public InputSink {
public:
    std::optional<QString> ask(const InputRequest& request) override;

    std::vector<InputRequest> asked;
    std::deque<std::optional<QString>> answers;
};

InputSink& inputSink();
void setInputSink(InputSink* sink);  // nullptr restores the program's sink

// Asks through the sink in force.
std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& defaultText = QString());

}  // namespace platform
