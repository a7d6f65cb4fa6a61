// The channel table on the printer: the lines of ChannelTableLines in a fixed-pitch 8-point
// font on an opaque background, page after page; a line wider than the page goes on in the
// next line.
#pragma once

#include <QFont>
#include <functional>
#include <vector>

#include "setup/ChannelSetupRules.h"

class QPrinter;
class QWidget;

namespace setup {

// The fixed-pitch print font ("Courier New Cyr", or the system's fixed-pitch font without it).
QFont ChannelTableFont();

// Prints the lines; false (nothing more is sent) when the printer cannot be used.
bool PrintChannelTable(QPrinter& printer, const std::vector<PrintLine>& lines);

// Asks for the printer, its orientation and copies: true to print. The program shows the
// system's print dialog; tests put a chooser of their own in its place (nullptr restores it).
using PrinterChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
bool ChoosePrinter(QPrinter& printer, QWidget* parent);
void SetPrinterChooser(PrinterChooser chooser);

}  // namespace setup
