/*
 * Runs a modal-style settings window on a working copy of the recording settings and, on
 * acceptance, commits that copy to the shared program state. The constructor builds the widgets,
 * then load() captures the state into s_ and fills the widgets from it. From there the handlers
 * write each user choice back into s_ and refresh the dependent read-outs. Apply() checks a second
 * copy, asks about unsaved data and hands the accepted copy to CommitRecording(), which replaces
 * the record in memory. The flag filled_ mutes handlers while the widgets are being filled, and a
 * running measurement disables editing and refuses Apply().
 */
#include "setup/frmSetupRec.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

#include "mainwin/RecordChannels.h"
#include "model/ConfigStore.h"
#include "model/LiveChecks.h"
#include "model/NextSetup.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "model/modStart.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "setup/ModuleAccess.h"
#include "setup/SelectOnFocus.h"
#include "signal/SignalGeometry.h"
#include "signal/frmViewSignal.h"
#include "text/Numbers.h"
#include "ui/FileDialog.h"
#include "ui/MessageBox.h"

using setup::Hms;

namespace setup {

// The order matters: the old record is closed under its own settings, then the copy enters g, then
// the derived values are computed from g, and the save and the redraw come last. Apply() passes a
// local copy, so s stays valid even if the window is destroyed by a box shown in here.
void CommitRecording(modMain::AppContext& ctx, const RecStage& s)
{
    modMain::GlobalState& g = ctx.g;
    // The record in memory goes whole before the new settings come in: none of its blocks, times,
    // speed or file is shown, read or written under them.
    modMain::CloseRecord(g);
    g.DataSignal.zeroFill();
    ctx.host.RecordClosed();
    // From here on g holds the new settings. Everything below reads its rates and sample count
    // from g, so nothing that depends on them may move above this call.
    CommitRec(s, g);
    // No file is the data in memory any more: the dialogs start in the folder of the file last
    // opened or saved, and Save proposes no file of the closed record to be written over.
    if (const QFileInfo last(g.InitDirOpen); last.isFile()) g.InitDirOpen = last.absolutePath();
    modMain::ControlFreqDesc(g);
    g.FreqDesc = g.FreqDescR;
    // Revolutions per minute become revolutions per second: a nominal speed of 3000 gives a first
    // harmonic of 50 Hz.
    g.FreqHarmonic1 = g.FreqNominal / 60.0;
    // Length of the whole record in seconds: 32768 samples at 10000 per second last 3.2768 s.
    // FreqDescR must already be the rate of the new settings.
    g.DurationRecord = static_cast<double>(g.DataN) / g.FreqDescR;
    // An open signal window shows the new record whole.
    if (auto* signal = dynamic_cast<signalview::frmViewSignal*>(ctx.views.get(modMain::ViewKind::Signal))) {
        // The position goes back to the start before the slider is configured again, because an
        // offset into the old record means nothing in the new one.
        signal->setSliderH(0);
        signal->ConfigSliderH();
    }
    // The stored position is reset whether or not a signal window is open, so the old offset does
    // not stay behind in the configuration.
    ctx.store.writeText(settingskeys::Config, QStringLiteral("SliderH"), QStringLiteral("0"));
    g.DataValidN = 0;
    // The visible window is 1-based and inclusive: with DataN = 1024 it runs from 1 to 1024. It
    // spans the whole store although DataValidN has just been set to 0.
    g.WindowBegin = 1;
    g.WindowEnd = g.DataN;
    modMain::AccountStepDesc(g, g.DataN);
    modMain::CopySignalFloat(g);
    // The channel set may be another (the set-up held for the next measurement came in).
    mainwin::FollowRecordChannels(ctx);
    // Saved after the rates, the duration and the window have been derived, so the configuration
    // is written from a state that is already consistent.
    modMain::SaveConfigReg(g, ctx.store);
    ctx.host.SetStatusPanel(QStringLiteral("FreqRotor"), signalview::UpdateRotationText(g), g.FreqRotorText);
    // The record in memory is the empty one of the new settings: no record, and nothing in it to
    // be lost. The menus and every view then follow the empty store.
    ctx.events.notifySamplesReplaced();
    ctx.events.markStoreEmpty();
    g.DataSave = false;
    ctx.host.RefreshToolbarMainMenu();
    // The redraw closes the sequence: by now the samples are cleared, the window and rates are new
    // and the store is marked empty, so no view is redrawn from a half-changed state.
    modMain::RefreshAll(ctx, 1);
}

}  // namespace setup

