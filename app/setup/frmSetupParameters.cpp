/*
 * Builds the options dialog and carries values between its widgets and the program state. The
 * constructor reads one OptionsEntry, creates the check boxes, lets the four page builders place
 * them and register the number boxes and swatches, and fills in the box texts last. Edits stay in
 * the widgets and in colors_ until Apply collects them with entry(), passes them through
 * CheckOptions and commits them. Changes of the run state arrive at followMeasuring, which locks
 * the controls that must stay untouched during a measurement.
 */
#include "setup/frmSetupParameters.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "Names.h"
#include "services/DialogControls.h"
#include "model/ConfigStore.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/RunState.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "model/modStart.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"
#include "setup/SelectOnFocus.h"
#include "ui/InputDialogs.h"
#include "ui/MessageBox.h"

namespace {

namespace sk = settingskeys;
using setup::OptionBox;

const QString kParametersTab = QStringLiteral("ParametersTab");

// A number box's row: caption, box and unit.
QHBoxLayout* boxRow(const QString& caption, QLineEdit* box, const QString& unit)
{
    // The row and its labels start without a parent; they get one when the caller adds the row to
    // a page's layout, so a row must not be left unadded. An empty unit adds no label, which
    // leaves the box flush with the right edge.
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(caption));
    row->addStretch();
    row->addWidget(box);
    if (!unit.isEmpty()) row->addWidget(new QLabel(unit));
    return row;
}

}  // namespace

