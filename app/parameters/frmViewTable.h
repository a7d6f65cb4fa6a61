// The parameter table "Таблица": one row per switched-on, shown channel of the active channel's
// type, with the column set of that type (ParameterTable holds the grid and its procedures; this
// window shows it). Its column items and copy live in the main window's menu "Таблица", which a
// right click pops up.
#pragma once

#include <QString>
#include <memory>

#include "model/ViewWindow.h"
#include "parameters/ParameterTable.h"

class QTableWidget;

namespace parameters {

class frmViewTable : public modMain::ViewWindow {
    Q_OBJECT
public:
    explicit frmViewTable(modMain::AppContext& ctx, QWidget* parent = nullptr);
    ~frmViewTable() override;

    // Builds the table for the active channel's type and shows it.
    void BuildData();
    // The grid as tab-separated text on the clipboard.
    void CopyToClipboard();
    // A click on the column item i: inverts its check mark and builds again.
    void ColumnItemClick(int index);

    const ParameterTable& table() const { return table_; }
    QTableWidget* MSFlexGrid1() const { return grid_; }

    // The window's inner width in twips (the stretch of the columns is measured against it).
    double innerWidthTwips() const;

    QSize sizeHint() const override;

    void refreshAll(const modMain::RefreshPass& pass) override;
    void refreshActiveChannel(const modMain::RefreshPass& pass) override;
    void rebuild() override {}

protected:
    void build() override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showGrid();

    ParameterTable table_;
    QTableWidget* grid_ = nullptr;
};

// The open table window, or nullptr.
frmViewTable* OpenTableView(modMain::AppContext& ctx);

// Twips per pixel of the windows (15 at 96 dots per inch).
inline constexpr double kTwipsPerPixel = 15.0;

}  // namespace parameters
