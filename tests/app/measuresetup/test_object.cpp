// The object description dialog: trim-then-cut of the station, mode, unit, fields and note, the
// keys and the state it leaves, "Очистка", the field the status bar asks for, and the header of
// the next data file saved, read back by the data-file module.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "DialogTest.h"
#include "QtPrinters.h"
#include "files/DataFileLayout.h"
#include "files/modFile.h"
#include "model/StateProcedures.h"
#include "settings/SettingsStore.h"
#include "setup/frmSetupObject.h"
#include "text/Cp1251.h"

namespace {

class ObjectDescription : public measuresetup::DialogTest {};

QString repeated(const char* piece, int times)
{
    QString s;
    for (int i = 0; i < times; ++i) s += QString::fromUtf8(piece);
    return s;
}

}  // namespace

TEST(ObjectRules, FieldsAreTrimmedThenCut)
{
    const QString forty = repeated("Ж", 40);
    struct Case {
        int field;
        QString typed;
        QString stored;
    };
    const Case cases[] = {
        {0, QStringLiteral("  Ротор  "), QStringLiteral("Ротор")},
        {5, forty, forty.left(32)},
        // Blanks in front do not take room of the 32 characters.
        {26, QStringLiteral("      ") + forty, forty.left(32)},
        {3, QString(), QString()},
        {27, repeated("n", 150), repeated("n", 136)},
        // The note's line breaks are CR LF and count toward its 136 characters.
        {27, QStringLiteral("первая\nвторая\n"), QStringLiteral("первая\r\nвторая")},
        {27, repeated("a", 130) + QStringLiteral("\nbcdefgh"), repeated("a", 130) + QStringLiteral("\r\nbcde")},
        // A cut through a line break leaves neither half of it.
        {27, repeated("a", 135) + QStringLiteral("\nb"), repeated("a", 135)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(setup::RemarkFieldText(c.field, c.typed), c.stored);
    }
    EXPECT_EQ(setup::NoteForEditor(QStringLiteral("a\r\nb")), QStringLiteral("a\nb"));

    const std::pair<const char*, int32_t> units[] = {
        {"12", 12}, {" 7 ", 7}, {"", 0}, {"abc", 0}, {"12,5", 12}, {"99999999999", 0}, {"-", 0},
    };
    for (const auto& [text, unit] : units) EXPECT_EQ(setup::UnitNumberOf(QString::fromUtf8(text)), unit) << text;
}

// Apply takes the texts, saves them, refreshes the status bar and the views and marks the
// record unsaved; the next opening shows them, with an empty unit box for unit 0.
TEST_F(ObjectDescription, ApplyStoresTheDescription)
{
    t.g.DataSave = true;
    frmSetupObject d(t.ctx);
    EXPECT_EQ(d.cmbAgregat->currentText(), QStringLiteral("1"));
    EXPECT_EQ(d.cmbAgregat->count(), 23);
    EXPECT_EQ(d.cmbStation->count(), t.g.StationNameList.size());
    d.cmbStation->setEditText(QStringLiteral("  Тальская ГЭС  "));
    d.cmbAgregat->setEditText(QStringLiteral("x"));
    d.cmbMode->setEditText(QStringLiteral("Выбег "));
    d.txtData[0]->setText(repeated("Щ", 40));
    d.txtNote->setPlainText(QStringLiteral("строка 1\nстрока 2"));
    d.Apply();
    EXPECT_EQ(t.g.StationName, QStringLiteral("Тальская ГЭС"));
    EXPECT_EQ(t.g.UnitNumber, 0);
    EXPECT_EQ(t.g.ModeText, QStringLiteral("Выбег"));
    EXPECT_EQ(t.g.RemarkText[0], repeated("Щ", 32));
    EXPECT_EQ(t.g.RemarkText[27], QStringLiteral("строка 1\r\nстрока 2"));
    EXPECT_FALSE(t.g.DataSave);
    EXPECT_TRUE(t.host.calls.contains(QStringLiteral("RefreshStatusBar")));
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("Station")), QStringLiteral("Тальская ГЭС"));
    EXPECT_EQ(t.store.readText(QStringLiteral("Config"), QStringLiteral("Agregat")), QStringLiteral("0"));
    EXPECT_EQ(t.store.readText(QStringLiteral("Remark"), QStringLiteral("Remark0")), repeated("Щ", 32));

    frmSetupObject again(t.ctx);
    EXPECT_EQ(again.cmbAgregat->currentText(), QString());
    EXPECT_EQ(again.txtNote->toPlainText(), QStringLiteral("строка 1\nстрока 2"));
    again.cmbAgregat->setEditText(QStringLiteral("12"));
    again.Clear();
    for (QLineEdit* box : again.txtData) EXPECT_TRUE(box->text().isEmpty());
    EXPECT_TRUE(again.txtNote->toPlainText().isEmpty());
    EXPECT_EQ(again.cmbStation->currentText(), QStringLiteral("Тальская ГЭС"));
    again.cmdOK->click();
    EXPECT_EQ(t.g.UnitNumber, 12);
    EXPECT_EQ(t.g.RemarkText[0], QString());

    // Cancel stores nothing.
    frmSetupObject third(t.ctx);
    third.cmbStation->setEditText(QStringLiteral("Другая"));
    third.cmdCancel->click();
    EXPECT_EQ(t.g.StationName, QStringLiteral("Тальская ГЭС"));
}

