// The kinds of file the program opens, told by the last three letters of the path, and the
// reading of a file by its kind: own data files of every layout, .mmk, .ddi and WAVE files.
#pragma once

#include <QString>

#include "files/modFile.h"
#include "model/AppContext.h"

namespace files {

enum class FileKind { Qdl, Mmk, Ddi, Wav, Unknown };

// The kind by the last three characters of the path, compared in lower case ("x.QDL" is an own
// data file); anything else (a path of fewer than three characters too) is Unknown.
FileKind FileKindOf(const QString& path);

// Reads the file at PathFileData with the reader of its kind and tells the views that the
// samples were replaced. A file of an unknown kind is refused with message 42 (warning icon,
// message 5 as the title); a reader's refusal shows its own message. Either way the state and
// the settings store are unchanged. True when the file was loaded.
bool ReadDataFile(modMain::AppContext& c, modFile::DataFileRecords& f);
bool ReadDataFile(modMain::AppContext& c);

}  // namespace files
