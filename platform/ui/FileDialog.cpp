#include "ui/FileDialog.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QPointer>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "ui/Language.h"

namespace platform {

namespace {

// The columns of Qt's file model.
enum Column { NameColumn = 0, SizeColumn = 1, TypeColumn = 2, DateColumn = 3 };

// Shows the file model's list with Russian sizes, dates and folder types. Sorting, selection
// and everything else go to the file model unchanged.
class RussianFileList : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant shown = QIdentityProxyModel::data(index, role);
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        if (role != Qt::DisplayRole || !files || !index.isValid()) return shown;
        // Empty means "not known yet" or "not for this entry" (a folder's size): kept so.
        if (shown.toString().isEmpty()) return shown;
        const QModelIndex source = mapToSource(index);
        switch (index.column()) {
            case SizeColumn:
                return fileSizeText(files->size(source));
            case DateColumn:
                return RussianLocale().toString(files->lastModified(source), QLocale::ShortFormat);
            case TypeColumn: {
                // A file's type is its MIME description, already in the program's language.
                const QFileInfo info = files->fileInfo(source);
                if (info.isRoot()) return QStringLiteral("Диск");
                if (info.isFile()) return shown;
                if (info.isDir()) return QStringLiteral("Папка");
                if (info.isSymLink()) return QStringLiteral("Ярлык");
                return shown;
            }
            default:
                return shown;
        }
    }
};

// Widens the columns of the detail view to their texts whenever a folder has been read or another
// filter chosen, and at the first reading after the dialog appeared lets the dialog grow so that
// they all show.
class ColumnFitter : public QObject {
public:
    ColumnFitter(QFileDialog& dialog, QFileSystemModel& files) : QObject(&dialog), dialog_(dialog)
    {
        connect(&files, &QFileSystemModel::directoryLoaded, this, [this](const QString& path) {
            if (QDir(path) == dialog_.directory()) later();
        });
        // Another filter shows other entries: the model lays its rows out anew once it has
        // applied it (the dialog's own signal of the choice comes before that).
        connect(&files, &QAbstractItemModel::layoutChanged, this, [this] { later(); });
        dialog.installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &dialog_ && event->type() == QEvent::Show) later();
        return QObject::eventFilter(watched, event);
    }

private:
    // After the view has taken the new rows in.
    void later()
    {
        QTimer::singleShot(0, this, [this] { fit(); });
    }

    void fit()
    {
        auto* tree = dialog_.findChild<QTreeView*>(QStringLiteral("treeView"));
        if (!tree || !tree->model()) return;
        QHeaderView* header = tree->header();
        const QRect screen = dialog_.screen() ? dialog_.screen()->availableGeometry() : QRect();
        for (int c = 0; c < header->count(); ++c) {
            if (header->isSectionHidden(c)) continue;
            const int want = std::max(header->sectionSizeHint(c),
                                      static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(c));
            int width = std::max(header->sectionSize(c), want);
            // Long file names take at most half the screen.
            if (c == NameColumn && screen.isValid())
                width = std::min(width, std::max(header->sectionSize(c), screen.width() / 2));
            if (width != header->sectionSize(c)) header->resizeSection(c, width);
        }
        const bool listed = tree->model()->rowCount(tree->rootIndex()) > 0;
        if (grown_ || !dialog_.isVisible() || !listed) return;
        grown_ = true;
        // The whole of every column shows at the opening size, as far as the screen allows.
        const int missing = header->length() - tree->viewport()->width();
        if (missing <= 0 || !screen.isValid()) return;
        const int extra = std::min(missing + 2, screen.width() - dialog_.frameGeometry().width());
        if (extra <= 0) return;
        QRect frame = dialog_.frameGeometry();
        dialog_.resize(dialog_.width() + extra, dialog_.height());
        frame.setWidth(frame.width() + extra);
        frame.moveLeft(frame.left() - extra / 2);
        frame.moveLeft(std::clamp(frame.left(), screen.left(), screen.right() + 1 - frame.width()));
        dialog_.move(frame.topLeft());
    }

    QFileDialog& dialog_;
    bool grown_ = false;
};