// The field the main status bar asked for gets the focus, at every opening.
TEST_F(ObjectDescription, TheStatusBarsFieldGetsTheFocus)
{
    for (int focus = 1; focus <= 3; ++focus) {
        t.g.SetupObjectFocus = focus;
        frmSetupObject d(t.ctx);
        d.Form_Activate();
        QWidget* want = focus == 1 ? d.cmbStation : focus == 2 ? d.cmbAgregat : d.cmbMode;
        EXPECT_TRUE(d.focusWidget() == want || want->isAncestorOf(d.focusWidget())) << focus;
    }
}

// The description applied is carried by the header of the next data file saved: the bytes of
// its fields, and the data-file module's reading of them.
TEST_F(ObjectDescription, TheNextDataFileCarriesIt)
{
    frmSetupObject d(t.ctx);
    d.cmbStation->setEditText(QStringLiteral("Братская ГЭС"));
    d.cmbAgregat->setEditText(QStringLiteral("7"));
    d.cmbMode->setEditText(QStringLiteral("Разгон"));
    d.txtData[1]->setText(QStringLiteral("   ") + repeated("Ы", 40));
    d.txtData[26]->setText(QStringLiteral("последнее"));
    d.txtNote->setPlainText(repeated("п", 130) + QStringLiteral("\nконец"));
    d.Apply();

    for (int n = 1; n <= 32; ++n) t.g.ChannelOn[modMain::ChannelSlot(n)] = n == 1 ? 1 : 0;
    modMain::AccountChannelOnN(t.g);
    t.g.DataN = 1024;
    t.g.ModeRec = 1;
    t.g.PathFileData = t.dir + QStringLiteral("/described.qdl");
    modFile::DataFileRecords records;
    ASSERT_TRUE(modFile::SaveDataFile(t.g, records));

    const files::Layout& layout = files::layoutOf(files::CurrentLayout);
    const auto* header = reinterpret_cast<const char*>(records.FileHeader.data());
    const char* description = header + layout.at(files::Field::Description);
    EXPECT_EQ(QByteArray(description + 32, 32), vb::toCp1251(repeated("Ы", 32)));
    EXPECT_EQ(QByteArray(description + 26 * 32, 32), vb::fixedField(QStringLiteral("последнее"), 32));
    EXPECT_EQ(QByteArray(description + 27 * 32, 136),
              vb::toCp1251(repeated("п", 130) + QStringLiteral("\r\nконе")));
    EXPECT_EQ(QByteArray(header + layout.at(files::Field::StationName), 50),
              vb::fixedField(QStringLiteral("Братская ГЭС"), 50));

    modMain::GlobalState read;
    read.PathFileData = t.g.PathFileData;
    modFile::DataFileRecords readRecords;
    ASSERT_TRUE(modFile::OpenDataFile(read, readRecords));
    EXPECT_EQ(read.StationName, QStringLiteral("Братская ГЭС"));
    EXPECT_EQ(read.UnitNumber, 7);
    EXPECT_EQ(read.ModeText, QStringLiteral("Разгон"));
    EXPECT_EQ(read.RemarkText[1], repeated("Ы", 32));
    EXPECT_EQ(read.RemarkText[26], QStringLiteral("последнее"));
    EXPECT_EQ(read.RemarkText[27], repeated("п", 130) + QStringLiteral("\r\nконе"));
}
