/*
 * Edits the texts that describe the recorded object. The constructor copies them from the global
 * state into the controls, and nothing flows back until Apply, which OK also runs; Cancel just
 * closes. On the way back the free functions bring the texts into their stored form: trimmed, cut
 * to width, the note's breaks as CR LF, the unit as a number. Which box gets the focus is decided
 * by SetupObjectFocus in the global state, read each time the window becomes active.
 */
#include "setup/frmSetupObject.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "Names.h"
#include "files/DataFileLayout.h"
#include "services/DialogControls.h"
#include "model/ConfigStore.h"
#include "model/DialogPictures.h"
#include "model/ProgramHost.h"
#include "model/Refresh.h"
#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "setup/FieldWidth.h"
#include "setup/SelectOnFocus.h"
#include "text/Numbers.h"

namespace {
constexpr int kFieldWidth = 32;
constexpr int kNoteWidth = 136;
// The one-line fields take entries 0 to 26 of RemarkText and the note the next one. The same index
// selects the note's branch in RemarkFieldText.
constexpr int kNoteField = 27;
}  // namespace

namespace setup {

QString RemarkFieldText(int j, const QString& typed)
{
    // Trimmed before the cut, so leading blanks do not use up the 32 characters.
    if (j != kNoteField) return typed.trimmed().left(kFieldWidth);
    QString note = typed.trimmed();
    // All breaks become LF before they are expanded, and CR LF has to go first: replacing single
    // CRs first would make two breaks out of one CR LF. For example, a, CR LF, b, LF, c ends as 7
    // characters with two CR LF pairs.
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    note.replace(u'\r', u'\n');
    note.replace(u'\n', QStringLiteral("\r\n"));
    note = note.left(kNoteWidth);
    // Each CR is followed by an LF before the cut, so a CR at the end means the cut split a pair.
    // With 135 characters before a break, the CR is character 136 and stays while its LF is lost;
    // dropping it leaves 135.
    if (note.endsWith(u'\r')) note.chop(1);
    return note;
}

QString NoteForEditor(const QString& stored)
{
    QString note = stored;
    // Undoes the expansion that RemarkFieldText makes for storage; Apply makes it again.
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return note;
}

int32_t UnitNumberOf(const QString& text)
{
    const auto v = modMain::NumberBoxValue(text.trimmed());
    if (!v) return 0;
    // A number too large for 32 bits also ends as 0, the value the constructor shows as an empty
    // box.
    return vb::clng(*v).value_or(0);
}

}  // namespace setup

namespace {

QComboBox* combo(QWidget* parent, const QString& name, const QStringList& items, bool sorted)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(name);
    // The constructor relies on this: lineEdit() is null for a combo box that is not editable, and
    // the unit box needs it for its validator.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    QStringList list = items;
    if (sorted) list.sort(Qt::CaseInsensitive);
    // Filling an empty combo box selects its first item, so the constructor must set the edit text
    // afterwards, even when the stored text is empty.
    c->addItems(list);
    c->setMinimumWidth(260);
    return c;
}

}  // namespace

