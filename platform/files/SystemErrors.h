// The reasons of failed file operations in the program's language: the system's error numbers
// and the file devices' failures, each as a short Russian text, so that a message never quotes a
// library's English.
#pragma once

#include <QString>

class QFileDevice;

namespace platform::files {

// The reason of a failed system call: "нет места на диске" for ENOSPC, and so on; an error
// number without a text of its own is named by its number.
QString systemErrorText(int errorNumber);

// The reason of a failed operation on a file device, said in the same words: the system's error
// behind the device's text where it names one (in Qt's words too, English or translated), for a
// write the device refused in words of its own the system's reason why the file or its folder
// cannot be written, else the kind of the failure.
QString fileErrorText(const QFileDevice& file);

}  // namespace platform::files
