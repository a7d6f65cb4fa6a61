// "Информация АЦП": one read-only text about the module found last, an E14-140 (the library's
// eight information texts) or an E-502 (its device record and device information). Built once
// when the window opens.
#pragma once

#include <QWidget>
#include <cstdint>

#include "model/AppContext.h"
#include "model/OpenViews.h"
#include "setup/ModuleAccess.h"
#include "setup/modE502.h"

class QPlainTextEdit;

namespace setup {

// Two upper-case hexadecimal digits of a byte ("0A", "FF").
QString OutHexByte(uint8_t byte);

// The E14-140 text: the two library versions, then each of the eight texts followed by two
// line breaks (also an empty one); after a failed read, "> Нет данных АЦП!!!" in their place.
QString InfoE140Text(const E140Info& info, const QString& quandrellVersion, const QString& lusbapiVersion);

// The E-502 text of the first held device record and the device information; empty when no
// record is held.
QString InfoE502Text(const modE502::E502State& s);

}  // namespace setup

class frmViewInfoADC : public QWidget {
    Q_OBJECT
public:
    frmViewInfoADC(modMain::AppContext& ctx, const modE502::E502State& e502, QWidget* parent = nullptr);

    QPlainTextEdit* txtInfo = nullptr;

    void OutInfoE140();
    void OutInfoE502();

private:
    modMain::AppContext& ctx_;
    const modE502::E502State& e502_;
    modMain::OpenWindowScope open_;
};
