// Controls shared by the service dialogs: numeric text boxes (every key through the number
// filter, the whole text selected when the box gets the focus) and command buttons.
#pragma once

#include <QString>

class QLineEdit;
class QPushButton;
class QWidget;

namespace services {

void SetupNumberBox(QLineEdit* box);

// A button with its object name; the default button answers Enter, the others never take it.
QPushButton* CommandButton(QWidget* parent, const char* name, const QString& text, bool isDefault = false);

}  // namespace services