namespace {

const QString kTitle = QStringLiteral("Настройка измерений");

// The tab numbers in these two names count from 0, while the widget suffixes do not follow them:
// this text goes into txtInformation3 on the cyclic tab, and kTab2Text goes into txtInformation1
// on the tab of whole revolutions.
const QString kTab1Text = QStringLiteral(
    "При \"циклическом\" сборе, данные будут собираться непрерывно по заданному временному циклу, до тех пор, "
    "пока не будет остановлен сбор данных. При этом будут отображаться только последние данные, старые будут "
    "переписаны новыми по циклу, т. е. со сдвигом и замещением старых данных новыми.  Данные не сохраняются в "
    "файл автоматически, поэтому после остановки при необходимости сохраните данные.");

// One entry per paragraph; load() joins them with line breaks into a single text.
const QStringList kTab2Text = {
    QStringLiteral("При \"привязанном\" сборе, данные будут собираться непрерывно по заданному циклу, до тех пор, "
                   "пока не будет остановлен сбор данных. При этом будут отображаться только последние данные, "
                   "старые будут переписаны новыми по циклу, т. е. со сдвигом и замещением старых данных новыми.  "
                   "Данные не сохраняются в файл автоматически, поэтому после остановки при необходимости сохраните "
                   "данные."),
    QStringLiteral("При вводе количества полюсов ротора и частоты сети, производится автоматический расчет номинальной "
                   "частоты вращения агрегата (об/мин), продолжительности одного оборота (сек) и частоты первой "
                   "(оборотной) гармоники (Гц)."),
    QStringLiteral("При вводе количества оборотов цикла записи, тем самым указывается продолжительность цикла записи и "
                   "расчитывается для информации шаг дискретизации."),
    QStringLiteral("При вводе количества отсчетов цикла записи, тем самым указывается частота дискретизаци цикла "
                   "записи. Чем выше частота дискретизации, тем точнее измерение, но медленее дальнейшая обработка "
                   "данных. Имейте ввиду, что частота дискретизации не должа превышать допустимую частоту "
                   "дискретизации АЦП (для старых измерительных блоков максимальная частота составляет 100 кГц, для "
                   "новых - 200 кГц)."),
    QStringLiteral("При указании времени обновления, указывается с какой продолжительностью во времени обновляются "
                   "графические и текстовые данных. При малых значениях времени, увеличивается нагрузка на обработку "
                   "данных."),
};

// Shown for choices above 32768, that is from 65536 up. It is advice and does not undo the choice.
const QString kHighSamplesWarning = QStringLiteral(
    "Выбрано высокое значение - количества отсчетов цикла записи.\n"
    "Выбранная величина предназначена для мощных компьютеров,\n"
    "требует больших системных ресурсов и длительности обработки данных.\n"
    "Оптимальное рекомендуемое значение - 32768 отсчетов.");

// Fills the list so that an entry's index equals its number: last = 59 gives 60 entries, "00" to
// "59". choose() relies on this when it uses a value directly as an index.
QComboBox* numberList(QWidget* parent, const QString& name, int last, const QString& tip = QString())
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    for (int i = 0; i <= last; ++i) box->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
    box->setToolTip(tip);
    return box;
}

// Refills a two-digit list 00..last, keeping its signals quiet.
void refill(QComboBox* box, int last)
{
    const QSignalBlocker quiet(box);
    // Clearing loses the current choice, and the first entry added afterwards becomes current, so
    // the list ends at "00". A caller that wants to keep the old choice must read it before the
    // refill and set it again afterwards.
    box->clear();
    for (int i = 0; i <= last; ++i) box->addItem(QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')));
}

// A list without a selection counts as 0. The text is read as decimal, so the leading zero is
// harmless: "08" gives 8.
int listNumber(const QComboBox* box)
{
    return box->currentIndex() < 0 ? 0 : box->currentText().toInt();
}

// A value the list does not contain clears the selection instead of picking a neighbour. For
// example 30 in the hours list 00..24 shows a blank box, which listNumber() then reads as 0.
void choose(QComboBox* box, int value)
{
    box->setCurrentIndex(value >= 0 && value < box->count() ? value : -1);
}

QLabel* readOut(QWidget* parent, const QString& name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    // The minimum width keeps the sunken frame visible and readable while the label is still
    // empty.
    label->setMinimumWidth(110);
    return label;
}

QPlainTextEdit* information(QWidget* parent, const QString& name)
{
    auto* text = new QPlainTextEdit(parent);
    text->setObjectName(name);
    text->setReadOnly(true);
    // A scroll bar that is permanently present keeps the wrapping width the same whatever the
    // length of the text.
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return text;
}

// The slider value is a position in the table of rates, not a rate; RateOfPosition() and
// PositionOfRate() convert between the two. The full range is set here, and load() raises the
// lower end later.
QSlider* rateSlider(QWidget* parent, const QString& name)
{
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setObjectName(name);
    slider->setRange(0, setup::RatePositionCount - 1);
    slider->setSingleStep(1);
    slider->setPageStep(1);
    // Position 0, the highest rate, at the top; Up, Page Up and the wheel move the handle up.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    return slider;
}

// Three lists "hours : minutes : seconds".
QWidget* durationRow(QWidget* parent, QComboBox* h, QComboBox* m, QComboBox* s)
{
    // Adding the lists to this row's layout moves them under the row widget, whatever parent they
    // were created with, so the row owns them from then on.
    auto* row = new QWidget(parent);
    auto* l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(h);
    l->addWidget(new QLabel(QStringLiteral(":"), row));
    l->addWidget(m);
    l->addWidget(new QLabel(QStringLiteral(":"), row));
    l->addWidget(s);
    l->addStretch();
    return row;
}

// The common part of the two rate tabs: the rate slider with its read-outs, the buffer, the
// "Путь" frame (filled by the caller), the duration lists and the information text.
struct RateTab {
    // The widgets are owned through Qt's parent chain starting at the page. The struct merely
    // carries plain pointers out of rateTab() and can be copied and dropped freely.
    QWidget* page;
    QSlider* slider;
    QLabel* adc;
    QLabel* channel;
    QLabel* buffer;
    QGroupBox* path;
    std::tuple<QComboBox*, QComboBox*, QComboBox*> duration;
    QPlainTextEdit* info;
};

// Builds one rate tab; the suffixes keep object names distinct between the two. "Cycle" and "3"
// give sldFreqCycle, lblFreqADC3 and cmbRecTimeHourCycle, while the continuous tab passes an empty
// list suffix and gets plain cmbRecTimeHour. No values are set and no signals are connected here:
// buildTabs() connects them and load() fills them.
RateTab rateTab(QWidget* parent, const QString& sliderSuffix, const QString& digit, const QString& durationTitle,
                const QString& listSuffix)
{
    RateTab t{};
    t.page = new QWidget(parent);
    auto* rate = new QGroupBox(QStringLiteral("Частота АЦП"), t.page);
    t.slider = rateSlider(rate, QStringLiteral("sldFreq") + sliderSuffix);
    t.adc = readOut(rate, QStringLiteral("lblFreqADC") + digit);
    t.channel = readOut(rate, QStringLiteral("lblFreqChannel") + digit);
    auto* values = new QFormLayout;
    values->addRow(QStringLiteral("Частота АЦП"), t.adc);
    values->addRow(QStringLiteral("Частота канала"), t.channel);
    auto* rl = new QHBoxLayout(rate);
    rl->addWidget(t.slider);
    rl->addLayout(values);

    auto* buffer = new QGroupBox(QStringLiteral("Буфер"), t.page);
    t.buffer = readOut(buffer, QStringLiteral("lblBuf") + digit);
    (new QVBoxLayout(buffer))->addWidget(t.buffer);

    t.path = new QGroupBox(QStringLiteral("Путь"), t.page);

    auto* duration = new QGroupBox(durationTitle, t.page);
    // Hours run to 24 inclusive, so this list has 25 entries. On the cyclic tab rateHandlerCycle()
    // later replaces the contents of all three lists with what the buffer allows at the chosen
    // rate.
    auto* h = numberList(duration, QStringLiteral("cmbRecTimeHour") + listSuffix, 24, QStringLiteral("часы"));
    auto* m = numberList(duration, QStringLiteral("cmbRecTimeMin") + listSuffix, 59, QStringLiteral("минуты"));
    auto* sec = numberList(duration, QStringLiteral("cmbRecTimeSec") + listSuffix, 59, QStringLiteral("секунды"));
    (new QVBoxLayout(duration))->addWidget(durationRow(duration, h, m, sec));
    t.duration = {h, m, sec};

    t.info = information(t.page, QStringLiteral("txtInformation") + digit);
    auto* top = new QHBoxLayout;
    top->addWidget(rate);
    auto* right = new QVBoxLayout;
    right->addWidget(buffer);
    right->addWidget(t.path);
    right->addWidget(duration);
    top->addLayout(right);
    auto* l = new QVBoxLayout(t.page);
    l->addLayout(top);
    l->addWidget(new QLabel(QStringLiteral("Информация"), t.page));
    l->addWidget(t.info);
    return t;
}

}  // namespace

