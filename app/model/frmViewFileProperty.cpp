/*
 * Shows the properties of the current data file in read-only boxes. ComposeFileProperty() gathers
 * the texts, partly from the global state and partly from the file on disk, and OutData() puts
 * them into the boxes and picks the icon. The constructor builds the rows and fills them once;
 * refreshAll() later runs the same path again, so the values are composed anew at each refresh.
 * The helpers that make the texts use no widgets and can be called without the window.
 */
#include "model/frmViewFileProperty.h"

#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/WindowParts.h"
#include "text/Text.h"

namespace modMain {

namespace {

constexpr int kIconSide = 48;

}  // namespace

// The last three characters decide, in upper or lower case: "RUN1.WAV" gives "wav". An empty name
// or another ending gives nothing.
std::optional<FileKindTexts> FileKindByName(const QString& name)
{
    const QString ending = name.right(3).toLower();
    if (ending == QLatin1String("qdl"))
        return FileKindTexts{DataFileKind::Quandrell, QStringLiteral("Файл данных Quandrell"),
                             QStringLiteral("Quandrell"), QStringLiteral("ЖКВ-9 (Жикварон гидроагрегата)")};
    if (ending == QLatin1String("ddi"))
        return FileKindTexts{DataFileKind::Gret, QStringLiteral("Файл данных ГРЕТ-6"), QStringLiteral("gret"),
                             QStringLiteral("ГРЕТ-6 (Гретоскоп)")};
    if (ending == QLatin1String("mmk"))
        return FileKindTexts{DataFileKind::Virs, QStringLiteral("Файл данных ВИРС-12"), QStringLiteral("mmk"),
                             QStringLiteral("ВИРС-12 (Вирсограф)")};
    if (ending == QLatin1String("wav"))
        return FileKindTexts{DataFileKind::Wave, QStringLiteral("RIFF WAVE файл"), QStringLiteral("WaveLab"),
                             QStringLiteral("-")};
    return std::nullopt;
}

QString RecordModeText(int32_t modeRec)
{
    switch (modeRec) {
        case 0:
            return QStringLiteral("Привязанный");
        case 1:
            return QStringLiteral("Непрерывный");
        case 2:
            return QStringLiteral("Временной");
        case 3:
            return QStringLiteral("Циклический");
        // A mode without a name is shown as its number, so 7 reads "7" and the box does not stay
        // blank.
        default:
            return vb::intText(modeRec);
    }
}

QString FileSizeText(qint64 bytes)
{
    // Groups for every size a file can have (continuous records pass 1 GB); the last place is
    // '0' so that an empty file reads "0 байт".
    return vb::formatTrimmed(static_cast<double>(bytes), QStringLiteral("### ### ### ### ##0")) +
           QStringLiteral(" байт");
}

// What only the disk knows (name, size, time of change) stays empty when the file is not there;
// version, record start, serial number and mode come from the state and are filled in either way.
FilePropertyTexts ComposeFileProperty(const GlobalState& g)
{
    FilePropertyTexts t;
    const QFileInfo file(g.PathFileData);
    // isFile() is false for a folder, so a path that names one gives no name, size or kind.
    const bool exists = !g.PathFileData.isEmpty() && file.isFile();
    if (exists) t.name = file.fileName();
    // Keeps the closing slash: "D:/data/run.qdl" gives "D:/data/". Without a slash lastIndexOf()
    // is -1, the length becomes 0 and the location is empty.
    t.location = g.PathFileData.left(g.PathFileData.lastIndexOf(QLatin1Char('/')) + 1);
    // Relies on the name set above: for a file that is not on disk the name is empty, and so the
    // kind is unknown too.
    t.kind = FileKindByName(t.name);
    t.version = vb::intText(g.FileVersionMajor) + QLatin1Char('.') + vb::intText(g.FileVersionMinor) +
                QLatin1Char('.') + vb::intText(g.FileVersionRevision);
    if (exists) {
        t.size = FileSizeText(file.size());
        // Goes through the date value so that the time of change is written by the same function
        // as the time of creation below.
        t.modified = vb::dateTimeText(vb::toOleDate(file.lastModified()));
    }
    t.created = vb::dateTimeText(g.DateTimeRecord);
    t.serial = vb::trimField(g.ModuleSerialNumber);
    t.recordMode = RecordModeText(g.ModeRec);
    return t;
}

frmViewFileProperty::frmViewFileProperty(AppContext& ctx, QWidget* parent)
    : QDialog(parent, DialogFrameFlags()),
      g_(ctx.g),
      open_(ctx.g, &WindowOpenFlags::ViewFilePropertyOpen, &ctx.views, ViewKind::FileProperty, this)
{
    setObjectName(QStringLiteral("frmViewFileProperty"));
    setWindowTitle(QStringLiteral("Свойства"));

    imgIcon = new QLabel(this);
    // Stands until OutData() finds a known kind and replaces it.
    imgIcon->setPixmap(PlainFileIcon(kIconSide));
    imgIcon->setFixedSize(kIconSide, kIconSide);

    auto* form = new QFormLayout;
    // Adds a row and hands back its box. The rows appear in the order of the calls, so moving a
    // call moves its row.
    auto field = [this, form](const QString& label) {
        auto* box = new QLineEdit(this);
        box->setReadOnly(true);
        box->setMinimumWidth(320);
        form->addRow(label, box);
        return box;
    };
    txtName = field(QStringLiteral("Файл:"));
    txtLocation = field(QStringLiteral("Размещение:"));
    txtType = field(QStringLiteral("Тип файла:"));
    txtApplication = field(QStringLiteral("Приложение:"));
    txtSystem = field(QStringLiteral("Система:"));
    txtVersion = field(QStringLiteral("Версия:"));
    txtSize = field(QStringLiteral("Размер:"));
    txtCreated = field(QStringLiteral("Дата создания:"));
    txtModified = field(QStringLiteral("Дата изменения:"));
    txtSerial = field(QStringLiteral("ЖКВ-9 s/n:"));
    txtRecordMode = field(QStringLiteral("Тип записи:"));

    cmdClose = new QPushButton(QStringLiteral("Закрыть"), this);
    cmdClose->setDefault(true);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    auto* top = new QHBoxLayout;
    top->addWidget(imgIcon, 0, Qt::AlignTop);
    top->addLayout(form, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdClose);
    auto* all = new QVBoxLayout(this);
    all->addLayout(top);
    all->addLayout(buttons);
    // Ties the window to the layout's size hint; the user cannot resize it.
    all->setSizeConstraint(QLayout::SetFixedSize);

    // Must follow the creation of all the boxes, because OutData() writes to them without testing
    // for null.
    OutData();
    adjustSize();
    CentreOnScreen(this);
}

void frmViewFileProperty::OutData()
{
    const FilePropertyTexts t = ComposeFileProperty(g_);
    if (t.kind) {
        imgIcon->setPixmap(FileKindIcon(t.kind->kind, kIconSide));
        txtType->setText(t.kind->type);
        txtApplication->setText(t.kind->application);
        txtSystem->setText(t.kind->system);
        // setText() leaves the cursor at the end, which would scroll a text wider than its box to
        // its tail.
        for (QLineEdit* box : {txtType, txtApplication, txtSystem}) box->setCursorPosition(0);
    }
    // Long texts show their beginning.
    const std::pair<QLineEdit*, const QString*> fields[] = {
        {txtName, &t.name},       {txtLocation, &t.location}, {txtVersion, &t.version},
        {txtSize, &t.size},       {txtCreated, &t.created},   {txtModified, &t.modified},
        {txtSerial, &t.serial},   {txtRecordMode, &t.recordMode}};
    // These boxes are written on each call, even with an empty text, so a file that has vanished
    // clears its name, size and time of change.
    for (const auto& [box, text] : fields) {
        box->setText(*text);
        box->setCursorPosition(0);
    }
}

// Whatever the pass reports, everything is composed again, the look at the disk included.
void frmViewFileProperty::refreshAll(const RefreshPass& pass)
{
    (void)pass;
    OutData();
}

}  // namespace modMain
