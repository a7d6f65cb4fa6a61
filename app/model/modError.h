// Library status codes turned into the message box the user sees.
#pragma once

#include <QString>

namespace modMain {
struct GlobalState;
}

namespace modError {

// The box text of a status code: "Error #<code>", CR LF, the code's message and, where the
// code names a failing step, CR LF and the step. Codes without an entry give
// "Неизвестная ошибка!" and no step.
QString ErrorText(int code);

// Shows the status box (stop icon, OK, title "Quandrell") unless the stationary mode runs
// (`StationaryModeRun`). The operating-mode text of the record in memory plays no part: a
// record described as "Стационарный режим" must not silence the errors of everything else.
// `code` is not changed.
void OutError(const int& code, const modMain::GlobalState& g);

}  // namespace modError