frmSetupParameters::frmSetupParameters(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), open_(ctx.g, &modMain::WindowOpenFlags::SetupParametersOpen)
{
    setObjectName(names::frmSetupParameters);
    setWindowTitle(QStringLiteral("Параметры"));
    setWindowFlags(modMain::DialogFrameFlags() | Qt::MSWindowsFixedSizeDialogHint);

    const setup::OptionsEntry start = setup::OptionsEntryOf(ctx_.g);
    // The boxes have to exist before the page builders run, since those pick them out of checks by
    // position.
    for (const setup::OptionCheck& c : setup::OptionChecks()) {
        auto* box = new QCheckBox(QString::fromUtf8(c.caption), this);
        box->setObjectName(QLatin1String(c.control));
        checks.push_back(box);
    }
    for (std::size_t i = 0; i < checks.size(); ++i) checks[i]->setChecked(start.checks[i]);
    // Has to precede buildColors, whose showSwatch calls read colors_.
    colors_ = start.colors;

    SSTab = new QTabWidget(this);
    SSTab->setObjectName(QStringLiteral("SSTab"));
    SSTab->addTab(buildGeneral(), setup::OptionTabCaptions()[0]);
    SSTab->addTab(buildProcessing(), setup::OptionTabCaptions()[1]);
    SSTab->addTab(buildReminders(), setup::OptionTabCaptions()[2]);
    SSTab->addTab(buildColors(), setup::OptionTabCaptions()[3]);
    // Waits until all pages are built, because boxes_ is filled by the numberBox calls in them. An
    // OptionBox value that no page creates would leave a null pointer to be dereferenced here.
    for (int i = 0; i < setup::OptionBoxCount; ++i) boxes_[static_cast<std::size_t>(i)]->setText(start.boxes[static_cast<std::size_t>(i)]);

    cmdReset = services::CommandButton(this, "cmdReset", QStringLiteral("Сброс"));
    cmdApply = services::CommandButton(this, "cmdApply", QStringLiteral("Применить"));
    cmdOK = services::CommandButton(this, "cmdOK", QStringLiteral("ОК"));
    cmdCancel = services::CommandButton(this, "cmdCancel", QStringLiteral("Отмена"));
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReset);
    buttons->addStretch();
    for (QPushButton* b : {cmdApply, cmdOK, cmdCancel}) buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(SSTab);
    layout->addLayout(buttons);

    // The tab shown last; a stored index that names no tab shows the first.
    int tab = ctx_.store.readInt32(sk::Config, kParametersTab, 0);
    if (tab < 0 || tab >= setup::OptionTabCount) tab = 0;
    SSTab->setCurrentIndex(tab);
    // Connected after the stored tab is restored, so opening the dialog does not write the index
    // back. Later switches are stored at once, whether or not the options are applied.
    connect(SSTab, &QTabWidget::currentChanged, this,
            [this](int index) { ctx_.store.writeInt(sk::Config, kParametersTab, index); });

    connect(cmdReset, &QPushButton::clicked, this, [this] { Reset(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { modMain::ApplyThenClose(this, [this] { return Apply(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);
    connect(&ctx_.run, &modMain::RunState::changed, this, [this] { followMeasuring(); });
    // The signal reports changes only, so a measurement already running when the dialog opens has
    // to be picked up by a direct call.
    followMeasuring();

    adjustSize();
    setFixedSize(sizeHint());
    modMain::CentreOnScreen(this);
}

// Creates the edit box for b and registers it in boxes_, where box() and entry() find it. Call it
// once per value: a second call would replace the pointer, and the first box would stay visible
// but no longer be read. The text stays empty until the constructor fills it.
QLineEdit* frmSetupParameters::numberBox(OptionBox b, const char* name)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(QLatin1String(name));
    box->setAlignment(Qt::AlignRight);
    box->setMaximumWidth(90);
    modMain::InstallNumberValidator(box);
    setup::SelectAllOnFocus(box);
    boxes_[static_cast<std::size_t>(b)] = box;
    return box;
}

QWidget* frmSetupParameters::buildGeneral()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // The pages divide checks by fixed positions: 0 to 4 here, 5 to 10 on the processing page and
    // the rest on the reminders page. Inserting an entry in the middle of OptionChecks therefore
    // moves the later boxes along, possibly onto another page.
    for (int i = 0; i < 5; ++i) v->addWidget(checks[static_cast<std::size_t>(i)]);
    QLineEdit* begin = numberBox(OptionBox::ClearanceBegin, "txtClearanceBegin");
    QLineEdit* end = numberBox(OptionBox::ClearanceEnd, "txtClearanceEnd");
    for (QLineEdit* gap : {begin, end}) gap->setToolTip(QStringLiteral("Величина минимального зазора, мкм"));
    v->addLayout(boxRow(QStringLiteral("Начальный зазор (при настройке каналов биения вала)"), begin,
                        QStringLiteral("мкм")));
    v->addLayout(boxRow(QStringLiteral("Конечный зазор (при настройке каналов биения вала)"), end, QStringLiteral("мкм")));
    v->addLayout(boxRow(QStringLiteral("Время сканирования каналов, мс"),
                        numberBox(OptionBox::ScanTime, "txtScanTime"), QString()));
    v->addStretch();
    return page;
}

QWidget* frmSetupParameters::buildProcessing()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    for (int i = 5; i < 8; ++i) v->addWidget(checks[static_cast<std::size_t>(i)]);
    v->addLayout(boxRow(QStringLiteral("Частота дескритизации, Гц"), numberBox(OptionBox::FreqDesc, "txtFreqDesc"),
                        QString()));
    v->addLayout(boxRow(QStringLiteral("Количество полюсов ротора генератора"),
                        numberBox(OptionBox::Polus, "txtPolus"), QString()));
    // Positions 8 to 10 go below the two number boxes, 5 to 7 above them.
    for (int i = 8; i < 11; ++i) v->addWidget(checks[static_cast<std::size_t>(i)]);
    v->addStretch();
    return page;
}

QWidget* frmSetupParameters::buildReminders()
{
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    // Runs to the end of the list, so an entry appended to OptionChecks appears on this page
    // without a change here.
    for (std::size_t i = 11; i < checks.size(); ++i) v->addWidget(checks[i]);
    auto* frame = new QGroupBox(QStringLiteral("Допустимая частота дискретизации"), page);
    auto* f = new QVBoxLayout(frame);
    f->addLayout(boxRow(QStringLiteral("канал биения"), numberBox(OptionBox::FreqDescGoodBienie, "txtFreqDescGoodBienie"),
                        QStringLiteral("Гц")));
    f->addLayout(boxRow(QStringLiteral("канал вибрации"), numberBox(OptionBox::FreqDescGoodVibro, "txtFreqDescGoodVibro"),
                        QStringLiteral("Гц")));
    f->addLayout(boxRow(QStringLiteral("канал измерительного витка"),
                        numberBox(OptionBox::FreqDescGoodVitok, "txtFreqDescGoodVitok"), QStringLiteral("Гц")));
    v->addWidget(frame);
    v->addStretch();
    return page;
}

QWidget* frmSetupParameters::buildColors()
{
    auto* page = new QWidget;
    auto* grid = new QGridLayout(page);
    int row = 0;
    // i is the colour's index in the tables and row its place on the page, so the display order
    // can differ from the table order. Every index below OptionColorCount has to occur in
    // OptionColorRows, because UnderLineLabelColor dereferences all of Label1.
    for (int i : setup::OptionColorRows) {
        const auto k = static_cast<std::size_t>(i);
        Label1[k] = new QLabel(QString::fromUtf8(setup::OptionColors()[k].caption), page);
        Label1[k]->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        pctColor[k] = new QLabel(page);
        pctColor[k]->setObjectName(QStringLiteral("pctColor(%1)").arg(i));
        pctColor[k]->setFixedSize(40, 16);
        pctColor[k]->setFrameShape(QFrame::Box);
        // Without this the label would not paint the Window colour that showSwatch puts into its
        // palette.
        pctColor[k]->setAutoFillBackground(true);
        for (QLabel* l : {Label1[k], pctColor[k]}) {
            l->setCursor(Qt::PointingHandCursor);
            l->setAttribute(Qt::WA_Hover);
            l->installEventFilter(this);
        }
        showSwatch(i);
        grid->addWidget(Label1[k], row, 0);
        grid->addWidget(pctColor[k], row, 1);
        ++row;
    }
    cmdSelectColorType = services::CommandButton(page, "cmdSelectColorType", QStringLiteral("Типы"));
    grid->addWidget(cmdSelectColorType, row, 0, 1, 2, Qt::AlignLeft);
    connect(cmdSelectColorType, &QPushButton::clicked, this,
            [this] { ctx_.host.launchModal(names::frmSetupColorType); });
    return page;
}

void frmSetupParameters::showSwatch(int index)
{
    const int32_t c = colors_[static_cast<std::size_t>(index)];
    QPalette p = pctColor[static_cast<std::size_t>(index)]->palette();
    // QColor takes red, green and blue in that order, while red is the low byte of c. For example,
    // 0xFF8000 gives red 0, green 128 and blue 255.
    p.setColor(QPalette::Window, QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
    pctColor[static_cast<std::size_t>(index)]->setPalette(p);
}

// Serves the caption and the swatch of a row alike. Hover events underline the row and are passed
// on; a left button release opens the colour choice and is consumed.
bool frmSetupParameters::eventFilter(QObject* watched, QEvent* event)
{
    for (int i = 0; i < setup::OptionColorCount; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (watched != Label1[k] && watched != pctColor[k]) continue;
        if (event->type() == QEvent::Enter || event->type() == QEvent::HoverEnter) UnderLineLabelColor(i);
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            SelectColor(i);
            return true;
        }
        break;
    }
    return QDialog::eventFilter(watched, event);
}

// Sets the underline on all captions, so the previous row loses its own. Leaving a row is not
// handled in eventFilter, so the last one hovered stays underlined.
void frmSetupParameters::UnderLineLabelColor(int index)
{
    for (int i = 0; i < setup::OptionColorCount; ++i) {
        QLabel* caption = Label1[static_cast<std::size_t>(i)];
        QFont f = caption->font();
        f.setUnderline(i == index);
        caption->setFont(f);
    }
}

void frmSetupParameters::SelectColor(int index)
{
    if (index < 0 || index >= setup::OptionColorCount) return;
    // When no colour comes back, the old one stays. A chosen colour changes only colors_ and the
    // swatch; the program state gets it in Apply.
    if (const auto chosen = platform::ChooseColor(colors_[static_cast<std::size_t>(index)], this)) {
        colors_[static_cast<std::size_t>(index)] = *chosen;
        showSwatch(index);
    }
}

// Copies the box texts as typed, without parsing; the numbers come from CheckOptions. Boxes
// disabled during a measurement are read as well.
setup::OptionsEntry frmSetupParameters::entry() const
{
    setup::OptionsEntry e;
    // Appended in the order of checks, which keeps each position matched to its OptionChecks
    // entry.
    for (QCheckBox* c : checks) e.checks.push_back(c->isChecked());
    for (int i = 0; i < setup::OptionBoxCount; ++i)
        e.boxes[static_cast<std::size_t>(i)] = boxes_[static_cast<std::size_t>(i)]->text();
    e.colors = colors_;
    return e;
}

// Needs the number boxes and cmdReset to exist, so the constructor calls it only after building
// them.
void frmSetupParameters::followMeasuring()
{
    // The sampling rate and the pole count give the record in progress its time base, and the
    // reset would pull the configuration from under it.
    const bool idle = !ctx_.run.measuring();
    box(OptionBox::FreqDesc)->setEnabled(idle);
    box(OptionBox::Polus)->setEnabled(idle);
    cmdReset->setEnabled(idle);
}

bool frmSetupParameters::Apply()
{
    const setup::OptionsEntry e = entry();
    const auto checked = setup::CheckOptions(e);
    if (const auto* refusal = std::get_if<setup::OptionsRefusal>(&checked)) {
        const QPointer<frmSetupParameters> self(this);  // the box's event loop may unload the window
        platform::MsgBox(refusal->message, platform::MbExclamation | platform::MbOkOnly, refusal->title);
        // Has to come before any use of a member, as the dialog may be gone by now.
        if (!self) return false;
        QLineEdit* target = box(refusal->box);
        // The refused box may be on a hidden tab, and its page must be showing before the box can
        // take the focus. isAncestorOf also finds boxes nested in a group box, such as the three
        // rates on the reminders page.
        for (int t = 0; t < SSTab->count(); ++t)
            if (SSTab->widget(t)->isAncestorOf(target)) SSTab->setCurrentIndex(t);
        target->setFocus();
        target->selectAll();
        return false;
    }
    // Reached only when checked holds no refusal. The toolbar update and the recompute come after
    // the commit so that they work from the new options.
    setup::CommitOptions(ctx_.g, ctx_.store, e, std::get<setup::OptionsNumbers>(checked), ctx_.run.measuring());
    ctx_.host.RefreshToolbarChannels();
    modMain::RefreshAll(ctx_, 1);
    return true;
}

void frmSetupParameters::Reset()
{
    // The button is disabled while measuring, but Reset is public and can be called without it.
    if (ctx_.run.measuring()) return;
    const QString title = modText::TextMessage(5);
    if (platform::MsgBox(setup::ResetQuestionText(), platform::MbExclamation | platform::MbOkCancel, title) !=
        platform::MrOk)
        return;
    // The store is reset before the second message appears, so cancelling that one only keeps the
    // program running and does not bring the settings back.
    modMain::ResetConfigReg(ctx_.store);
    if (platform::MsgBox(setup::ResetNoticeText(), platform::MbInformation | platform::MbOkCancel, title) !=
        platform::MrOk)
        return;
    // The program ends by the main window's usual closing steps.
    if (QWidget* main = ctx_.host.ownerWindow()) main->close();
}
