// The data file properties: the kind fields by the file's ending (an unknown ending leaves them
// as they were), the size with its digit groups, the record kind (an unknown value shows its
// number), the folder and version texts, a file that is gone, and the window's refresh by the
// recompute while it is open.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>

#include "AppTestContext.h"
#include "QtPrinters.h"
#include "QtTestApp.h"
#include "model/Refresh.h"
#include "model/frmViewFileProperty.h"
#include "text/Text.h"

using namespace modMain;

namespace {

// A file of the given length (sparse: nothing is written).
QString makeFile(const QString& dir, const QString& name, qint64 length = 0)
{
    const QString path = dir + QLatin1Char('/') + name;
    QFile f(path);
    // EXPECT, not ASSERT: the fatal gtest macros return without a value, which a function
    // returning QString cannot do. A failed open is reported and the path is still returned.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    // Opening for writing has emptied the file, so this sets its exact size: the default 0 leaves
    // it empty, 1234567 makes a file that reports that many bytes.
    EXPECT_TRUE(f.resize(length));
    return path;
}

}  // namespace

// One window goes through all the rows, with OutData called after each change of path, so a field
// that a row does not set still holds the value of the row before.
TEST(FileProperty, KindFieldsByTheFileEnding)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    struct Case {
        const char* name;
        const char* type;
        const char* application;
        const char* system;
    };
    // The order of the rows matters: the last two expect the texts of sound.wav and must stay
    // directly behind it. RUN.QDL shows that the case of the ending does not count; "qd" has no
    // dot at all.
    const Case cases[] = {
        {"run.qdl", "Файл данных Quandrell", "Quandrell", "ЖКВ-9 (Жикварон гидроагрегата)"},
        {"RUN.QDL", "Файл данных Quandrell", "Quandrell", "ЖКВ-9 (Жикварон гидроагрегата)"},
        {"gret.ddi", "Файл данных ГРЕТ-6", "gret", "ГРЕТ-6 (Гретоскоп)"},
        {"virs.mmk", "Файл данных ВИРС-12", "mmk", "ВИРС-12 (Вирсограф)"},
        {"sound.wav", "RIFF WAVE файл", "WaveLab", "-"},
        // Not listed: the fields keep what the file before showed.
        {"notes.txt", "RIFF WAVE файл", "WaveLab", "-"},
        {"qd", "RIFF WAVE файл", "WaveLab", "-"},
    };
    // The path must be set before the window is built, because the constructor already fills the
    // fields: the type is checked below before any call of OutData.
    t.g.PathFileData = makeFile(t.dir, QStringLiteral("first.qdl"));
    frmViewFileProperty w(t.ctx);
    EXPECT_TRUE(t.g.ViewFilePropertyOpen);
    EXPECT_EQ(w.txtType->text(), QStringLiteral("Файл данных Quandrell"));
    for (const Case& c : cases) {
        t.g.PathFileData = makeFile(t.dir, QString::fromUtf8(c.name));
        w.OutData();
        EXPECT_EQ(w.txtName->text(), QString::fromUtf8(c.name));
        EXPECT_EQ(w.txtType->text(), QString::fromUtf8(c.type)) << c.name;
        EXPECT_EQ(w.txtApplication->text(), QString::fromUtf8(c.application)) << c.name;
        EXPECT_EQ(w.txtSystem->text(), QString::fromUtf8(c.system)) << c.name;
    }
}

TEST(FileProperty, SizeTextHasDigitGroupsAndTheUnit)
{
    struct Case {
        qint64 bytes;
        const char* text;
    };
    // Groups of three are counted from the right: 999 needs no gap, 1000 is the first size with
    // one. 4294967296 is 2 to the power 32, one more than 32 unsigned bits hold, so a size
    // narrowed on its way would show here.
    const Case cases[] = {
        {1234567, "1 234 567 байт"}, {999, "999 байт"}, {1000, "1 000 байт"}, {0, "0 байт"},
        {4294967296LL, "4 294 967 296 байт"}
    };
    for (const Case& c : cases) EXPECT_EQ(FileSizeText(c.bytes), QString::fromUtf8(c.text)) << c.bytes;

    // The text function above needs no application; the window does. This part checks that the
    // size on disk reaches the field through the same grouping.
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.g.PathFileData = makeFile(t.dir, QStringLiteral("big.qdl"), 1234567);
    frmViewFileProperty w(t.ctx);
    EXPECT_EQ(w.txtSize->text(), QStringLiteral("1 234 567 байт"));
}

