// qformula: evaluates channel formulas from standard input, one "EXPRESSION<TAB>X" per line,
// and prints for each line the result as the shortest text that reads back to the same double
// ('.' as the decimal point), or "error: MESSAGE". X takes '.' or ','; a line without a TAB
// evaluates the expression at x = 0.
#include <charconv>
#include <iostream>
#include <string>

#include "script/Formula.h"
#include "text/Numbers.h"

int main()
{
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string::size_type tab = line.find('\t');
        const QString expression = QString::fromUtf8(line.substr(0, tab));
        double x = 0;
        if (tab != std::string::npos) {
            const std::optional<double> parsed = vb::parseDouble(QString::fromUtf8(line.substr(tab + 1)));
            if (!parsed) {
                std::cout << "error: X is not a number\n";
                continue;
            }
            x = *parsed;
        }
        const script::FormulaResult r = script::EvaluateFormula(expression, x);
        if (!r.ok()) {
            std::cout << "error: " << r.message.toStdString() << '\n';
            continue;
        }
        char buffer[64];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, r.value).ptr;
        std::cout << std::string(buffer, end) << '\n';
    }
    return 0;
}
