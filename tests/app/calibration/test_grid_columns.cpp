// The calibration grids once their windows are shown: the runout grid's four columns are a
// quarter of the grid each, the vibration grid's seven a seventh, and every header, gap and
// level of the fixed row and column is read in full.
#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <functional>
#include <memory>

#include "CalibrationFixture.h"
#include "services/frmServiceDetectSensor.h"
#include "services/frmServiceDetectSensorVibro.h"

namespace calibrationtest {
namespace {

class GridColumnsTest : public CalibrationTest {};

TEST_F(GridColumnsTest, ColumnsShareTheShownGridAndHoldTheirTexts)
{
    struct Case {
        const char* window;
        std::function<std::unique_ptr<QDialog>()> open;
        int columns;
    };
    const Case cases[] = {
        {"runout", [this] { return std::make_unique<frmServiceDetectSensor>(t.ctx); }, 4},
        {"vibration", [this] { return std::make_unique<frmServiceDetectSensorVibro>(t.ctx); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        std::unique_ptr<QDialog> w = c.open();
        w->show();
        QApplication::processEvents();
        auto* grid = w->findChild<QTableWidget*>(QStringLiteral("MSFlexGrid"));
        ASSERT_NE(grid, nullptr);
        ASSERT_EQ(grid->columnCount(), c.columns);
        const int share = grid->viewport()->width() / c.columns;
        EXPECT_GT(share, 40);
        int total = 0;
        for (int col = 0; col < c.columns; ++col) {
            EXPECT_NEAR(grid->columnWidth(col), share, 1) << col;
            total += grid->columnWidth(col);
        }
        EXPECT_NEAR(total, grid->viewport()->width(), 1);
        // The fixed row (headers) and the fixed column (gaps or levels) read in full.
        const QFontMetrics fm(grid->font());
        for (int col = 0; col < c.columns; ++col) {
            const QString text = grid->item(0, col)->text();
            EXPECT_LE(fm.horizontalAdvance(text), grid->columnWidth(col) - 4) << text.toStdString();
        }
        for (int row = 0; row < grid->rowCount(); ++row) {
            const QString text = grid->item(row, 0)->text();
            EXPECT_LE(fm.horizontalAdvance(text), grid->columnWidth(0) - 4) << text.toStdString();
        }
    }
}

}  // namespace
}  // namespace calibrationtest
