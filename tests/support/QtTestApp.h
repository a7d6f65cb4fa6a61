// The QApplication of a GUI test program (see QtTestApp.cpp).
#pragma once

class QApplication;

namespace testsupport {

// The program's one application object; it exists from before the first test on.
QApplication& qtApp();

}  // namespace testsupport
