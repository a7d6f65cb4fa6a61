// Long texts in fields, lists and tables stay readable wherever the program shows them: a place
// such as "Верхний генераторный подшипник" or a description such as "Датчик ВК-1 бесконтактный
// вихретоковый" in a narrow field shows its start ("Верхний генер"), not its end ("дшипник");
// the list of a combo box opens as wide as its longest entry, so that "Статор 1 стык" ..
// "Статор 6 стык" or "Поперечное" and "Продольное" can be told apart; an entry of a list, tree
// or table that its cell cuts shows its whole text as a tool tip. KeepLongTextsReadable makes
// these rules hold for every such widget of the program. Beside them: the selection of a box's
// whole text as the set-up dialogs make it, and the width a dialog's list takes for its entries.
#pragma once

class QAbstractItemView;
class QLineEdit;
class QObject;

namespace modMain {

// From now on, for as long as `owner` lives, every widget of the application follows these
// rules from its first showing:
// - a line edit (but those of spin boxes, whose cursor picks the part the arrows change) shows
//   the start of its text whenever it is not being edited: after the program sets a text (or a
//   combo box's list gives it one) and when the focus leaves it;
// - a combo box's list opens at least as wide as the combo box would have to be to show its
//   widest entry, also after its entries change;
// - an entry of an item view whose text the room the view shows of it cuts shows its whole text
//   as a tool tip when the mouse rests on it; an entry's own tool tip, and the view's where no
//   entry is cut, stay as they are.
// The main window installs them for the whole program.
void KeepLongTextsReadable(QObject* owner);

// Selects the box's whole text with its start shown.
void SelectWholeText(QLineEdit* box);
// Selects the box's whole text, its start shown, each time the box gets the focus (after a click
// has placed the cursor), so that what is typed replaces the value.
void SelectWholeTextOnFocus(QLineEdit* box);

// The width the view's widest entry needs, as its delegate draws it, with the view's frame and a
// vertical scroll bar, but no more than the given share of the available width of the view's
// screen: what a list of a dialog may take. An entry still wider shows its tool tip.
int EntriesWidthWithin(const QAbstractItemView* view, double screenShare);
// Makes the view at least that wide (a list in a layout, whose window then grows with it).
void WidenToEntries(QAbstractItemView* view, double screenShare);

}  // namespace modMain
