/*
 * Shows five limit labels that depend on two inputs, the checked kind of structure and the text in
 * the frequency box. Every change of kind, and each edit that parses as a frequency, ends in
 * AccountEvaluation, which reads both inputs back from the widgets and asks
 * services::EvaluationLimits for the texts. FreqText holds the user's own frequency apart from the
 * box, because the third kind overwrites the box with a fixed value. The constructor must create
 * all the widgets before it selects the first kind, since that selection already fills the labels.
 */
#include "services/frmServiceEvaluation.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "model/WindowParts.h"
#include "model/modDisplay.h"
#include "services/DialogControls.h"
#include "services/Evaluation.h"
#include "text/Numbers.h"

frmServiceEvaluation::frmServiceEvaluation(modMain::AppContext& ctx, QWidget* parent)
    : QDialog(parent, modMain::DialogFrameFlags())
{
    setObjectName(QStringLiteral("frmServiceEvaluation"));
    setWindowTitle(QStringLiteral("Оценка вибрационного состояния"));

    const QString typeNames[] = {QStringLiteral("Опорные конструкции гидроагрегата"),
                                 QStringLiteral("Стальные конструкции статора"),
                                 QStringLiteral("Лобовые части обмотки статора")};
    auto* types = new QVBoxLayout;
    for (int i = 0; i < 3; ++i) {
        // The three buttons share the dialog as parent, which is what makes Qt treat them as one
        // exclusive group.
        auto* b = new QRadioButton(typeNames[i], this);
        b->setObjectName(QStringLiteral("optType(%1)").arg(i));
        optType[static_cast<std::size_t>(i)] = b;
        types->addWidget(b);
        // `clicked` comes from the user's action and not from setChecked, so code that selects a
        // kind has to call optType_Click itself.
        connect(b, &QRadioButton::clicked, this, [this, i] { optType_Click(i); });
    }

    txtFreg = new QLineEdit(this);
    txtFreg->setObjectName(QStringLiteral("txtFreg"));
    txtFreg->setAlignment(Qt::AlignRight);
    services::SetupNumberBox(txtFreg);
    // textEdited, unlike textChanged, is not emitted by setText. The handler therefore sees typed
    // text only, and the fixed 100 never gets into FreqText.
    connect(txtFreg, &QLineEdit::textEdited, this, &frmServiceEvaluation::txtFreg_Edited);
    auto* freqRow = new QHBoxLayout;
    freqRow->addWidget(new QLabel(QStringLiteral("Частота, Гц"), this));
    freqRow->addWidget(txtFreg);

    auto* bounds = new QGroupBox(QStringLiteral("Границы"), this);
    auto* grid = new QGridLayout(bounds);
    const QString classNames[] = {QStringLiteral("Отлично"), QStringLiteral("Хорошо"),
                                  QStringLiteral("Удовлетворительно"), QStringLiteral("Неудовлетворительно"),
                                  QStringLiteral("Недопустимо")};
    for (int row = 0; row < 5; ++row) {
        // The labels are numbered from the worst class up while the rows run from the best down:
        // row 0 ("Отлично") is label 5 and row 4 ("Недопустимо") is label 1.
        const int k = 5 - row;
        auto* value = new QLabel(bounds);
        value->setObjectName(QStringLiteral("lblEvaluation(%1)").arg(k));
        value->setFrameShape(QFrame::Panel);
        value->setFrameShadow(QFrame::Sunken);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        value->setMinimumWidth(90);
        lblEvaluation[static_cast<std::size_t>(k)] = value;
        grid->addWidget(value, row, 0);
        grid->addWidget(new QLabel(classNames[row], bounds), row, 1);
    }

    cmdClose = services::CommandButton(this, "cmdClose", QStringLiteral("Закрыть"), true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(types);
    layout->addLayout(freqRow);
    layout->addWidget(bounds);
    layout->addLayout(buttons);

    const double dpi = modMain::logicalDpi(this);
    // The twips size is a minimum; a larger size hint wins in either direction. The hint comes
    // from the layout, so this has to follow its assembly.
    setFixedSize(QSize(modMain::twipsToPixels(3885, dpi), modMain::twipsToPixels(4470, dpi)).expandedTo(sizeHint()));
    modMain::CentreOnScreen(this);

    // Load: the nominal speed (rpm) as a rotation frequency, then the first kind.
    FreqText = vb::format(ctx.g.FreqNominal / 60.0, QStringLiteral("Standard"));
    txtFreg->setText(FreqText);
    optType[0]->setChecked(true);
    // Called by hand because setChecked emits no `clicked`; it puts FreqText in the box and fills
    // the labels for the first time. A nominal speed of 150 rpm, for example, starts the dialog at
    // 2.5 Hz.
    optType_Click(0);
}

// Returns the index of the checked button, which AccountEvaluation casts to
// services::StructureType, so the order of the buttons must match that enumeration. With none
// checked it falls back to 0.
int frmServiceEvaluation::selectedType() const
{
    for (int i = 0; i < 3; ++i)
        if (optType[static_cast<std::size_t>(i)]->isChecked()) return i;
    return 0;
}

void frmServiceEvaluation::optType_Click(int index)
{
    // The winding end parts are judged at 100 Hz only; the other kinds get back the frequency
    // typed for them.
    if (index == 2) {
        // FreqText is left alone here, so a user who typed 50, chose this kind and then went back
        // finds 50 in the box again.
        txtFreg->setText(QStringLiteral("100"));
        txtFreg->setEnabled(false);
    } else {
        txtFreg->setText(FreqText);
        txtFreg->setEnabled(true);
    }
    // Must come after the box is set, because the calculation reads the frequency from the box and
    // not from FreqText.
    AccountEvaluation();
}

void frmServiceEvaluation::txtFreg_Edited(const QString& text)
{
    // Stored before the text is tested, so even an unfinished entry comes back after a visit to
    // the third kind.
    FreqText = text;
    // A text that is no number (an emptied box, a lone sign) leaves the labels as they are.
    if (services::EvaluationFrequency(text)) AccountEvaluation();
}

void frmServiceEvaluation::AccountEvaluation()
{
    const auto texts = services::EvaluationLimits(static_cast<services::StructureType>(selectedType()),
                                                  services::EvaluationFrequency(txtFreg->text()));
    // Labels and texts share the numbering 1 to 5, so element 0 is skipped on both sides.
    for (int k = 1; k <= 5; ++k) lblEvaluation[static_cast<std::size_t>(k)]->setText(texts[static_cast<std::size_t>(k)]);
}
