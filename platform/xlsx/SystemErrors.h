// The reasons of failed file and archive operations in the program's language: the system's
// error numbers and the archive library's codes, each as a short Russian text, so that a
// message never quotes a library's English.
#pragma once

#include <QString>

class QFileDevice;

namespace platform::xlsx {

// The reason of a failed system call: "нет места на диске" for ENOSPC, and so on; an error
// number without a text of its own is named by its number.
QString systemErrorText(int errorNumber);

// The reason of a failed operation on a file device, said in the same words: the system's error
// behind the device's text where it names one (in Qt's words too, English or translated), for a
// write the device refused in words of its own the system's reason why the file or its folder
// cannot be written, else the kind of the failure.
QString fileErrorText(const QFileDevice& file);

namespace detail {

// The reason of a failed archive operation from the library's code and, for the codes of
// system failures, the system's error number.
QString zipErrorText(int zipCode, int systemError);

// The reason of a failed save of the workbook writer (its lxw_error code).
QString workbookWriterErrorText(int lxwError);

}  // namespace detail

}  // namespace platform::xlsx
