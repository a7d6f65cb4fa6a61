// "Выноска": asks the kind of a callout over a selection: "Уровень" (the difference of the
// levels at its ends) or "Время" (its length, the default button). Closing it answers nothing,
// which cancels the insertion.
#pragma once

#include <QDialog>
#include <cstdint>
#include <optional>

namespace signalview {

class frmViewSignalRemarkPaste : public QDialog {
    Q_OBJECT
public:
    explicit frmViewSignalRemarkPaste(QWidget* parent = nullptr);

    // 0 level difference, 1 time; nothing while no button was pressed.
    std::optional<int32_t> kind() const { return kind_; }

    // Shows the window modally and returns its answer.
    static std::optional<int32_t> Ask(QWidget* parent);

private:
    std::optional<int32_t> kind_;
};

}  // namespace signalview
