/*
 * Prints ready-made table lines with a QPainter, wrapping them to the page width and starting a
 * new page when the next piece would pass the bottom. ChoosePrinter sets up the QPrinter
 * beforehand, through the system dialog or a chooser installed with SetPrinterChooser.
 */
#include "setup/ChannelTablePrint.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace setup {

namespace {

PrinterChooser& chooser()
{
    // One chooser shared by the whole program; while it is empty, ChoosePrinter shows the system
    // dialog.
    static PrinterChooser c;
    return c;
}

// The pieces of a line that fit the page width, broken at blanks where possible.
QStringList wrapped(const QString& line, const QFontMetrics& fm, int width)
{
    QStringList out;
    QString rest = line;
    while (fm.horizontalAdvance(rest) > width && rest.size() > 1) {
        // Starts at 1 so that even a character wider than the page is taken and the loop moves on.
        qsizetype fit = 1;
        while (fit < rest.size() && fm.horizontalAdvance(rest.left(fit + 1)) <= width) ++fit;
        // The search includes the character just after the fitting part, so "ab cd" with room for
        // two breaks into "ab" and "cd", dropping the blank. A blank at position 0 is ignored, as
        // it would give an empty piece.
        const qsizetype blank = rest.lastIndexOf(QLatin1Char(' '), fit);
        const qsizetype cut = blank > 0 ? blank : fit;
        out << rest.left(cut);
        rest = rest.mid(blank > 0 ? cut + 1 : cut);
    }
    out << rest;
    return out;
}

}  // namespace

QFont ChannelTableFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("Courier New Cyr"), QStringLiteral("Courier New"),
                      QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(8);
    font.setItalic(false);
    font.setStrikeOut(false);
    font.setUnderline(false);
    return font;
}

bool PrintChannelTable(QPrinter& printer, const std::vector<PrintLine>& lines)
{
    QPainter p;
    if (!p.begin(&printer)) return false;
    p.setBackgroundMode(Qt::OpaqueMode);
    p.setBackground(Qt::white);
    p.setPen(Qt::black);
    const QRect page = p.viewport();
    QFont regular = ChannelTableFont();
    QFont bold = regular;
    bold.setBold(true);
    int y = 0;
    for (const PrintLine& line : lines) {
        p.setFont(line.bold ? bold : regular);
        // Measured after setFont, because bold and regular text can differ in size.
        const QFontMetrics fm = p.fontMetrics();
        for (const QString& piece : wrapped(line.text, fm, page.width())) {
            // The test for y > 0 avoids an empty page when a single line is taller than the page.
            if (y + fm.height() > page.height() && y > 0) {
                if (!printer.newPage()) return false;
                y = 0;
            }
            p.drawText(0, y + fm.ascent(), piece);
            y += fm.height();
        }
    }
    return p.end();
}

bool ChoosePrinter(QPrinter& printer, QWidget* parent)
{
    if (chooser()) return chooser()(printer, parent);
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

void SetPrinterChooser(PrinterChooser c)
{
    chooser() = std::move(c);
}

}  // namespace setup
