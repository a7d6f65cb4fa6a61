/*
 * Runs the dialog that sets up a towing-tank calibration of current meters, stores its settings
 * and shows the calculated result. Opening and resetting both go through Init, which loads the
 * stored settings into f_ and from there into the controls. Apply travels the other way: the
 * entries are gathered, checked and staged into f_, and saved only when accepted. The calculation
 * reads the recorded data and f_, not the controls, so an edited entry counts only after it has
 * been applied. Its outcome is kept in r_, from which the result boxes and the interval grid are
 * filled.
 */
#include "services/frmPluginBasein.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "Names.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "services/DialogControls.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "text/Numbers.h"
#include "ui/MessageBox.h"

namespace {

const QString kTitle = QStringLiteral("Тарировочный бассейн");
const QString kNone = QStringLiteral("-");
const QString kChannelTip = QStringLiteral("Номер канала");
const QString kLevelOnText = QStringLiteral("Уровень включения, В");
const QString kLevelOffText = QStringLiteral("Уровень отключения, В");
const QStringList kRowTitles = {QStringLiteral("Номер метки"), QStringLiteral("Время, мс"),
                                QStringLiteral("Скорость, м/с"), QStringLiteral("Разброс, %")};
// In twips, 1440 to the inch: at 96 dpi 1400 twips are about 93 pixels and 450 are 30. Both are
// minimum widths, which fitColumns may exceed.
constexpr int kTitleColumnTwips = 1400;
constexpr int kColumnTwips = 450;

QLineEdit* numberBox(QWidget* parent, const char* name)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAlignment(Qt::AlignRight);
    services::SetupNumberBox(box);
    return box;
}

// Read-only rather than disabled, so the text can still be selected and copied.
QLineEdit* resultBox(QWidget* parent, const QString& name, const QString& tip)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setToolTip(tip);
    return box;
}

QLabel* patch(QWidget* parent, const char* name, const QColor& color)
{
    auto* p = new QLabel(parent);
    p->setObjectName(QString::fromLatin1(name));
    p->setFixedSize(16, 16);
    // A plain label paints no background of its own; the fill makes the palette's Window colour
    // visible.
    p->setAutoFillBackground(true);
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, color);
    p->setPalette(pal);
    return p;
}

}  // namespace

// The controls come first: the size hint is taken from their layout, and Init writes into them.
// The designed 13710 by 7725 twips are 914 by 515 pixels at 96 dpi, enlarged where the layout
// needs more room, and the window is centred once its size is fixed.
frmPluginBasein::frmPluginBasein(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags()), ctx_(ctx)
{
    setObjectName(names::frmPluginBasein);
    setWindowTitle(kTitle);
    createControls();
    const double dpi = modMain::logicalDpi(this);
    setFixedSize(QSize(modMain::twipsToPixels(13710, dpi), modMain::twipsToPixels(7725, dpi)).expandedTo(sizeHint()));
    modMain::CentreOnScreen(this);
    Init();
}