// The ending of the first filter when it lets one type of file through ("qdl" for "Файлы данных
// (*.qdl)"), else empty.
QString firstFilterSuffix(const QStringList& filters)
{
    if (filters.isEmpty()) return QString();
    // "Описание (*.a *.b)": the patterns in the closing brackets; a bare filter is all patterns.
    static const QRegularExpression described(QStringLiteral("\\(([^()]*)\\)\\s*$"));
    const QRegularExpressionMatch m = described.match(filters.first());
    const QString patterns = (m.hasMatch() ? m.captured(1) : filters.first()).trimmed();
    static const QRegularExpression oneEnding(QStringLiteral("^\\*\\.([^*?\\[\\]. ]+)$"));
    const QRegularExpressionMatch ending = oneEnding.match(patterns);
    return ending.hasMatch() ? ending.captured(1) : QString();
}

QString chosen(QFileDialog& dialog)
{
    if (dialog.exec() != QDialog::Accepted) return QString();
    return dialog.selectedFiles().value(0);
}

}  // namespace

QString nameFiltersFromPairs(const QString& filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        const QString own = QStringLiteral("(") + patterns + QLatin1Char(')');
        out << (parts[i].trimmed().endsWith(own) ? parts[i] : parts[i] + QLatin1Char(' ') + own);
    }
    return out.join(QStringLiteral(";;"));
}

QString withTypeEnding(const QString& path, const QString& ending)
{
    if (ending.isEmpty()) return path;
    const QString dotted = QLatin1Char('.') + ending;
    if (path.endsWith(dotted, Qt::CaseInsensitive)) return path;
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    qsizetype end = path.size();
    while (end > nameStart && path[end - 1] == QLatin1Char('.')) --end;
    // No name, or only dots ("." and ".." are folders).
    if (end == nameStart) return path;
    return path.left(end) + dotted;
}

QString fileSizeText(qint64 bytes)
{
    const QLocale russian = RussianLocale();
    if (bytes < 1024) return russian.toString(bytes) + QStringLiteral(" байт");
    static const char16_t* const units[] = {u"Кб", u"Мб", u"Гб", u"Тб"};
    double value = static_cast<double>(bytes) / 1024.0;
    int unit = 0;
    // A value that would show as 1024,00 is the next unit's 1,00.
    while (std::round(value * 100.0) >= 102400.0 && unit + 1 < static_cast<int>(std::size(units))) {
        value /= 1024.0;
        ++unit;
    }
    return russian.toString(value, 'f', 2) + QLatin1Char(' ') + QString::fromUtf16(units[unit]);
}

void prepareFileDialog(QFileDialog& dialog)
{
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    auto* files = dialog.findChild<QFileSystemModel*>();
    if (!files) return;
    auto* list = new RussianFileList(&dialog);
    list->setSourceModel(files);
    dialog.setProxyModel(list);
    new ColumnFitter(dialog, *files);
}

QString openFileName(QWidget* parent, const QString& title, const QString& start, const QString& filters)
{
    QFileDialog dialog(parent, title, start, filters);
    prepareFileDialog(dialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return chosen(dialog);
}

QString saveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filters)
{
    QFileDialog dialog(parent, title, start, filters);
    prepareFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The question about an existing file would be about the name as typed, not the one written.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    // The name gets the ending of the file type offered first, so that the file is listed under
    // its type and opened by its ending later. (Qt's own default suffix is not used: it leaves
    // every name with a dot as it is.)
    const QString path = chosen(dialog);
    return path.isEmpty() ? path : withTypeEnding(path, firstFilterSuffix(dialog.nameFilters()));
}

QString existingFolder(QWidget* parent, const QString& title, const QString& start)
{
    QFileDialog dialog(parent, title, start);
    prepareFileDialog(dialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    return chosen(dialog);
}

}  // namespace platform
