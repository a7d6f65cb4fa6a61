/*
 * Prepares number boxes and command buttons with the typing, focus and Enter behaviour the service
 * dialogs share.
 */
#include "services/DialogControls.h"

#include <QLineEdit>
#include <QPushButton>

#include "model/LongTexts.h"
#include "model/modDisplay.h"

namespace services {

void SetupNumberBox(QLineEdit* box)
{
    modMain::InstallNumberValidator(box);
    modMain::SelectWholeTextOnFocus(box);
}

QPushButton* CommandButton(QWidget* parent, const char* name, const QString& text, bool isDefault)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    // Buttons in a QDialog are auto-default and would take Enter once focused; switching that off
    // leaves Enter to the default button.
    if (isDefault)
        b->setDefault(true);
    else
        b->setAutoDefault(false);
    return b;
}

}  // namespace services