void frmPluginBasein::createControls()
{
    // The marker.
    auto* marker = new QGroupBox(QStringLiteral("Отметчик"), this);
    marker->setObjectName(QStringLiteral("fraMarker"));
    // Element 0 of the channel lists belongs to the marker; the meters use elements 1 to kMeters.
    cmbChannel[0] = new QComboBox(marker);
    cmbChannel[0]->setObjectName(QStringLiteral("cmbChannel(0)"));
    cmbChannel[0]->setToolTip(kChannelTip);
    txtLevelOn = numberBox(marker, "txtLevelOn");
    txtLevelOff = numberBox(marker, "txtLevelOff");
    txtLevelOn->setToolTip(kLevelOnText);
    txtLevelOff->setToolTip(kLevelOffText);
    auto* mg = new QGridLayout(marker);
    mg->addWidget(new QLabel(QStringLiteral("Канал"), marker), 0, 0);
    mg->addWidget(cmbChannel[0], 0, 1);
    mg->addWidget(new QLabel(kLevelOnText, marker), 1, 0);
    mg->addWidget(txtLevelOn, 1, 1);
    mg->addWidget(new QLabel(kLevelOffText, marker), 2, 0);
    mg->addWidget(txtLevelOff, 2, 1);

    // The current meters.
    auto* meters = new QGroupBox(QStringLiteral("Гидрометрические вертушки"), this);
    meters->setObjectName(QStringLiteral("fraMeters"));
    auto* vg = new QGridLayout(meters);
    const QStringList heads = {QStringLiteral("Вкл/выкл"), QStringLiteral("Канал"), QStringLiteral("Тип"),
                               QStringLiteral("Коэф. А"), QStringLiteral("Обороты")};
    for (int c = 0; c < heads.size(); ++c) vg->addWidget(new QLabel(heads[c], meters), 0, c);
    QFont bold = font();
    bold.setBold(true);
    // Counting from 1 lets the meter number serve as its grid row too, since row 0 holds the
    // headings.
    for (int i = 1; i <= basin::kMeters; ++i) {
        chkOn[i] = new QCheckBox(QStringLiteral("Вертушка №%1").arg(i), meters);
        chkOn[i]->setObjectName(QStringLiteral("chkOn(%1)").arg(i));
        chkOn[i]->setToolTip(QStringLiteral("Вкл/выкл"));
        // clicked reports only the user's clicks, not setChecked, which is why Init calls
        // ConfigElements itself after setting the boxes.
        connect(chkOn[i], &QCheckBox::clicked, this, &frmPluginBasein::ConfigElements);
        cmbChannel[i] = new QComboBox(meters);
        cmbChannel[i]->setObjectName(QStringLiteral("cmbChannel(%1)").arg(i));
        cmbType[i] = new QComboBox(meters);
        cmbType[i]->setObjectName(QStringLiteral("cmbType(%1)").arg(i));
        txtKA[i] = resultBox(meters, QStringLiteral("txtKA(%1)").arg(i),
                             QStringLiteral("Расчетная величина коэффициента А"));
        txtKA[i]->setFont(bold);
        txtVertN[i] = resultBox(meters, QStringLiteral("txtVertN(%1)").arg(i),
                                QStringLiteral("Количество оборотов вертушки на линейном участки"));
        vg->addWidget(chkOn[i], i, 0);
        vg->addWidget(cmbChannel[i], i, 1);
        vg->addWidget(cmbType[i], i, 2);
        vg->addWidget(txtKA[i], i, 3);
        vg->addWidget(txtVertN[i], i, 4);
    }
    txtVertLevelOn = numberBox(meters, "txtVertLevelOn");
    txtVertLevelOff = numberBox(meters, "txtVertLevelOff");
    txtVertLevelOn->setToolTip(kLevelOnText);
    txtVertLevelOff->setToolTip(kLevelOffText);
    // The label spans the first two columns, which puts the shared level box under the type lists.
    vg->addWidget(new QLabel(kLevelOnText, meters), basin::kMeters + 1, 0, 1, 2);
    vg->addWidget(txtVertLevelOn, basin::kMeters + 1, 2);
    vg->addWidget(new QLabel(kLevelOffText, meters), basin::kMeters + 2, 0, 1, 2);
    vg->addWidget(txtVertLevelOff, basin::kMeters + 2, 2);

    // The linear section.
    auto* section = new QGroupBox(QStringLiteral("Линейный участок"), this);
    section->setObjectName(QStringLiteral("fraLineField"));
    const QString steadyTip = QStringLiteral("Установившееся время на линейном участке");
    const QString durationTip = QStringLiteral("Длительность прохождения линейного участка");
    txtMetkaBegin = resultBox(section, QStringLiteral("txtMetkaBegin"), steadyTip);
    txtMetkaEnd = resultBox(section, QStringLiteral("txtMetkaEnd"), durationTip);
    txtBaseC = resultBox(section, QStringLiteral("txtBaseC"), steadyTip);
    txtTimeLineField = resultBox(section, QStringLiteral("txtTimeLineField"), durationTip);
    auto* sg = new QGridLayout(section);
    sg->addWidget(new QLabel(QStringLiteral("Начальная метка"), section), 0, 0);
    sg->addWidget(txtMetkaBegin, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Конечная метка"), section), 1, 0);
    sg->addWidget(txtMetkaEnd, 1, 1);
    sg->addWidget(new QLabel(QStringLiteral("Установленная скорость, м/с"), section), 2, 0);
    sg->addWidget(txtBaseC, 2, 1);
    sg->addWidget(new QLabel(QStringLiteral("Длительность, сек"), section), 3, 0);
    sg->addWidget(txtTimeLineField, 3, 1);

    // The carriage.
    auto* carriage = new QGroupBox(QStringLiteral("Тележка"), this);
    carriage->setObjectName(QStringLiteral("fraCarriage"));
    txtLenM = numberBox(carriage, "txtLenM");
    txtBaseR = numberBox(carriage, "txtBaseR");
    MSFlexGrid1 = new QTableWidget(carriage);
    MSFlexGrid1->setObjectName(QStringLiteral("MSFlexGrid1"));
    // Both headers are hidden because the row titles are ordinary cells in column 0, written by
    // resetGrid.
    MSFlexGrid1->horizontalHeader()->hide();
    MSFlexGrid1->verticalHeader()->hide();
    MSFlexGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont gridFont = MSFlexGrid1->font();
    gridFont.setPointSize(8);
    MSFlexGrid1->setFont(gridFont);
    auto* cg = new QGridLayout(carriage);
    cg->addWidget(new QLabel(QStringLiteral("Расстояние между метками, мм"), carriage), 0, 0);
    cg->addWidget(txtLenM, 0, 1);
    cg->addWidget(new QLabel(QStringLiteral("Допустимый разброс скорости (±), %"), carriage), 1, 0);
    cg->addWidget(txtBaseR, 1, 1);
    cg->addWidget(MSFlexGrid1, 2, 0, 1, 2);
    auto* legend = new QHBoxLayout;
    // The legend's two colours have to stay equal to the green and red that fillGrid gives the
    // cells.
    legend->addWidget(patch(carriage, "Picture1", QColor(0, 255, 0)));
    legend->addWidget(new QLabel(QStringLiteral("Линейный участок"), carriage));
    legend->addSpacing(12);
    legend->addWidget(patch(carriage, "Picture2", QColor(255, 0, 0)));
    legend->addWidget(new QLabel(QStringLiteral("Нелинейный участок"), carriage));
    legend->addStretch();
    cg->addLayout(legend, 3, 0, 1, 2);

    cmdAccount = services::CommandButton(this, "cmdAccount", QStringLiteral("Расчет"));
    cmdReset = services::CommandButton(this, "cmdReset", QStringLiteral("Сброс"));
    cmdApply = services::CommandButton(this, "cmdApply", QStringLiteral("Применить"));
    cmdOK = services::CommandButton(this, "cmdOK", QStringLiteral("OK"), true);
    cmdClose = services::CommandButton(this, "cmdClose", QStringLiteral("Закрыть"));
    connect(cmdAccount, &QPushButton::clicked, this, &frmPluginBasein::cmdAccount_Click);
    connect(cmdReset, &QPushButton::clicked, this, &frmPluginBasein::cmdReset_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmPluginBasein::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmPluginBasein::cmdOK_Click);
    // "Закрыть" and Escape close without applying anything.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* left = new QVBoxLayout;
    left->addWidget(marker);
    left->addWidget(meters);
    left->addStretch();
    auto* right = new QVBoxLayout;
    right->addWidget(section);
    right->addWidget(carriage, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left);
    top->addLayout(right, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdAccount);
    buttons->addWidget(cmdReset);
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
}

// Serves the opening of the window and the reset alike, so it must be repeatable: it overwrites
// the values in the controls, empties the grid and drops the last result.
void frmPluginBasein::Init()
{
    f_ = basin::LoadBaseinFields(ctx_.store);
    QStringList channels;
    for (int n = 1; n <= basin::kChannelListSize; ++n) channels << QStringLiteral("Канал № %1").arg(n);
    for (int i = 0; i <= basin::kMeters; ++i) {
        // Each list holds its entries once, also after a reset.
        if (cmbChannel[i]->count() == 0) cmbChannel[i]->addItems(channels);
        cmbChannel[i]->setToolTip(kChannelTip);
    }
    for (int i = 1; i <= basin::kMeters; ++i) {
        // The stored fields count meters from 0 and the controls from 1: meter 1 is element 0 of
        // f_.
        const auto m = static_cast<std::size_t>(i - 1);
        chkOn[i]->setChecked(f_.MeterOn[m]);
        // Channel numbers start at 1 and list positions at 0, so channel 3 selects entry 2. A
        // number of 0 would leave the list without a selection.
        cmbChannel[i]->setCurrentIndex(f_.MeterChannel[m] - 1);
        // The types have to be in the list before the next line, which selects by text; a text
        // that matches no entry leaves the selection unchanged.
        if (cmbType[i]->count() == 0) cmbType[i]->addItems({basin::kTypeGR21, basin::kTypeGR99});
        cmbType[i]->setCurrentText(f_.MeterType[m]);
        cmbType[i]->setToolTip(QStringLiteral("Тип вертушки"));
    }
    // The meters' levels are kept as codes but shown in volts, at 1.25 mV per code: 1600 becomes 2
    // V. Narrowing to float leaves off the digits that double precision would add to the text. The
    // marker's levels further down are shown as stored, without conversion.
    txtVertLevelOn->setText(vb::cstr(static_cast<float>(f_.VertLevelOnCode * 1.25 / 1000)));
    txtVertLevelOff->setText(vb::cstr(static_cast<float>(f_.VertLevelOffCode * 1.25 / 1000)));
    cmbChannel[0]->setCurrentIndex(f_.MarkerChannel - 1);
    txtLevelOn->setText(vb::cstr(f_.LevelOn));
    txtLevelOff->setText(vb::cstr(f_.LevelOff));
    txtLenM->setText(vb::intText(f_.LenM));
    txtBaseR->setText(vb::intText(f_.BaseR));
    // Has to follow the setChecked calls above, since it reads the check boxes.
    ConfigElements();
    // The title column and one empty data column, shown until a calculation fills the grid.
    resetGrid(2);
    for (int i = 1; i <= basin::kMeters; ++i) {
        txtKA[i]->setText(kNone);
        txtVertN[i]->setText(kNone);
    }
    for (QLineEdit* b : {txtMetkaBegin, txtMetkaEnd, txtBaseC, txtTimeLineField}) b->setText(kNone);
    // Without this the results from before a reset would remain in r_ while the boxes show dashes.
    r_ = {};
    ApplyOK = true;
}

// Makes the channel list and the coefficient box of a meter follow its check box. Only their
// enabled state changes, so a meter switched off and on again still has its channel selected.
void frmPluginBasein::ConfigElements()
{
    for (int i = 1; i <= basin::kMeters; ++i) {
        const bool on = chkOn[i]->isChecked();
        cmbChannel[i]->setEnabled(on);
        txtKA[i]->setEnabled(on);
    }
}

// Empties the grid and rebuilds the four row titles; columns includes the title column, so a
// caller with n intervals passes n + 1. The data cells are left without items.
void frmPluginBasein::resetGrid(int columns)
{
    // clear() deletes the items, the titles among them, but keeps the table's dimensions; hence
    // the counts are set and the titles created anew.
    MSFlexGrid1->clear();
    MSFlexGrid1->setRowCount(4);
    MSFlexGrid1->setColumnCount(columns);
    for (int r = 0; r < 4; ++r) {
        auto* title = new QTableWidgetItem(kRowTitles[r]);
        // The button colour sets the titles apart from the data cells, as a fixed header would be.
        title->setBackground(palette().button());
        MSFlexGrid1->setItem(r, 0, title);
    }
    fitColumns();
}

void frmPluginBasein::fitColumns()
{
    // The designed widths, or wider where a column's texts need it in the grid's font: a speed
    // such as "1,25" stays on one line.
    const double dpi = modMain::logicalDpi(this);
    // The size hint of a cell leaves out the grid line, so one pixel is added where lines are
    // drawn; otherwise a text that just fits would be cut or wrapped.
    const int grid = MSFlexGrid1->showGrid() ? 1 : 0;
    for (int c = 0; c < MSFlexGrid1->columnCount(); ++c) {
        int width = modMain::twipsToPixels(c == 0 ? kTitleColumnTwips : kColumnTwips, dpi);
        for (int r = 0; r < MSFlexGrid1->rowCount(); ++r) {
            const QModelIndex cell = MSFlexGrid1->model()->index(r, c);
            // Cells without an item are passed over. That is the case when resetGrid calls this,
            // as only the titles exist then; fillGrid therefore calls it again once the data is
            // in.
            if (MSFlexGrid1->item(r, c)) width = std::max(width, MSFlexGrid1->sizeHintForIndex(cell).width() + grid);
        }
        MSFlexGrid1->setColumnWidth(c, width);
    }
}

// Translates the entry named by a refusal into its text box. None gives a null pointer, which the
// caller must test before setting the focus.
QLineEdit* frmPluginBasein::boxOf(basin::EntryBox which) const
{
    using B = basin::EntryBox;
    switch (which) {
        case B::LevelOn: return txtLevelOn;
        case B::LevelOff: return txtLevelOff;
        case B::VertLevelOn: return txtVertLevelOn;
        case B::VertLevelOff: return txtVertLevelOff;
        case B::LenM: return txtLenM;
        case B::BaseR: return txtBaseR;
        case B::None: break;
    }
    return nullptr;
}

// Gathers the controls into one entry, with the numbers still as typed text, and leaves the
// checking to StageBasein. The settings are saved only when it returns no refusal.
void frmPluginBasein::cmdApply_Click()
{
    basin::BaseinEntry e;
    // Back from list position to channel number; a list without a selection (-1) gives 0.
    e.markerChannel = cmbChannel[0]->currentIndex() + 1;
    for (int i = 1; i <= basin::kMeters; ++i) {
        const auto m = static_cast<std::size_t>(i - 1);
        e.on[m] = chkOn[i]->isChecked();
        e.channel[m] = cmbChannel[i]->currentIndex() + 1;
        e.type[m] = cmbType[i]->currentText();
    }
    e.levelOn = txtLevelOn->text();
    e.levelOff = txtLevelOff->text();
    e.vertLevelOn = txtVertLevelOn->text();
    e.vertLevelOff = txtVertLevelOff->text();
    e.lenM = txtLenM->text();
    e.baseR = txtBaseR->text();

    // Set on every attempt, so that an earlier refusal does not keep OK from closing the window
    // after the entry has been corrected.
    ApplyOK = true;
    if (const std::optional<basin::Refusal> refusal = basin::StageBasein(e, f_)) {
        platform::MsgBox(refusal->text, platform::MbExclamation, QStringLiteral("Внимание"));
        ApplyOK = false;
        // Done after the message has been closed, so the cursor ends up in the box that needs
        // correcting.
        if (QLineEdit* box = boxOf(refusal->focus)) box->setFocus();
        // Leaving here skips the save, and the store keeps the settings applied last.
        return;
    }
    basin::SaveBaseinFields(ctx_.store, f_);
}

void frmPluginBasein::cmdOK_Click()
{
    cmdApply_Click();
    // A refused entry keeps the window open, with the typed texts still in place to be corrected.
    if (ApplyOK) close();
}

void frmPluginBasein::cmdReset_Click()
{
    // The section must be deleted before Init loads the settings, or the old values would come
    // straight back. Entries typed but not applied are lost as well.
    ctx_.store.deleteSection(settingskeys::PluginBassein);
    Init();
}

// Calculates from the record in memory and the applied settings, then shows the section, the
// meters and the intervals.
void frmPluginBasein::cmdAccount_Click()
{
    const modMain::GlobalState& g = ctx_.g;
    // Without samples or a sampling rate nothing is calculated, and the results on screen and in
    // r_ stay as they were.
    if (g.DataN <= 0 || g.FreqDesc <= 0) {
        platform::MsgBox(QStringLiteral("Нет данных!"), platform::MbExclamation, kTitle);
        return;
    }
    r_ = basin::CalculateBasein(g, f_);
    // Only a notice: the calculation is already complete for the marks that were taken, and its
    // results are shown next.
    if (r_.marks.capped)
        platform::MsgBox(QStringLiteral("Меток в записи больше %1: в расчет взяты первые %1.").arg(basin::kMostMarks),
                         platform::MbExclamation, kTitle);
    AccountLineField();
    fillGrid();
    // Reported after the grid is filled, so the intervals and their deviations can be seen behind
    // the message and show why no section was found.
    if (r_.status == basin::BaseinStatus::NoSection)
        platform::MsgBox(QStringLiteral("Линейный участок не найден: для расчета нужны не менее четырех меток и "
                                        "не менее двух интервалов подряд с установившейся скоростью."),
                         platform::MbInformation, kTitle);
}

void frmPluginBasein::AccountLineField()
{
    // No linear section (fewer than four marks, or no two intervals in a row at a steady speed):
    // none of its four boxes shows a number.
    const basin::LinearSection& s = r_.section;
    // The section's numbers are read only when the status is Done; with another status the boxes
    // show dashes rather than leftover or zero values.
    const bool section = r_.status == basin::BaseinStatus::Done;
    txtMetkaBegin->setText(section ? vb::intText(s.F) : kNone);
    txtMetkaEnd->setText(section ? vb::intText(s.L) : kNone);
    txtTimeLineField->setText(section ? basin::DurationText(r_.T) : kNone);
    txtBaseC->setText(section ? basin::SpeedText(r_.V) : kNone);
    for (int i = 1; i <= basin::kMeters; ++i) {
        const basin::MeterResult& m = r_.meters[static_cast<std::size_t>(i - 1)];
        if (!m.counted) continue;  // a switched-off row keeps what it showed
        // Fewer than two revolutions appear as a dash: 1 gives "-", 2 gives "2". The coefficient
        // has its own test, since it is optional and may be absent for a counted meter.
        txtVertN[i]->setText(m.revs >= 2 ? vb::intText(m.revs) : kNone);
        txtKA[i]->setText(m.A ? basin::CoefficientText(*m.A) : kNone);
    }
}

// Shows one column per usable interval, in the row order of kRowTitles: number, time, speed and
// deviation. It runs whether or not a linear section was found.
void frmPluginBasein::fillGrid()
{
    const basin::Intervals& iv = r_.intervals;
    const int32_t n = iv.usable();
    // One column more than there are intervals, for the titles: five intervals make six columns,
    // and none leaves the titles alone.
    resetGrid(n + 1);
    const QColor green(0, 255, 0), red(255, 0, 0);
    for (int32_t x = 1; x <= n; ++x) {
        // The interval arrays are read from element 1, so the interval's number is both its index
        // and its grid column.
        const auto u = static_cast<std::size_t>(x);
        const double d = basin::Deviation(iv, r_.section.k, x);
        // The time is cut to whole milliseconds, not rounded: 1234.9 is shown as 1234.
        const QStringList texts = {vb::intText(x), vb::intText(static_cast<long long>(std::trunc(iv.ms[u]))),
                                   vb::format(iv.speed[u], QStringLiteral("Standard")),
                                   vb::format(d, QStringLiteral("0.0"))};
        // The limit itself no longer counts as steady: with a tolerance of 3 a deviation of -2.9
        // is green and 3.0 is red. The unrounded value is compared, so 2.96 is displayed as 3.0
        // but still green.
        const QColor& colour = std::abs(d) < f_.BaseR ? green : red;
        for (int r = 0; r < 4; ++r) {
            auto* item = new QTableWidgetItem(texts[r]);
            item->setBackground(colour);
            MSFlexGrid1->setItem(r, x, item);
        }
    }
    // The columns were fitted in resetGrid while still empty; now they are widened to the texts
    // just written.
    fitColumns();
}
