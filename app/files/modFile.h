// The program's own data files (qdl): open, header defaults, header build and write, whole save,
// and the block geometry of continuous records.
//
// A data file is a header followed by samples. A record held in memory (ModeRec != 0) holds,
// behind the header, DataN int16 codes of every switched-on channel, channel after channel; a
// continuous record (ModeRec = 0) holds the raw frames of the recording thread and is viewed one
// block at a time. The current header layout is 20 (23,100 bytes); layouts 0..19 are still read.
//
// Every procedure works on the state passed to it and on PathFileData, and opens and closes its
// file itself. The open parses and checks the whole file first and changes the state only when
// the file is accepted; a refused file leaves the state and the settings store as they were.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "files/AtomicFile.h"
#include "files/DataFileLayout.h"
#include "files/HeaderStage.h"
#include "model/GlobalState.h"

namespace modFile {

// The header records and the handle of the data-file procedures.
struct DataFileRecords {
    std::array<std::uint8_t, files::CurrentHeaderSize> FileHeader{};    // last current-layout header
    std::array<std::uint8_t, files::Layout0HeaderSize> FileHeaderV0{};  // first bytes of the last open
    int32_t HeaderSize = 0;  // header length of the open data file: where its samples start
    int16_t FileNumber = 0;  // kept for the classic interface; files are opened per call
};

// The program's one instance.
DataFileRecords& Records();

// The program's own version, written into every header it builds.
inline constexpr int32_t ProgramVersionMajor = 1;
inline constexpr int32_t ProgramVersionMinor = 20;
inline constexpr int32_t ProgramVersionRevision = 630;

// Opens the data file at g.PathFileData into g: header, then the samples of a record held in
// memory or the first block of a continuous record. A foreign, unknown, truncated or
// inconsistent file is refused with a message box; the result says whether the file was taken.
bool OpenDataFile(modMain::GlobalState& g, DataFileRecords& f);
bool OpenDataFile(modMain::GlobalState& g);

// The message of a data file that could not be read to its end (cut short while it was read):
// the same whether the open or a block of a continuous record met it.
void ShowReadError(const QString& path);

// Applies the header defaults to g (what every open applies before a header reader runs) and
// saves Config\ViewScan as "False".
void SetDefaultHeader(modMain::GlobalState& g);
// The same defaults on a working copy of a reader (the settings store is not touched).
void SetDefaultHeader(files::HeaderStage& s);

// Block geometry of a continuous record of fileLength bytes behind headerSize bytes of header
// with channelOnN channels: sets SolidHeaderSize, SolidSampleN, DataN, SolidBlockN, SolidBlock.
// False (nothing set) when no whole frame follows the header or no channel is switched on.
bool AccountSolidGeometry(modMain::GlobalState& g, std::int64_t fileLength, int32_t headerSize);
// The same for the file at g.PathFileData, with f.HeaderSize.
bool AccountSolidFile(modMain::GlobalState& g, const DataFileRecords& f);

// Fills f.FileHeader from g in the current layout; HeaderSize := 23,100 and the file version
// in g := the program's own.
void BuildHeader(modMain::GlobalState& g, DataFileRecords& f);

// Writes the 23,100 header bytes at the start of the file at path, creating it when missing and
// leaving any bytes behind the header as they are (the start of a recording to a file). Reports
// a failure in a message box and returns false.
bool SaveHeader(const DataFileRecords& f, const QString& path);

// The Save of a continuous record: rewrites the header of the record at g.PathFileData in place.
// Only done when that file's header is of the current layout and its switched-on channels,
// input mode and ADC rate are those in memory (a rewrite would otherwise overwrite frames or
// make the frames unreadable); otherwise refused with a message box.
bool SaveSolidHeader(modMain::GlobalState& g, DataFileRecords& f);

// Writes the record in memory to g.PathFileData in the current layout (header, then the
// samples of the switched-on channels), replacing the file only once it is completely written.
// On success DataSave := true; a failure is reported in a message box and leaves DataSave as it
// was. A continuous record (ModeRec 0) is saved by SaveSolidHeader only: its samples stay in
// its own file as they are.
bool SaveDataFile(modMain::GlobalState& g, DataFileRecords& f);
bool SaveDataFile(modMain::GlobalState& g);

// A copy of the record in memory (header in the current layout, then the samples of the
// switched-on channels, as SaveDataFile writes them) in a new file at path, which replaces a
// file there only once it is complete. Changes nothing else: no state, no header record, no log
// entry, no message. False with the reason in `why` when the file could not be written.
bool WriteRecordCopy(const modMain::GlobalState& g, const QString& path, QString& why);
// The same copy in a new file under the first free name of the row, never over another file
// (also not one that took the name while this one was written); its path in `saved`.
bool WriteRecordAsNew(const modMain::GlobalState& g, const platform::files::NameRow& names, QString& saved,
                      QString& why);

// The header a save would write for the record in memory, less what only says how it is shown
// (the active channel, the channels shown, their Y scales, the overlay, the scan, the window
// layout) and the sensitivity of a marker channel, which the reader sets itself: a command that
// leaves it as it was has changed nothing of the record.
QByteArray RecordDescription(const modMain::GlobalState& g);

}  // namespace modFile
