// The text boxes of the set-up dialogs whose texts go into the fixed-width text fields of the
// data file header: typed or pasted, a text longer than its field is cut in the box to what the
// field keeps, and Apply stores that whole. The widths and places are those of the header's
// layout; the saved file is read at those places and decoded with iconv, not by the program.
#include <gtest/gtest.h>
#include <iconv.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>
#include <vector>

#include "DialogTest.h"
#include "QtPrinters.h"
#include "files/modFile.h"
#include "setup/FieldWidth.h"
#include "setup/frmSetupChannels.h"
#include "setup/frmSetupObject.h"
#include "shell/DataFolder.h"

namespace {

// ---- The rule of the cut ---------------------------------------------------------------------

TEST(FieldWidthRule, WhatGoesOverIsCutFromWhatWasJustPutIn)
{
    struct Case {
        const char* what;
        QString text;
        qsizetype cursor;
        int width;
        bool note;
        QString kept;  // the text once the cut is taken out
    };
    const Case cases[] = {
        {"fits", QStringLiteral("ВГП"), 3, 3, false, QStringLiteral("ВГП")},
        {"typed at the end", QStringLiteral("абвгде"), 6, 4, false, QStringLiteral("абвг")},
        {"pasted into the middle: the paste is cut, not the text after it", QStringLiteral("абXYZвг"), 5, 5,
         false, QStringLiteral("абXвг")},
        {"blanks at both ends take no room", QStringLiteral("   абвг  "), 9, 4, false,
         QStringLiteral("   абвг  ")},
        {"blanks in front, then too much", QStringLiteral("  абвгд"), 7, 4, false, QStringLiteral("  абвг")},
        {"a blank inside counts", QStringLiteral("аб вг"), 5, 4, false, QStringLiteral("аб в")},
        {"cursor in front of the overflow: the end is cut", QStringLiteral("абвгде"), 0, 4, false,
         QStringLiteral("абвг")},
        {"a line break counts twice", QStringLiteral("аб\nвг"), 5, 5, true, QStringLiteral("аб\nв")},
        {"a break typed into a full note is refused", QStringLiteral("аб\nвг"), 3, 4, true,
         QStringLiteral("абвг")},
        {"a break at the end takes no room", QStringLiteral("аб\nв"), 4, 4, true, QStringLiteral("аб\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto length = c.note ? setup::NoteFieldLength : setup::FieldLength;
        QString text = c.text;
        if (const auto cut = setup::OverflowOf(text, c.cursor, c.width, length))
            text.remove(cut->from, cut->count);
        EXPECT_EQ(text, c.kept);
        EXPECT_LE(length(text), c.width);
    }
}

// ---- The dialogs -----------------------------------------------------------------------------

// The text fields of the header (layout 20) that the set-up dialogs fill: place, direction,
// formula and sensor description per channel, station and operating mode, and the description
// of 1000 characters (27 fields of 32, then the note of 136).
constexpr int kPlace = 590, kDirection = 2190, kFormula = 3246, kSensor = 5230;
constexpr int kStation = 70, kMode = 124, kDescription = 15096;

enum class Dialog { Channels, Object };

struct FieldBox {
    Dialog dialog;
    QString box;  // the box's object name
    int offset;   // where its field starts in the header
    int width;    // characters the field keeps
    bool note = false;
};

std::vector<FieldBox> FieldBoxes()
{
    std::vector<FieldBox> boxes;
    for (int n = 1; n <= 32; ++n) {
        const auto name = [n](const char* control) {
            return QString::fromLatin1(control) + QStringLiteral("(%1)").arg(n);
        };
        boxes.push_back({Dialog::Channels, name("cmbPlace"), kPlace + 50 * (n - 1), 50});
        boxes.push_back({Dialog::Channels, name("cmbDirect"), kDirection + 25 * (n - 1), 25});
        boxes.push_back({Dialog::Channels, name("txtSensorName"), kSensor + 25 * (n - 1), 25});
        boxes.push_back({Dialog::Channels, name("txtF"), kFormula + 50 * (n - 1), 50});
    }
    boxes.push_back({Dialog::Object, QStringLiteral("cmbStation"), kStation, 50});
    boxes.push_back({Dialog::Object, QStringLiteral("cmbMode"), kMode, 50});
    for (int j = 0; j < 27; ++j)
        boxes.push_back({Dialog::Object, QStringLiteral("txtData(%1)").arg(j), kDescription + 32 * j, 32});
    boxes.push_back({Dialog::Object, QStringLiteral("txtData(27)"), kDescription + 27 * 32, 136, true});
    return boxes;
}

// A long real text, different for every box, and always longer than its field. The formula is
// stored in lower case, so its text is written so.
QString LongText(const FieldBox& b, int index)
{
    if (b.note)
        return QStringLiteral(
            "Верхний генераторный подшипник,\nнаправление к нижнему бьефу;\nдатчик ВК-1 бесконтактный "
            "вихретоковый,\nзазор 1,5 мм;\nпроверен перед пуском агрегата");
    const QString text =
        QStringLiteral("%1 ").arg(index) +
        QStringLiteral("Верхний генераторный подшипник, направление к нижнему бьефу, датчик ВК-1");
    return b.box.startsWith(u"txtF") ? text.toLower() : text;
}

// What the field keeps of a text: its first width characters, a line break as CR LF, never
// half of one; blanks at its end are the field's padding.
QString Kept(const FieldBox& b, const QString& text)
{
    QString kept = text;
    kept.replace(u'\n', QStringLiteral("\r\n"));
    kept = kept.left(b.width);
    if (kept.endsWith(u'\r')) kept.chop(1);
    while (kept.endsWith(u' ')) kept.chop(1);
    return kept;
}

// The text field at offset, decoded from Windows-1251.
QString HeaderText(const QByteArray& header, int offset, int width)
{
    QByteArray in = header.mid(offset, width);
    QByteArray out(width * 4, '\0');
    iconv_t cd = iconv_open("UTF-8", "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) return QStringLiteral("(iconv has no CP1251)");
    char* src = in.data();
    char* dst = out.data();
    size_t srcLeft = static_cast<size_t>(in.size()), dstLeft = static_cast<size_t>(out.size());
    const size_t done = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return QStringLiteral("(not Windows-1251)");
    return QString::fromUtf8(out.constData(), out.size() - static_cast<qsizetype>(dstLeft));
}

enum class Way { Typed, Pasted };

class FieldWidths : public measuresetup::DialogTest, public ::testing::WithParamInterface<Way> {
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        platform::setDataFolderOverride(t.dir);
    }
    void TearDown() override
    {
        platform::setDataFolderOverride(QString());
        DialogTest::TearDown();
    }

    // Puts the text into the box as the user does, and returns what the box then holds.
    static QString Enter(QWidget* dialog, const FieldBox& b, const QString& text, Way way)
    {
        QWidget* box = dialog->findChild<QWidget*>(b.box);
        if (!box) return QStringLiteral("(no box ") + b.box + u')';
        if (auto* combo = qobject_cast<QComboBox*>(box)) box = combo->lineEdit();
        auto* line = qobject_cast<QLineEdit*>(box);
        auto* note = qobject_cast<QPlainTextEdit*>(box);
        if (line) line->clear();
        if (note) note->clear();
        if (way == Way::Typed) {
            for (const QChar ch : text) {
                if (ch == u'\n')
                    QTest::keyClick(box, Qt::Key_Return);
                else
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(ch), Qt::NoModifier);
            }
        } else {
            QGuiApplication::clipboard()->setText(text);
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        }
        return line   ? line->text()
               : note ? note->toPlainText()
                      : QStringLiteral("(no text box ") + b.box + u')';
    }

    // Saves the record in memory and returns the header of the file.
    QByteArray SavedHeader()
    {
        switchOnFirst(32);
        t.g.DataN = 1024;
        t.g.ModeRec = 1;
        t.g.PathFileData = t.dir + QStringLiteral("/fields.qdl");
        modFile::DataFileRecords records;
        if (!modFile::SaveDataFile(t.g, records)) return {};
        QFile f(t.g.PathFileData);
        return f.open(QIODevice::ReadOnly) ? f.read(23100) : QByteArray();
    }
};

TEST_P(FieldWidths, EveryBoxTakesWhatItsFieldKeepsAndApplyStoresItWhole)
{
    const Way way = GetParam();
    const std::vector<FieldBox> boxes = FieldBoxes();

    auto channels = std::make_unique<setup::frmSetupChannels>(t.ctx);
    auto object = std::make_unique<frmSetupObject>(t.ctx);
    channels->show();
    object->show();
    // Every channel on as a temperature channel, whose formula is shown and stored.
    for (int n = 1; n <= 32; ++n) {
        channels->chkChannel[n]->setChecked(true);
        channels->EnableElements(n);
        channels->cmbChannel[n]->setCurrentIndex(7);
        emit channels->cmbChannel[n]->activated(7);
    }

    std::vector<QString> typed;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const FieldBox& b = boxes[i];
        SCOPED_TRACE(b.box.toStdString());
        typed.push_back(LongText(b, static_cast<int>(i)));
        ASSERT_GT(typed.back().size(), b.width);
        QWidget* dialog = b.dialog == Dialog::Channels ? static_cast<QWidget*>(channels.get()) : object.get();
        // What the box holds, as its field counts it: blanks typed after the last character
        // that fitted take no room and are dropped at Apply.
        QString held = Enter(dialog, b, typed.back(), way).trimmed();
        EXPECT_EQ(held.replace(u'\n', QStringLiteral("\r\n")), Kept(b, typed.back()).trimmed());
    }

    channels->cmdApply_Click();
    object->Apply();
    const QByteArray header = SavedHeader();
    ASSERT_EQ(header.size(), 23100);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        const FieldBox& b = boxes[i];
        SCOPED_TRACE(b.box.toStdString());
        const QString kept = Kept(b, typed[i]);
        EXPECT_EQ(HeaderText(header, b.offset, b.width), kept + QString(b.width - kept.size(), u' '));
    }
}

