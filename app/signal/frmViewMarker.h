// The time-marker table "Маркеры": a grid of the markers with one empty row for the next, the
// buttons Добавить, Удалить, Очистить and Закрыть, and the edits of a double click (colour,
// time, description, shown, text shift). Every change is stored in the settings section
// "Marker" and redraws the signal window. The window keeps its place and size in
// Config\ViewMarkerX/Y/W/H (twips). The recompute refills it, so a newly opened file's markers
// appear.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>
#include <optional>

#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "signal/MarkerTable.h"

class QPushButton;
class QTableWidget;

namespace signalview {

class frmViewMarker : public QDialog, public modMain::IRefreshTarget {
    Q_OBJECT
public:
    explicit frmViewMarker(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmViewMarker() override;

    // Refills the grid from the marker arrays.
    void SetDataFlexGrid();
    // Writes the markers to the settings.
    void SaveMarker();

    void cmdAdd_Click();
    void cmdDelete_Click();
    void cmdClear_Click();
    // The double click on the grid's current cell (grid row, column).
    void gridDoubleClick(int row, int col);
    // The grid's current row (0 the header).
    int currentRow() const;
    void setCurrentCell(int row, int col);

    const MarkerTable& table() const { return table_; }
    // The text and background the grid widget shows in a grid row (0 the header).
    QString gridText(int row, int col) const;
    int32_t gridColor(int row) const;
    int gridRows() const;

    // The dialogs of the edits, replaceable in tests. The colour dialog returns the chosen
    // colour (0x00BBGGRR) or nothing; the input box the answer (empty for Cancel), and takes at
    // most maxLength characters (0: any number); the date editor true for ОК (it edits
    // DateTimeRecord).
    std::function<std::optional<int32_t>(int32_t initial)> chooseColor;
    std::function<QString(const QString& prompt, const QString& initial, int maxLength)> inputBox;
    std::function<bool()> editDate;

    void refreshAll(const modMain::RefreshPass& pass) override;

    QTableWidget* MSFlexGrid1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClear = nullptr;
    QPushButton* cmdClose = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void changed();
    void showCells();
    void showRow(int row);
    void placeFromSettings();
    void storePlace();
    int twips() const;

    modMain::AppContext& ctx_;
    MarkerTable table_;
    bool PlacePending = true;
    bool placeStored_ = false;
    modMain::OpenWindowScope open_;
};

}  // namespace signalview
