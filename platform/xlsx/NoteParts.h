// The notes of a new workbook's sheet, written into the saved archive by our own code: the
// comments part (the texts) and the VML drawing (one hidden note box per note, which Excel needs
// to show a note). The writing library lays out the sheet, its relations and the content types
// for one note; these two parts are then replaced by ones for all notes.
//
// Both parts are made piece by piece while the archive packs them, so a sheet of 200,000 notes
// (some 165 MB of markup) never exists whole in memory; they are packed at the fast level,
// which their repetitive markup barely needs more than.
#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

#include "xlsx/ZipInMemory.h"

namespace platform::xlsx::detail {

struct Note {
    std::uint32_t row;     // 0-based
    std::uint16_t column;  // 0-based
    const std::string* text;  // the file's form of the text (escapes applied), not yet XML-escaped
};

// The parts' names in the archive, as the writing library names them for the first sheet.
inline constexpr const char* kCommentsPart = "xl/comments1.xml";
inline constexpr const char* kVmlPart = "xl/drawings/vmlDrawing1.vml";

// Copies the archive at file (written by the library with one note) into out, closed, with the
// two parts made anew for all notes. On failure, the reason.
bool replaceNoteParts(const std::string& file, const std::vector<Note>& notes, ZipInMemory& out, QString& reason);

}  // namespace platform::xlsx::detail