TEST(FileProperty, RecordKindByModeRecAndAnUnknownOneAsItsNumber)
{
    // 0 to 3 are the named kinds; 4 and -1 lie just outside either end and must come out as plain
    // digits.
    const std::pair<int32_t, const char*> cases[] = {
        {0, "Привязанный"}, {1, "Непрерывный"}, {2, "Временной"}, {3, "Циклический"}, {4, "4"}, {-1, "-1"}};
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.g.PathFileData = makeFile(t.dir, QStringLiteral("run.qdl"));
    frmViewFileProperty w(t.ctx);
    for (const auto& [mode, text] : cases) {
        t.g.ModeRec = mode;
        w.OutData();
        EXPECT_EQ(w.txtRecordMode->text(), QString::fromUtf8(text)) << mode;
    }
}

TEST(FileProperty, FolderVersionDatesAndSerialNumber)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    QDir(t.dir).mkdir(QStringLiteral("Records"));
    const QString path = makeFile(t.dir + QStringLiteral("/Records"), QStringLiteral("run.qdl"), 10);
    t.g.PathFileData = path;
    t.g.FileVersionMajor = 1;
    t.g.FileVersionMinor = 20;
    t.g.FileVersionRevision = 630;
    // The expected text pads the day and month to two digits but not the hour: 4 March, 5:06:07
    // gives "04.03.2021 5:06:07".
    t.g.DateTimeRecord = vb::toOleDate(QDate(2021, 3, 4), QTime(5, 6, 7));
    // The trailing spaces must not reach the field, which is compared with the bare number below.
    t.g.ModuleSerialNumber = QStringLiteral("3T123456        ");
    frmViewFileProperty w(t.ctx);
    EXPECT_EQ(w.txtLocation->text(), t.dir + QStringLiteral("/Records/"));
    EXPECT_EQ(w.txtVersion->text(), QStringLiteral("1.20.630"));
    EXPECT_EQ(w.txtCreated->text(), QStringLiteral("04.03.2021 5:06:07"));
    // The time of writing is not known beforehand, so the expected text is made from the file's
    // own time stamp.
    EXPECT_EQ(w.txtModified->text(), vb::dateTimeText(vb::toOleDate(QFileInfo(path).lastModified())));
    // Without this check, two empty texts would pass the comparison above.
    EXPECT_FALSE(w.txtModified->text().isEmpty());
    EXPECT_EQ(w.txtSerial->text(), QStringLiteral("3T123456"));

    // The file is gone: no name, size or change date; the record's own values stay.
    QFile::remove(path);
    // PathFileData still names the removed file, so the folder can still be shown, while name,
    // size and change date have to be emptied rather than keep their earlier texts.
    w.OutData();
    EXPECT_EQ(w.txtName->text(), QString());
    EXPECT_EQ(w.txtSize->text(), QString());
    EXPECT_EQ(w.txtModified->text(), QString());
    EXPECT_EQ(w.txtLocation->text(), t.dir + QStringLiteral("/Records/"));
    EXPECT_EQ(w.txtVersion->text(), QStringLiteral("1.20.630"));
}

TEST(FileProperty, TheRecomputeRefillsTheOpenWindowAndItsFlagFollowsIt)
{
    testsupport::qtApp();
    apptest::AppTestContext t;
    t.lib.passThrough = false;
    t.g.PathFileData = makeFile(t.dir, QStringLiteral("a.qdl"));
    {
        // The inner block sets the window's lifetime: building it sets the flag and enters it in
        // the views, and the closing brace destroys it before the last two checks.
        frmViewFileProperty w(t.ctx);
        EXPECT_TRUE(t.g.ViewFilePropertyOpen);
        EXPECT_EQ(t.views.get(ViewKind::FileProperty), &w);
        t.g.PathFileData = makeFile(t.dir, QStringLiteral("b.wav"));
        // OutData is not called here: the new name and type can only arrive through the refresh.
        RefreshAll(t.ctx, 0);
        EXPECT_EQ(w.txtName->text(), QStringLiteral("b.wav"));
        EXPECT_EQ(w.txtType->text(), QStringLiteral("RIFF WAVE файл"));
    }
    EXPECT_FALSE(t.g.ViewFilePropertyOpen);
    // The entry must go with the window, or a later refresh would reach a destroyed object.
    EXPECT_EQ(t.views.get(ViewKind::FileProperty), nullptr);
}