// The context is kept by reference and must outlive the dialog. Widgets, buttons and connections
// are made before load(), which needs them all, and the size is fixed after load() because the
// size hint depends on the texts it puts in.
frmSetupRec::frmSetupRec(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), open_(ctx.g, &modMain::WindowOpenFlags::SetupRecOpen)
{
    setObjectName(QStringLiteral("frmSetupRec"));
    setWindowTitle(kTitle);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    buildTabs();

    cmdApply = new QPushButton(QStringLiteral("Применить"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdOK = new QPushButton(QStringLiteral("ОК"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("Отмена"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // Push buttons in a dialog are auto-default unless told otherwise, so Enter would press
    // whichever of these has the focus. With both switched off, Enter goes to OK.
    cmdApply->setAutoDefault(false);
    cmdCancel->setAutoDefault(false);
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab);
    layout->addLayout(buttons);

    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { modMain::ApplyThenClose(this, [this] { return Apply(); }); });
    // Cancel, Escape and the close box alike: the copy is dropped, nothing was committed.
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    // A measurement may start or stop while the dialog is open, so the controls follow the run
    // state. Naming this as the receiver ends the connection together with the dialog.
    connect(&ctx_.run, &modMain::RunState::changed, this, [this] { followMeasuring(); });

    load();

    const double dpi = modMain::logicalDpi(this);
    // The base size is in twips, 1440 to the inch: at 96 dpi 8910 by 9150 becomes 594 by 610
    // pixels. Each dimension grows to the size hint where the contents need more, since a fixed
    // window cannot be enlarged by the user.
    setFixedSize(QSize(modMain::twipsToPixels(8910, dpi), modMain::twipsToPixels(9150, dpi)).expandedTo(sizeHint()));
    modMain::CentreOnScreen(this);
}

// Creates the three pages with their choices but without the current settings. The handlers are
// connected at the very end, so filling the lists and adding the tabs triggers none of them.
void frmSetupRec::buildTabs()
{
    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));

    // Tab 0: continuous recording into a data file.
    const RateTab solidTab = rateTab(SSTab, QStringLiteral("Solid"), QStringLiteral("2"),
                                     QStringLiteral("Продолжительность сбора"), QString());
    auto* solid = solidTab.page;
    sldFreqSolid = solidTab.slider;
    lblFreqADC2 = solidTab.adc;
    lblFreqChannel2 = solidTab.channel;
    lblBuf2 = solidTab.buffer;
    txtInformation2 = solidTab.info;
    // The order is hours, minutes, seconds, as rateTab() stored them; all three have the same
    // type, so a swap would compile unnoticed.
    std::tie(cmbRecTimeHour, cmbRecTimeMin, cmbRecTimeSec) = solidTab.duration;
    {
        QGroupBox* path = solidTab.path;
        DirSolid = new QLineEdit(path);
        DirSolid->setObjectName(QStringLiteral("DirSolid"));
        cmdDirSolid = new QToolButton(path);
        cmdDirSolid->setObjectName(QStringLiteral("cmdDirSolid"));
        cmdDirSolid->setText(QStringLiteral("..."));
        txtSolidFileName = new QLineEdit(path);
        txtSolidFileName->setObjectName(QStringLiteral("txtSolidFileName"));
        setup::SelectAllOnFocus(txtSolidFileName);
        auto* folderRow = new QHBoxLayout;
        folderRow->addWidget(DirSolid);
        folderRow->addWidget(cmdDirSolid);
        auto* pl = new QVBoxLayout(path);
        pl->addLayout(folderRow);
        pl->addWidget(new QLabel(QStringLiteral("Имя файла данных"), path));
        pl->addWidget(txtSolidFileName);
    }

    // Tab 1: a cycle of fixed duration in memory.
    const RateTab cycleTab = rateTab(SSTab, QStringLiteral("Cycle"), QStringLiteral("3"),
                                     QStringLiteral("Продолжительность цикла"), QStringLiteral("Cycle"));
    auto* cycle = cycleTab.page;
    sldFreqCycle = cycleTab.slider;
    lblFreqADC3 = cycleTab.adc;
    lblFreqChannel3 = cycleTab.channel;
    lblBuf3 = cycleTab.buffer;
    txtInformation3 = cycleTab.info;
    std::tie(cmbRecTimeHourCycle, cmbRecTimeMinCycle, cmbRecTimeSecCycle) = cycleTab.duration;
    {
        auto* note = new QLabel(QStringLiteral("При циклическом сборе, данные автоматически не записываются в файл, "
                                               "поэтому после остановки записи, сохраните данные в нужном файле."),
                                cycleTab.path);
        note->setWordWrap(true);
        (new QVBoxLayout(cycleTab.path))->addWidget(note);
    }

    // Tab 2: a cycle of whole revolutions in memory.
    auto* bound = new QWidget(SSTab);
    {
        // The three boxes are, by index, the rotor poles, the mains frequency and the number of
        // turns in a cycle. boundInput() and load() use the same order.
        for (int i = 0; i < 3; ++i) {
            auto* box = new QComboBox(bound);
            box->setObjectName(QStringLiteral("cmbData(%1)").arg(i));
            box->setEditable(true);
            // The entries are suggestions and another number may be typed. NoInsert keeps a typed
            // number from being added to the list when Enter is pressed.
            box->setInsertPolicy(QComboBox::NoInsert);
            modMain::InstallNumberValidator(box->lineEdit());
            setup::SelectAllOnFocus(box->lineEdit());
            cmbData[static_cast<std::size_t>(i)] = box;
        }
        for (const char* p : {"2", "4", "8", "12", "14", "28", "32", "44", "48", "72", "88", "96", "104", "120"})
            cmbData[0]->addItem(QString::fromLatin1(p));
        cmbData[1]->addItems({QStringLiteral("50"), QStringLiteral("60")});
        // Powers of two from 2 to 524288 turns.
        for (int k = 1; k <= 19; ++k) cmbData[2]->addItem(QString::number(1 << k));
        cmbSignalDataN = new QComboBox(bound);
        cmbSignalDataN->setObjectName(QStringLiteral("cmbSignalDataN"));
        // Powers of two from 512 to 1048576 samples. This box is not editable, so a count outside
        // the list cannot be shown in it.
        for (int k = 9; k <= 20; ++k) cmbSignalDataN->addItem(QString::number(1 << k));
        cmbTimeRefresh = new QComboBox(bound);
        cmbTimeRefresh->setObjectName(QStringLiteral("cmbTimeRefresh"));
        // load() finds the current entry by its text and cmbTimeRefreshClick() parses that text
        // back, so each entry must be spelt the way vb::format writes the value, with two
        // decimals.
        cmbTimeRefresh->addItems({QStringLiteral("0,05"), QStringLiteral("0,10"), QStringLiteral("0,25"),
                                  QStringLiteral("0,50"), QStringLiteral("1,00"), QStringLiteral("2,50"),
                                  QStringLiteral("5,00"), QStringLiteral("10,00")});
        lblFR = readOut(bound, QStringLiteral("lblFR"));
        lblOneRotor = readOut(bound, QStringLiteral("lblOneRotor"));
        lblFG = readOut(bound, QStringLiteral("lblFG"));
        lblTimeRec = readOut(bound, QStringLiteral("lblTimeRec"));
        lblStepDesc = readOut(bound, QStringLiteral("lblStepDesc"));
        lblFreqDesc = readOut(bound, QStringLiteral("lblFreqDesc"));
        lblFreqDescADC = readOut(bound, QStringLiteral("lblFreqDescADC"));
        // A label does not paint its own background by default; without this the red set by
        // AccountData() for a rate out of range would not be seen.
        lblFreqDescADC->setAutoFillBackground(true);
        lblBuffer = readOut(bound, QStringLiteral("lblBuffer"));
        txtInformation1 = information(bound, QStringLiteral("txtInformation1"));

        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Количество полюсов ротора"), cmbData[0]);
        form->addRow(QStringLiteral("Частота сети, Гц"), cmbData[1]);
        form->addRow(QStringLiteral("Частота вращения ротора, об/мин"), lblFR);
        form->addRow(QStringLiteral("Продолжительность одного оборота, сек."), lblOneRotor);
        form->addRow(QStringLiteral("Частота первой гармоники (оборотной), Гц"), lblFG);
        form->addRow(QStringLiteral("Количество оборотов цикла записи"), cmbData[2]);
        form->addRow(QStringLiteral("Продолжительность цикла записи"), lblTimeRec);
        form->addRow(QStringLiteral("Шаг дискретизации, Гц"), lblStepDesc);
        form->addRow(QStringLiteral("Количество отсчетов цикла записи"), cmbSignalDataN);
        form->addRow(QStringLiteral("Частота дискретизации канала, Гц"), lblFreqDesc);
        form->addRow(QStringLiteral("Частота работы АЦП, Гц"), lblFreqDescADC);
        form->addRow(QStringLiteral("Время обновления данных, сек"), cmbTimeRefresh);
        form->addRow(QStringLiteral("Длина буфера"), lblBuffer);
        auto* l = new QVBoxLayout(bound);
        l->addLayout(form);
        l->addWidget(new QLabel(QStringLiteral("Информация"), bound));
        l->addWidget(txtInformation1);
    }

    // The order of these three calls defines the mode numbers: tabClick() stores the tab index as
    // ModeRec, and the handlers compare it with 0 for continuous and 1 for cyclic recording.
    SSTab->addTab(solid, QStringLiteral(" Непрерывный сбор"));
    SSTab->addTab(cycle, QStringLiteral(" Циклический сбор"));
    SSTab->addTab(bound, QStringLiteral(" Привязанный сбор"));

    // Connected after the tabs are in, because adding the first tab makes it current and emits
    // currentChanged, which would run tabClick() before load() has filled the copy.
    connect(SSTab, &QTabWidget::currentChanged, this, &frmSetupRec::tabClick);
    connect(sldFreqSolid, &QSlider::valueChanged, this, &frmSetupRec::rateHandlerSolid);
    connect(sldFreqCycle, &QSlider::valueChanged, this, &frmSetupRec::rateHandlerCycle);
    connect(cmdDirSolid, &QToolButton::clicked, this, &frmSetupRec::chooseFolder);
    connect(DirSolid, &QLineEdit::editingFinished, this, &frmSetupRec::folderChanged);
    // activated is emitted for a choice by the user and not when code sets the index. Code that
    // changes these lists therefore has to call the calculation itself, as rateHandlerCycle()
    // does.
    for (QComboBox* b : {cmbRecTimeHour, cmbRecTimeMin, cmbRecTimeSec})
        connect(b, &QComboBox::activated, this, [this] { OutInfoRecord2(); });
    for (QComboBox* b : {cmbRecTimeHourCycle, cmbRecTimeMinCycle, cmbRecTimeSecCycle})
        connect(b, &QComboBox::activated, this, [this] {
            if (filled_) AccountBufferMin();
        });
    // editTextChanged, unlike activated, also fires when code sets the text, so the filled_ test
    // is what keeps load() from starting calculations half-way.
    for (QComboBox* b : cmbData)
        connect(b, &QComboBox::editTextChanged, this, [this] {
            if (filled_) AccountData();
        });
    connect(cmbSignalDataN, &QComboBox::activated, this, &frmSetupRec::cmbSignalDataNClick);
    connect(cmbTimeRefresh, &QComboBox::activated, this, &frmSetupRec::cmbTimeRefreshClick);
}

// Fills the dialog in a fixed order: copy, widgets with the handlers muted, the selected tab's
// handler, then the full calculation. The revision query comes after that, because it can change
// the highest rate and so needs a second calculation.
void frmSetupRec::load()
{
    modMain::GlobalState& g = ctx_.g;
    s_ = setup::CaptureRec(g);
    filled_ = false;

    // Both sliders are placed quietly; the selected tab's rate handler runs once at step 10.
    const int lower = setup::SliderLowerEnd(s_.FreqMaxADC, s_.FreqADC);
    const int position = setup::PositionOfRate(s_.FreqADC);
    for (QSlider* slider : {sldFreqSolid, sldFreqCycle}) {
        const QSignalBlocker quiet(slider);
        // Position 0 is the highest rate, so raising the minimum takes the fastest rates away, not
        // the slowest. Signals are blocked because valueChanged also fires for changes made by
        // code.
        slider->setMinimum(lower);
        slider->setValue(position);
    }

    // The folder of the data file: a path to an existing file gives its folder.
    QString folder = s_.InitDirOpen;
    if (!folder.endsWith(QLatin1Char('/')) && !folder.endsWith(QLatin1Char('\\')) && QFileInfo(folder).isFile())
        folder = QFileInfo(folder).absolutePath();
    // The folder goes into the box alone; s_.InitDirOpen keeps the path it was captured with. For
    // a path such as D:/data/run1.dat that names an existing file, the box shows D:/data.
    DirSolid->setText(folder);
    txtSolidFileName->setText(s_.SolidFileName.trimmed());

    choose(cmbRecTimeHour, s_.RecTime.h);
    choose(cmbRecTimeMin, s_.RecTime.m);
    choose(cmbRecTimeSec, s_.RecTime.s);
    lblBuf2->setText(vb::formatTrimmed(setup::SolidBufferFrames, QStringLiteral("### ### ###")));

    choose(cmbRecTimeHourCycle, s_.RecTimeCycle.h);
    choose(cmbRecTimeMinCycle, s_.RecTimeCycle.m);
    choose(cmbRecTimeSecCycle, s_.RecTimeCycle.s);
    txtInformation3->setPlainText(kTab1Text);
    lblBuf3->setText(vb::formatTrimmed(s_.DataN, QStringLiteral("### ### ###")));

    // These calls emit editTextChanged. As filled_ is still false, no calculation runs between
    // them; otherwise a valid result from one new value and two list defaults would overwrite the
    // copy before the remaining boxes had been filled from it.
    cmbData[0]->setEditText(vb::intText(s_.Polus));
    cmbData[1]->setEditText(vb::intText(s_.FreqSety));
    cmbData[2]->setEditText(vb::intText(s_.NumberRotorRecord));
    // The cyclic mode stores its frame count in the same DataN, and that need not be a power of
    // two. findText() then gives -1, the box stays blank and boundInput() reports 0 samples.
    cmbSignalDataN->setCurrentIndex(cmbSignalDataN->findText(vb::intText(s_.DataN)));
    cmbTimeRefresh->setCurrentIndex(cmbTimeRefresh->findText(vb::format(s_.TimeRefresh, QStringLiteral("Standard"))));
    txtInformation1->setPlainText(kTab2Text.join(QLatin1Char('\n')));

    {
        const QSignalBlocker quiet(SSTab);
        // A mode outside the tabs leaves the first tab current, and the tabClick() call below then
        // writes that tab's index into the copy.
        if (s_.ModeRec >= 0 && s_.ModeRec < SSTab->count()) SSTab->setCurrentIndex(s_.ModeRec);
    }
    // Called by hand because the signal was blocked, and because no signal would come at all when
    // the wanted tab was already current.
    tabClick(SSTab->currentIndex());

    // Must precede the AccountData() call below, which returns at once while the flag is false.
    filled_ = true;
    // The read-outs of both rate tabs show the rate in force, whichever tab is selected.
    const QString rate = setup::RateText(s_.FreqADC);
    const auto channel = setup::ChannelRate(s_.FreqADC, s_.ChannelOnN);
    for (QLabel* l : {lblFreqADC2, lblFreqADC3}) l->setText(rate);
    for (QSlider* sl : {sldFreqSolid, sldFreqCycle}) sl->setToolTip(rate);
    for (QLabel* l : {lblFreqChannel2, lblFreqChannel3}) l->setText(channel ? setup::RateText(*channel) : setup::NoValue);
    OutInfoRecord2();
    AccountData();

    // The module's revision decides its highest rate (not while the module streams).
    if (!ctx_.run.measuring()) {
        const setup::Revision r = setup::ReadRevisionADC();
        // On a failed query the captured highest rate stays in force, and the message appears only
        // if the reminder is switched on. A revision letter other than A or B also leaves that
        // rate as it was.
        if (r.status != 0) {
            if (g.ReminderDetectADC)
                platform::MsgBox(modText::TextMessage(1), platform::MbExclamation | platform::MbOkOnly,
                                 modText::TextMessage(5));
        } else if (r.letter == 'A') {
            s_.FreqMaxADC = 100000;
        } else if (r.letter == 'B') {
            s_.FreqMaxADC = 200000;
        }
        // The highest rate is an input of the calculation, so the range check and its red mark are
        // renewed. The new limit sits in the copy and reaches the program state only through
        // Apply().
        AccountData();
    }
    followMeasuring();
}

// ModeRec has to be set first, since the rate handlers return unless it names their own tab. The
// two sliders can stand at different positions; entering a rate tab takes the rate from that tab's
// slider, while the third tab leaves FreqADC alone.
void frmSetupRec::tabClick(int index)
{
    s_.ModeRec = index;
    if (index == 0) rateHandlerSolid();
    if (index == 1) rateHandlerCycle();
    updateOk();
}

void frmSetupRec::rateHandlerSolid()
{
    // A slider on a tab that is not selected must not overwrite the shared FreqADC.
    if (s_.ModeRec != 0) return;
    s_.FreqADC = setup::RateOfPosition(sldFreqSolid->value());
    const QString rate = setup::RateText(s_.FreqADC);
    sldFreqSolid->setToolTip(rate);
    lblFreqADC2->setText(rate);
    const auto channel = setup::ChannelRate(s_.FreqADC, s_.ChannelOnN);
    lblFreqChannel2->setText(channel ? setup::RateText(*channel) : setup::NoValue);
    OutInfoRecord2();
}

// Takes the rate from the slider, then fits the duration lists to it, then recalculates the
// buffer. Unlike the continuous tab it also stores the channel rate in FreqDescR, and leaves the
// old value there when no channel rate can be given.
void frmSetupRec::rateHandlerCycle()
{
    if (s_.ModeRec != 1) return;
    s_.FreqADC = setup::RateOfPosition(sldFreqCycle->value());
    const auto channel = setup::ChannelRate(s_.FreqADC, s_.ChannelOnN);
    if (channel) s_.FreqDescR = *channel;
    const QString rate = setup::RateText(s_.FreqADC);
    sldFreqCycle->setToolTip(rate);
    lblFreqADC3->setText(rate);
    lblFreqChannel3->setText(channel ? setup::RateText(*channel) : setup::NoValue);

    // The cycle lists offer no more than the buffer holds at this rate.
    const setup::CycleLimit limit = setup::CycleLimitFor(s_.FreqADC);
    // Read before the refills, which reset each list to "00"; the user's duration would otherwise
    // be lost with every move of the slider.
    const Hms chosen = cycleTime();
    refill(cmbRecTimeHourCycle, limit.last.h);
    refill(cmbRecTimeMinCycle, limit.last.m);
    refill(cmbRecTimeSecCycle, limit.last.s);
    // A duration that was possible at a slower rate may be too long now, so the old choice is
    // fitted to the new limit before it is shown again.
    const Hms now = setup::ClampCycle(chosen, limit);
    for (auto [box, v] : {std::pair{cmbRecTimeHourCycle, now.h}, {cmbRecTimeMinCycle, now.m}, {cmbRecTimeSecCycle, now.s}}) {
        const QSignalBlocker quiet(box);
        choose(box, v);
    }
    // Setting the lists by code emits no activated signal, so the frame count is brought up to
    // date here.
    AccountBufferMin();
}

Hms frmSetupRec::recordTime() const
{
    return {listNumber(cmbRecTimeHour), listNumber(cmbRecTimeMin), listNumber(cmbRecTimeSec)};
}

Hms frmSetupRec::cycleTime() const
{
    return {listNumber(cmbRecTimeHourCycle), listNumber(cmbRecTimeMinCycle), listNumber(cmbRecTimeSecCycle)};
}

// Turns the chosen cycle duration into a frame count. On failure it returns false and DataN keeps
// its previous value, though the duration in the copy has already been replaced by the one in the
// lists.
bool frmSetupRec::AccountBufferMin()
{
    s_.RecTimeCycle = cycleTime();
    // The cyclic mode's channel rate is the one its tab shows, Int(FreqADC / channels).
    const auto channel = setup::ChannelRate(s_.FreqADC, s_.ChannelOnN);
    if (!channel) {
        lblBuf3->setText(setup::NoValue);
        return false;
    }
    const setup::CycleBuffer buffer = setup::CycleBufferFor(s_.RecTimeCycle.seconds(), *channel);
    if (!buffer.error.isEmpty()) {
        platform::MsgBox(buffer.error, platform::MbCritical | platform::MbOkOnly, QStringLiteral("Ошибка"));
        return false;
    }
    s_.DataN = buffer.frames;
    lblBuf3->setText(vb::formatTrimmed(buffer.frames, QStringLiteral("### ### ###")));
    return true;
}

// Reads the numbers from the boxes as they stand, including text still being typed, and takes the
// refresh time, channel count and highest rate from the copy. AccountData() and Apply() both use
// it, so the read-outs and the final check work from the same input.
setup::BoundInput frmSetupRec::boundInput() const
{
    setup::BoundInput in;
    in.poles = modMain::NumberBoxValue(cmbData[0]->currentText());
    in.mains = modMain::NumberBoxValue(cmbData[1]->currentText());
    in.turns = modMain::NumberBoxValue(cmbData[2]->currentText());
    // No selection is passed on as 0 samples.
    in.samples = cmbSignalDataN->currentIndex() < 0 ? 0 : cmbSignalDataN->currentText().toInt();
    in.timeRefresh = s_.TimeRefresh;
    in.channelOnN = s_.ChannelOnN;
    in.freqMaxADC = s_.FreqMaxADC;
    return in;
}

// Recalculates the tab of whole revolutions after each change. The texts are shown even for
// incomplete input, but the copy changes only when the result is valid.
void frmSetupRec::AccountData()
{
    if (!filled_) return;
    const setup::BoundResult r = setup::AccountBound(boundInput());
    const setup::BoundTexts t = setup::BoundTextsOf(r);
    lblFR->setText(t.FR);
    lblOneRotor->setText(t.OneRotor);
    lblFG->setText(t.FG);
    lblStepDesc->setText(t.StepDesc);
    lblTimeRec->setText(t.TimeRec);
    lblTimeRec->setToolTip(t.TimeRecTip);
    lblFreqDesc->setText(t.FreqDesc);
    lblFreqDescADC->setText(t.FreqDescADC);
    lblBuffer->setText(t.Buffer);
    if (r.valid) {
        // Only a complete calculation enters the copy; the rotor values stay as they were otherwise.
        s_.Polus = r.Polus;
        s_.FreqSety = r.FreqSety;
        s_.FreqNominal = r.FreqNominal;
        s_.NumberRotorRecord = r.NumberRotorRecord;
        s_.DataN = r.DataN;
        s_.FreqDescR = r.FreqDescR;
        s_.BufferRefreshN = r.BufferRefreshN;
    }
    // Incomplete input does not count as out of range: while a box is empty or half typed, the
    // mark stays off and OK is not blocked on this account.
    boundOutOfRange_ = r.valid && !r.adcInRange;
    QPalette p = lblFreqDescADC->palette();
    // Without the error the label goes back to the dialog's button colour, so a red left by an
    // earlier input does not remain.
    p.setColor(QPalette::Window, boundOutOfRange_ ? QColor(Qt::red) : palette().color(QPalette::Button));
    lblFreqDescADC->setPalette(p);
    updateOk();
}

// Has a side effect besides the text: the free space found for the folder is stored in the copy.
// The folder comes from the box, the rate from the copy and the duration from the lists, so a
// change to any of them calls for a new run.
void frmSetupRec::OutInfoRecord2()
{
    const setup::DiskSpace disk = setup::DiskSpaceOf(DirSolid->text());
    s_.DiskFreeSpace = disk.free;
    txtInformation2->setPlainText(setup::InfoRecord2Text(disk, s_.FreqADC, recordTime().seconds()));
}

void frmSetupRec::cmbSignalDataNClick()
{
    if (!filled_) return;
    if (cmbSignalDataN->currentText().toInt() > 32768)
        platform::MsgBox(kHighSamplesWarning, platform::MbExclamation | platform::MbOkOnly, modText::TextMessage(5));
    AccountData();
}

void frmSetupRec::cmbTimeRefreshClick()
{
    if (!filled_) return;
    // Text that does not parse leaves the refresh time as it was.
    if (const auto v = vb::parseDouble(cmbTimeRefresh->currentText())) s_.TimeRefresh = static_cast<float>(*v);
    AccountData();
}

void frmSetupRec::chooseFolder()
{
    const QString folder =
        platform::existingFolder(this, QStringLiteral("Папка файлов данных"), DirSolid->text());
    // An empty result means no folder was chosen, so the box and the copy stay unchanged.
    if (folder.isEmpty()) return;
    DirSolid->setText(folder);
    // setText() does not emit editingFinished, so the handler is called directly; otherwise the
    // copy and the free-space text would still refer to the old folder.
    folderChanged();
}

void frmSetupRec::folderChanged()
{
    // The text is stored as typed, without a check at this point; a refusal that concerns the
    // folder comes from Apply().
    s_.InitDirOpen = DirSolid->text();
    OutInfoRecord2();
}

void frmSetupRec::updateOk()
{
    // The rate of the revolutions tab does not matter for continuous recording: an out-of-range
    // result leaves OK enabled on tab 0 and disables it on the others. Because both conditions
    // vary independently, this runs after a tab change, a calculation and a change of the run
    // state.
    cmdOK->setEnabled(!ctx_.run.measuring() && !(boundOutOfRange_ && s_.ModeRec != 0));
}

void frmSetupRec::followMeasuring()
{
    const bool idle = !ctx_.run.measuring();
    // The tab bar is disabled rather than the whole tab widget, so the information texts can still
    // be scrolled during a measurement. Cancel is not in the list, which keeps the dialog
    // closable, and OK is left to updateOk() because it has a further condition.
    for (QWidget* w : std::initializer_list<QWidget*>{
             SSTab->tabBar(), sldFreqSolid, sldFreqCycle, DirSolid, cmdDirSolid, txtSolidFileName, cmbRecTimeHour,
             cmbRecTimeMin, cmbRecTimeSec, cmbRecTimeHourCycle, cmbRecTimeMinCycle, cmbRecTimeSecCycle, cmbData[0],
             cmbData[1], cmbData[2], cmbSignalDataN, cmbTimeRefresh, cmdApply})
        w->setEnabled(idle);
    updateOk();
}

// Works in three stages: check a candidate copy, ask about unsaved data, commit. Until the last
// question is answered neither s_ nor the program state has been touched, so each early return
// leaves the settings as they were.
bool frmSetupRec::Apply()
{
    // A box's event loop may run another window's unloading of this one (a file handed over,
    // the program's end): after every box, a window that is gone is not touched again.
    const QPointer<frmSetupRec> self(this);
    // Checked here as well as through the disabled buttons, because this method is public and can
    // be called without them.
    if (ctx_.run.measuring()) return false;
    modMain::GlobalState& g = ctx_.g;
    setup::RecApplyInput in;
    in.mode = SSTab->currentIndex();
    in.folder = DirSolid->text();
    in.fileName = txtSolidFileName->text();
    in.record = recordTime();
    in.cycle = cycleTime();
    in.channelOnN = s_.ChannelOnN;
    // Calculated afresh from the boxes instead of taken from the copy, since the copy keeps its
    // last valid values when the present input is incomplete.
    in.bound = setup::AccountBound(boundInput());
    // The candidate is a separate copy: a refusal simply drops it, and s_ continues to match what
    // the user is editing.
    setup::RecStage c = s_;
    if (const auto refusal = setup::PrepareRecApply(c, in)) {
        platform::MsgBox(refusal->text, platform::MbCritical | platform::MbOkOnly, QStringLiteral("Ошибка"));
        if (!self) return false;
        // The focus moves only when the refusal concerns the file name or the folder; for other
        // reasons it stays where it was.
        if (refusal->focus == setup::RecField::Name) txtSolidFileName->setFocus();
        if (refusal->focus == setup::RecField::Folder) DirSolid->setFocus();
        return false;
    }
    // Apply clears the samples in memory: unsaved data are not lost without asking (the empty
    // record of the start or of an earlier Apply holds none).
    if (modMain::UnsavedData(g, ctx_.events) &&
        platform::MsgBox(modText::TextMessage(6), platform::MbExclamation | platform::MbYesNo,
                         modText::TextMessage(5)) == platform::MrNo)
        return false;
    // Unloaded while the question was up: nothing is applied.
    if (!self) return false;
    // A record that lives in its file is closed by the commit: the user is told so once.
    const bool fileClosed = modMain::RecordIsItsFile(g, ctx_.events);

    // Override cursors form an application-wide stack, so this needs exactly one restore. A return
    // added between here and restoreOverrideCursor() would leave the wait cursor on for the whole
    // program.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Stored before the commit, while the window is known to exist; afterwards self has to be
    // tested first.
    s_ = c;
    // The store is emptied: the set-up held for the next measurement while the record was open
    // is the set-up now, and the copy (taken from it) goes on top.
    modMain::TakeHeldSetup(g);
    // The commit's warnings are boxes too; it works on the accepted copy, not on the window.
    setup::CommitRecording(ctx_, c);
    if (self) {
        // The window shows the values that were accepted, taken from the copy and not from what
        // was typed.
        txtSolidFileName->setText(s_.SolidFileName);
        lblBuf3->setText(vb::formatTrimmed(s_.DataN, QStringLiteral("### ### ###")));
    }
    QApplication::restoreOverrideCursor();
    // fileClosed was determined before the commit, because by now the record is closed and the
    // question could no longer be answered. The message uses no member of the window, so it can be
    // shown even if the window has gone.
    if (fileClosed) platform::MsgBox(setup::RecordClosedText, platform::MbInformation | platform::MbOkOnly, kTitle);
    return true;
}