frmSetupObject::frmSetupObject(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent), ctx_(ctx), open_(ctx.g, &modMain::WindowOpenFlags::SetupObjectOpen)
{
    const modMain::GlobalState& g = ctx_.g;
    setObjectName(names::frmSetupObject);
    setWindowTitle(QStringLiteral("Описание режима"));
    setWindowFlags(modMain::DialogFrameFlags() | Qt::MSWindowsFixedSizeDialogHint);

    cmbStation = combo(this, QStringLiteral("cmbStation"), g.StationNameList, true);
    QStringList units;
    for (int n = 1; n <= 23; ++n) units << QString::number(n);
    // Left unsorted, because sorted as text 10 would come before 2. The list only offers numbers;
    // others can be typed.
    cmbAgregat = combo(this, QStringLiteral("cmbAgregat"), units, false);
    modMain::InstallNumberValidator(cmbAgregat->lineEdit());
    cmbMode = combo(this, QStringLiteral("cmbMode"), g.ModeNameList, true);
    // The texts take no more than their fields of the data file header keep.
    setup::LimitToField(cmbStation, files::StationNameWidth);
    setup::LimitToField(cmbMode, files::ModeTextWidth);
    cmbStation->setEditText(g.StationName);
    cmbAgregat->setEditText(g.UnitNumber == 0 ? QString() : vb::intText(g.UnitNumber));
    cmbMode->setEditText(g.ModeText);

    auto* picture = new QLabel(this);
    picture->setPixmap(modMain::FileKindIcon(modMain::DataFileKind::Quandrell, 32));
    picture->setToolTip(windowTitle());
    auto* head = new QGridLayout;
    head->addWidget(new QLabel(QStringLiteral("Объект")), 0, 0);
    head->addWidget(cmbStation, 0, 1);
    head->addWidget(new QLabel(QStringLiteral("Агрегат")), 1, 0);
    head->addWidget(cmbAgregat, 1, 1);
    head->addWidget(new QLabel(QStringLiteral("Режим")), 2, 0);
    head->addWidget(cmbMode, 2, 1);
    head->addWidget(picture, 0, 2, 3, 1, Qt::AlignRight | Qt::AlignTop);

    auto* fields = new QGridLayout;
    for (int j = 0; j < 27; ++j) {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtData(%1)").arg(j));
        setup::LimitToField(box, kFieldWidth);
        box->setText(g.RemarkText[static_cast<std::size_t>(j)]);
        setup::SelectAllOnFocus(box);
        txtData[static_cast<std::size_t>(j)] = box;
        if (j < 14) {
            fields->addWidget(box, j, 0);
        } else {
            // The right column, divided by a rule after field 20.
            const int row = j - 14 + (j > 20 ? 1 : 0);
            // Fields 14 to 20 take rows 0 to 6. From field 21 the row is one greater, which leaves
            // row 7 to the rule: 21 goes to row 8 and 26 to row 13, level with field 13 on the
            // left.
            fields->addWidget(box, row, 1);
        }
    }
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    fields->addWidget(rule, 7, 1);

    txtNote = new QPlainTextEdit(this);
    txtNote->setObjectName(QStringLiteral("txtData(27)"));
    setup::LimitNoteToField(txtNote, kNoteWidth);
    txtNote->setPlainText(setup::NoteForEditor(g.RemarkText[kNoteField]));
    txtNote->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNote->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtNote->setFixedHeight(80);
    txtNote->installEventFilter(this);

    cmdClear = services::CommandButton(this, "cmdClear", QStringLiteral("Очистка"));
    cmdApply = services::CommandButton(this, "cmdApply", QStringLiteral("Применить"));
    cmdOK = services::CommandButton(this, "cmdOK", QStringLiteral("ОК"));
    cmdCancel = services::CommandButton(this, "cmdCancel", QStringLiteral("Отмена"));
    cmdOK->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdClear);
    buttons->addStretch();
    for (QPushButton* b : {cmdApply, cmdOK, cmdCancel}) buttons->addWidget(b);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(head);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("Примечание:")));
    layout->addWidget(txtNote);
    layout->addLayout(buttons);

    connect(cmdClear, &QPushButton::clicked, this, [this] { Clear(); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { modMain::ApplyThenClose(this, [this] { Apply(); }); });
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::close);

    adjustSize();
    // The size hint comes from the layout, so the size is fixed only after all controls are in,
    // and the window is centred with its final size.
    setFixedSize(sizeHint());
    modMain::CentreOnScreen(this);
}

bool frmSetupObject::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtNote) {
        // Enter starts a new line in the note: OK is not the default button meanwhile.
        if (event->type() == QEvent::FocusIn) {
            cmdOK->setDefault(false);
            // Delayed until the event loop runs again: when a mouse click brings the focus, the
            // press that follows sets the cursor and would clear a selection made here. The note
            // is the context object, so the call is dropped if it is destroyed first.
            QTimer::singleShot(0, txtNote, [note = txtNote] { note->selectAll(); });
        } else if (event->type() == QEvent::FocusOut) {
            cmdOK->setDefault(true);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmSetupObject::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    // ActivationChange comes when the window loses activation as well; only gaining it may move
    // the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmSetupObject::Form_Activate()
{
    switch (ctx_.g.SetupObjectFocus) {
        case 1: cmbStation->setFocus(); break;
        case 2: cmbAgregat->setFocus(); break;
        case 3: cmbMode->setFocus(); break;
        default: break;
    }
}

void frmSetupObject::Clear()
{
    for (QLineEdit* box : txtData) box->clear();
    txtNote->clear();
}

void frmSetupObject::Apply()
{
    modMain::GlobalState& g = ctx_.g;
    g.StationName = cmbStation->currentText().trimmed();
    // No input is refused here: a unit text that is no number is stored as 0.
    g.UnitNumber = setup::UnitNumberOf(cmbAgregat->currentText());
    g.ModeText = cmbMode->currentText().trimmed();
    for (int j = 0; j < 27; ++j)
        g.RemarkText[static_cast<std::size_t>(j)] = setup::RemarkFieldText(j, txtData[static_cast<std::size_t>(j)]->text());
    g.RemarkText[kNoteField] = setup::RemarkFieldText(kNoteField, txtNote->toPlainText());
    // Takes the global state as its source, so it has to follow the assignments above.
    modMain::SaveConfigReg(g, ctx_.store);
    ctx_.host.RefreshStatusBar();
    modMain::RefreshAll(ctx_, 1);
    g.DataSave = false;
}
