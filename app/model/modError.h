// Library status codes turned into the message box the user sees.
#pragma once

#include <QString>

namespace modError {

// The operating-mode text under which status boxes are suppressed (exact comparison).
inline const QString StationaryModeText = QStringLiteral("Стационарный режим");

// The box text of a status code: "Error #<code>", CR LF, the code's message and, where the
// code names a failing step, CR LF and the step. Codes without an entry give
// "Неизвестная ошибка!" and no step.
QString ErrorText(int code);

// Shows the status box (stop icon, OK, title "Quandrell") unless the operating mode is the
// stationary mode. `code` is not changed.
void OutError(const int& code, const QString& ModeText);

}  // namespace modError
