// The two small common dialogs of the set-up windows besides the message box: the one-line
// input box and the colour dialog. Like the message boxes they go through a replaceable hook,
// so that tests and runs without a person give the answer instead of showing a window.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

namespace platform {

// An input box: the prompt, the title and the text it starts with. The answer is the text the
// user confirmed, or nothing for Cancel (or the close box).
struct InputRequest {
    QString prompt;
    QString title;
    QString text;
};
using InputBoxHook = std::function<std::optional<QString>(const InputRequest&)>;

// Shows the input box (or asks the hook in force). Without a hook, a run whose message boxes go
// to a file (QUANDRELL_MESSAGE_LOG) answers Cancel.
std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& text = QString(),
                                QWidget* parent = nullptr);
void setInputBoxHook(InputBoxHook hook);  // an empty hook restores the real dialog

// The colour dialog, opened with a colour preselected (a colour value with red in the lowest
// byte, green in the next and blue in the third). The answer is the colour chosen in the same
// form, or nothing for Cancel.
using ColorDialogHook = std::function<std::optional<int32_t>(int32_t initial)>;
std::optional<int32_t> ChooseColor(int32_t initial, QWidget* parent = nullptr);
void setColorDialogHook(ColorDialogHook hook);

}  // namespace platform
