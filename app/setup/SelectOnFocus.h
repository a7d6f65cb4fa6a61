// Entry boxes of the set-up dialogs select their whole text when they get the focus, so that
// what is typed replaces the value.
#pragma once

class QLineEdit;

namespace setup {

void SelectAllOnFocus(QLineEdit* box);

}  // namespace setup
