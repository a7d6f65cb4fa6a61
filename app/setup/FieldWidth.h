// Entry boxes whose text goes into a fixed-width field (the text fields of the data file
// header) take no more characters than the field keeps, counted as the field counts them:
// without the white space at both ends, which is dropped when the text is taken. What goes over
// the width as the user types or pastes is cut at once from what was just put in, so that the
// box shows what will be stored, instead of the text being cut silently when it is stored.
#pragma once

#include <QString>
#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

namespace setup {

// The characters a one-line text takes of its field: without the white space at both ends.
int FieldLength(const QString& text);
// The characters the note takes of its field: as FieldLength, with every line break counting
// twice (the field keeps it as CR LF).
int NoteFieldLength(const QString& text);

// A run of characters to take out of a text.
struct TextCut {
    qsizetype from = 0;
    qsizetype count = 0;
};
using FieldLengthOf = int (*)(const QString&);
// What to take out of `text` so that it fits `width` as `length` counts: the fewest characters
// just before `cursor` (what was typed or pasted last) or, when even all of those are not
// enough, the fewest at the end. Nothing when the text fits.
std::optional<TextCut> OverflowOf(const QString& text, qsizetype cursor, int width, FieldLengthOf length);

// The box (an editable list: its edit field) keeps at most `width` characters of FieldLength.
void LimitToField(QLineEdit* box, int width);
void LimitToField(QComboBox* box, int width);
// The multi-line note keeps at most `width` characters of NoteFieldLength.
void LimitNoteToField(QPlainTextEdit* note, int width);

}  // namespace setup
