// A new workbook with one worksheet, as the protocols write it: cells set by row and column in
// any order (a protocol is filled file by file, that is column by column), each written cell
// formatted as text ("@"), plain-text notes on cells, saved as an .xlsx file.
//
// The cells are kept in a compact list of their own until the save, which hands them to the
// writing library row by row; the notes' parts are written by our own code straight into the
// saved file (NoteParts.h). So a protocol of some 700,000 cells and 200,000 notes stays at a
// few tens of megabytes.
#pragma once

#include <QString>
#include <memory>

#include "files/AtomicFile.h"
#include "xlsx/CellValue.h"

namespace platform::xlsx {

class NewWorkbook {
public:
    NewWorkbook();
    ~NewWorkbook();
    NewWorkbook(const NewWorkbook&) = delete;
    NewWorkbook& operator=(const NewWorkbook&) = delete;

    // Writes a value into a cell (1-based row and column); a later write to the same cell
    // replaces the earlier one. The cell gets the number format "@". Refused, with the reason
    // and nothing written, for a cell off the sheet or a value a cell cannot hold.
    bool setValue(CellRef cell, const CellValue& value, QString* error = nullptr);

    // Puts a note on a cell (replacing an earlier note of that cell). Lines are separated by
    // "\n". Refused like setValue.
    bool setNote(CellRef cell, const QString& text, QString* error = nullptr);

    // Writes the workbook to path: complete, or not at all (an existing file there is replaced
    // only by the complete new one, and a read-only file is not replaced). The workbook stays
    // as it is and can be saved again.
    bool saveAs(const QString& path, QString* error = nullptr);
    // The same into a new file under the first free name of the row (see files::AtomicFile),
    // which never replaces a file, also not one that took the name while this one was written;
    // its path in *saved.
    bool saveAsNew(const files::NameRow& names, QString* saved, QString* error = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace platform::xlsx
