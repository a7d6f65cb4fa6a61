// "Проверочные частоты": the check-frequency table, 64 frequencies per channel.
#pragma once

#include "setup/SetupGrid.h"

class frmSetupProbe : public frmSetupGrid {
    Q_OBJECT
public:
    explicit frmSetupProbe(modMain::AppContext& ctx, QWidget* parent = nullptr);

    bool Apply() override;
    // Puts the current cell on the check frequency asked for (ProbeIndex) of the active
    // channel, once.
    void Form_Activate();

protected:
    void changeEvent(QEvent* event) override;
};

// "Фильтр": the filter table; its Apply filters the samples in memory.
class frmSetupFilter : public frmSetupGrid {
    Q_OBJECT
public:
    explicit frmSetupFilter(modMain::AppContext& ctx, QWidget* parent = nullptr);

    bool Apply() override;

    QPushButton* cmdHelp = nullptr;
};
