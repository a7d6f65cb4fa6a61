/*
 * Asks for a line of text or a colour, trying three ways in the same order: the installed hook,
 * then an immediate Cancel in a run without a person, and only then Qt's modal dialog.
 */
#include "ui/InputDialogs.h"

#include <QApplication>
#include <QColor>
#include <QColorDialog>
#include <QInputDialog>

namespace platform {

namespace {

InputBoxHook& inputHook()
{
    // Made on first use, so a hook can be set even during static initialisation of another source
    // file.
    static InputBoxHook hook;
    return hook;
}

ColorDialogHook& colorHook()
{
    static ColorDialogHook hook;
    return hook;
}

// Runs without a person (their message boxes go to a file) cannot answer a dialog.
bool unattended()
{
    return qEnvironmentVariableIsSet("QUANDRELL_MESSAGE_LOG");
}

}  // namespace

std::optional<QString> InputBox(const QString& prompt, const QString& title, const QString& text, QWidget* parent)
{
    if (inputHook()) return inputHook()(InputRequest{prompt, title, text});
    if (unattended()) return std::nullopt;
    bool ok = false;
    const QString answer = QInputDialog::getText(parent ? parent : QApplication::activeWindow(), title, prompt,
                                                 QLineEdit::Normal, text, &ok);
    if (!ok) return std::nullopt;
    return answer;
}

void setInputBoxHook(InputBoxHook hook)
{
    inputHook() = std::move(hook);
}

std::optional<int32_t> ChooseColor(int32_t initial, QWidget* parent)
{
    if (colorHook()) return colorHook()(initial);
    if (unattended()) return std::nullopt;
    // Red comes from the lowest byte: 0x00FF8040 gives red 64, green 128 and blue 255. The top
    // byte is ignored, and the answer is packed with it zero.
    const QColor start(initial & 0xFF, (initial >> 8) & 0xFF, (initial >> 16) & 0xFF);
    const QColor chosen = QColorDialog::getColor(start, parent ? parent : QApplication::activeWindow(), QString());
    if (!chosen.isValid()) return std::nullopt;
    return static_cast<int32_t>(chosen.red() | (chosen.green() << 8) | (chosen.blue() << 16));
}

void setColorDialogHook(ColorDialogHook hook)
{
    colorHook() = std::move(hook);
}

}  // namespace platform
