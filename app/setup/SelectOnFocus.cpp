/*
 * Passes the box to the model's shared helper, which does the work.
 */
#include "setup/SelectOnFocus.h"

#include "model/LongTexts.h"

namespace setup {

void SelectAllOnFocus(QLineEdit* box)
{
    modMain::SelectWholeTextOnFocus(box);
}

}  // namespace setup
