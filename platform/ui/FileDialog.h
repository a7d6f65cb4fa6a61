// The program's open, save and folder dialogs. They are Qt's own dialog (not the desktop's, which
// would speak the desktop's language), in Russian whatever the machine's language: Qt's file
// model writes sizes and dates in the machine's locale and names a folder "Folder" (Qt's
// Russian translation lacks that text), so the dialog shows its list through a layer that writes
// sizes in "байт", "Кб", "Мб", "Гб", dates in the Russian short form and "Папка" for a folder.
// Its columns are widened to their texts once a folder is read and after another filter is chosen,
// and the dialog grows (within the screen) when they do not fit at its opening size.
#pragma once

#include <QString>
#include <QtGlobal>

class QFileDialog;
class QWidget;

namespace platform {

// A filter list written the classic way, "Описание|*.a;*.b|Описание 2|*.c", as Qt's name
// filters "Описание (*.a *.b);;Описание 2 (*.c)". A description that already ends with its own
// patterns in brackets ("Файлы данных (*.qdl)|*.qdl") keeps them once.
QString nameFiltersFromPairs(const QString& filter);

// The size of a file as the dialogs show it: "512 байт", "1,88 Кб", "4,02 Мб", "4,66 Гб".
QString fileSizeText(qint64 bytes);

// Makes a dialog made by the caller the program's kind: Qt's own widgets, Russian columns,
// columns fitted to their texts. Call before it is shown.
void prepareFileDialog(QFileDialog& dialog);

// The path with the ending of its file type ("qdl"): added unless the name already ends in it,
// in any case ("x.QDL" stays). Dots in a name are no ending: "ГА-2 12.05.2026" becomes
// "ГА-2 12.05.2026.qdl"; dots at the end of a name are dropped first, so "проба." becomes
// "проба.qdl". An empty ending or a path without a name (a folder's, ending in '/') is kept.
QString withTypeEnding(const QString& path, const QString& ending);

// The three dialogs, each modal over parent. start is a folder or a file path (a file is
// selected in its folder, or proposed as the name when there is none); filters are Qt name
// filters separated by ";;". The chosen path, or an empty text on Cancel. When the first filter
// lets one type of file through ("Файлы данных (*.qdl)"), the save dialog's path gets that
// type's ending (withTypeEnding) whatever the dialog did with the name. The save dialog asks
// nothing about an existing file: its caller does, about the path with its ending.
QString openFileName(QWidget* parent, const QString& title, const QString& start, const QString& filters);
QString saveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filters);
QString existingFolder(QWidget* parent, const QString& title, const QString& start);

}  // namespace platform
