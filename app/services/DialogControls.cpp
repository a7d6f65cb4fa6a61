#include "services/DialogControls.h"

#include <QEvent>
#include <QLineEdit>
#include <QObject>
#include <QPushButton>
#include <QTimer>

#include "model/modDisplay.h"

namespace services {

namespace {

// Selects the box's text once the focus has arrived (a mouse click would otherwise place the
// cursor over the selection right after).
class SelectOnFocus : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return false;
    }
};

}  // namespace

void SetupNumberBox(QLineEdit* box)
{
    modMain::InstallNumberValidator(box);
    box->installEventFilter(new SelectOnFocus(box));
}

QPushButton* CommandButton(QWidget* parent, const char* name, const QString& text, bool isDefault)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QString::fromLatin1(name));
    if (isDefault)
        b->setDefault(true);
    else
        b->setAutoDefault(false);
    return b;
}

}  // namespace services