INSTANTIATE_TEST_SUITE_P(TypedAndPasted, FieldWidths, ::testing::Values(Way::Typed, Way::Pasted),
                         [](const ::testing::TestParamInfo<Way>& info) {
                             return info.param == Way::Typed ? "Typed" : "Pasted";
                         });

// A paste into a box that is full takes nothing of what the box holds: the paste is cut.
TEST_F(FieldWidths, APasteIntoAFullBoxKeepsWhatTheBoxHeld)
{
    setup::frmSetupChannels d(t.ctx);
    d.show();
    QLineEdit* box = d.txtSensorName[1];
    const QString full = QStringLiteral("Датчик ВК-1 вихретоковый.");  // 25 characters
    ASSERT_EQ(full.size(), 25);
    box->setText(full);
    box->setCursorPosition(6);
    QGuiApplication::clipboard()->setText(QStringLiteral(" бесконтактный"));
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), full);
    EXPECT_EQ(box->cursorPosition(), 6);

    // Blanks around the text take none of the room, as Apply drops them.
    box->setText(QStringLiteral("   ") + full.left(24));
    box->end(false);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("!"), Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QStringLiteral("?"), Qt::NoModifier);
    EXPECT_EQ(box->text(), QStringLiteral("   ") + full.left(24) + QStringLiteral("!"));
}

// The note keeps its line breaks as CR LF: each takes two of its 136 characters, in the box too,
// and undoing a paste that was cut brings back the note as it was.
TEST_F(FieldWidths, TheNoteCountsItsLineBreaksTwice)
{
    frmSetupObject d(t.ctx);
    d.show();
    QPlainTextEdit* note = d.txtNote;
    note->setPlainText(QString(130, u'н'));
    note->moveCursor(QTextCursor::End);
    QGuiApplication::clipboard()->setText(QStringLiteral("\nконец"));
    QTest::keyClick(note, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(note->toPlainText(), QString(130, u'н') + QStringLiteral("\nконе"));
    QTest::keyClick(note, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(note->toPlainText(), QString(130, u'н'));
    d.Apply();
    EXPECT_EQ(t.g.RemarkText[27], QString(130, u'н'));
}

}  // namespace
