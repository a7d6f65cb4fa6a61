// The program's own empty store — at its start, before anything is loaded or measured, and after
// the recording set-up's Apply — is no record: the parameter line shows each label with "?" in
// every set (the nominal frequency is the unit's and stays), and the parameter table leaves every
// value cell empty while the channels' own columns stay, though the channels' constants give
// values (an offset of -2000 µm) over the empty store. A record of the same channels opened from
// its file shows values.
#include <gtest/gtest.h>

#include <QMdiArea>
#include <QMdiSubWindow>

#include "ProgramUnderTest.h"
#include "QtPrinters.h"
#include "files/modFile.h"
#include "mainwin/FileCommands.h"
#include "mainwin/MainMenus.h"
#include "model/OpenViews.h"
#include "model/StateEvents.h"
#include "model/StateProcedures.h"
#include "parameters/frmViewTable.h"
#include "setup/frmSetupRec.h"
#include "signal/PanelBar.h"
#include "signal/frmViewSignal.h"

namespace {

QString S(const char* s)
{
    return QString::fromUtf8(s);
}

class EmptyStoreValues : public ::testing::Test, protected testsupport::ProgramUnderTest {
protected:
    void SetUp() override
    {
        startAndLoad();
        g->ModeRec = 1;
        // The channel set-up: a runout channel of zero shift -1600 codes at 1 mV/µm, whose type
        // the cases change, a displacement channel and a current meter.
        for (int n = 1; n <= modMain::ChannelsPerFrame; ++n) g->ChannelOn[modMain::ChannelSlot(n)] = 0;
        channel(2, 0, S("Верхний"), S("+X"), S("Д1"));
        g->ChannelZero[modMain::ChannelSlot(2)] = -1600;
        channel(4, 1, S("Крышка"), S("Z"), S("В1"));
        channel(5, 12, S("Точка 5"), QString(), S("ГР-5"));
        modMain::AccountChannelOnN(*g);
        w->menus().setChecked(S("mnuSignalStatusBarParameter"), true);
        select(2);
        w->Click(S("mnuViewSignal"));
        w->Click(S("mnuViewTable"));
        ASSERT_NE(signalView(), nullptr);
        ASSERT_NE(table(), nullptr);
    }
    void TearDown() override
    {
        w->close();
        stop();
    }

    void channel(int n, int type, const QString& place, const QString& direction, const QString& sensor)
    {
        const size_t c = modMain::ChannelSlot(n);
        g->ChannelOn[c] = g->ChannelView[c] = 1;
        g->ChannelType[c] = type;
        g->ChannelPlace[c] = place;
        g->ChannelDirection[c] = direction;
        g->SensorName[c] = sensor;
        g->ChannelSens[c] = 1;
    }
    // The channel toolbar's choice of the active channel.
    void select(int n)
    {
        w->SelectActiveChannel(n);
        w->RefreshToolbarMainMenu();
    }
    signalview::frmViewSignal* signalView()
    {
        auto* v = dynamic_cast<signalview::frmViewSignal*>(w->context().views.get(modMain::ViewKind::Signal));
        if (v) v->flushBuild();
        return v;
    }
    parameters::frmViewTable* table()
    {
        return dynamic_cast<parameters::frmViewTable*>(w->context().views.get(modMain::ViewKind::Table));
    }
    QStringList line()
    {
        QStringList texts;
        signalview::PanelBar& bar = signalView()->StatusBarParameter();
        for (int i = 1; i <= bar.count(); ++i)
            if (bar.panel(i)->isPanelShown()) texts << bar.panel(i)->text();
        return texts;
    }
    QStringList row(int r)
    {
        const parameters::TableGrid& grid = table()->table().grid;
        QStringList out;
        for (int c = 0; c < grid.cols; ++c) out << grid.cell(r, c);
        return out;
    }
};

TEST_F(EmptyStoreValues, NoValueIsShownAtTheStartAndAfterTheRecordingSetUpsApply)
{
    struct Set {
        int32_t type;
        QStringList texts;
    };
    const Set sets[] = {
        {0, {S("ОУ (0-20Гц): ?"), S("1 гарм.: ?"), S("Смещение: ?")}},
        {1, {S("ОУ (0-200Гц): ?"), S("0-1Гц: ?"), S("1-30Гц: ?"), S("30-200Гц: ?"), S("1 гарм.: ?")}},
        {5, {S("Начальное: ?"), S("Максимальное: ?"), S("Среднее: ?"), S("Минимальное: ?"), S("Конечное: ?")}},
        {12, {S("Частота вращения: ?"), S("Расход: ?")}},
        {14, {S("ОУ (0-200Гц): ?"), S("1 гарм.: ?")}},
    };
    // The rows of the table with the runout, displacement and current-meter channels active.
    const struct {
        int32_t active;
        QStringList row;
    } rows[] = {
        {2, {S("Биение"), S("Верхний"), S("+X"), S("Д1"), S(""), S(""), S(""), S("")}},
        {4, {S("Виброперемещение"), S("Крышка"), S("Z"), S("В1"), S(""), S(""), S(""), S(""), S(""), S("")}},
        {5, {S("1"), S("5"), S("Точка 5"), S("ГР-5"), S("1"), S("0"), S(""), S(""), S(""), S("")}},
    };
    const auto noValues = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const Set& set : sets) {
            SCOPED_TRACE(set.type);
            g->ChannelType[modMain::ChannelSlot(2)] = set.type;
            select(2);
            EXPECT_EQ(line(), set.texts);
        }
        // The marker's set: its nominal frequency is the unit's.
        g->ChannelType[modMain::ChannelSlot(2)] = 3;
        select(2);
        const QStringList marker = line();
        ASSERT_EQ(marker.size(), 3);
        EXPECT_EQ(marker.mid(0, 2), (QStringList{S("Частота вращения: ?"), S("Количество оборотов: ?")}));
        EXPECT_TRUE(marker[2].startsWith(S("Номинальная частота 1 гармоники: "))) << marker[2].toStdString();
        EXPECT_FALSE(marker[2].contains(u'?'));
        g->ChannelType[modMain::ChannelSlot(2)] = 0;
        for (const auto& r : rows) {
            SCOPED_TRACE(r.active);
            select(r.active);
            EXPECT_EQ(row(1), r.row);
            EXPECT_TRUE(table()->table().CopyText().contains(r.row.join(u'\t')));
        }
    };
    ASSERT_TRUE(w->events().storeEmpty());
    noValues("the program's start");

    frmSetupRec setup(w->context());
    ASSERT_TRUE(setup.Apply());
    noValues("the recording set-up's Apply");

    // The same channels over a record of the same empty frames, opened from its file: values.
    const QString path = dir + S("/zeros.qdl");
    g->PathFileData = path;
    ASSERT_TRUE(modFile::SaveDataFile(*g));
    w->files().SetFileDialog([&](const FileDialogRequest&) { return path; });
    w->Click(S("mnuFileOpen"));
    ASSERT_EQ(g->PathFileData, path);
    select(2);
    w->Click(S("mnuViewSignal"));
    w->Click(S("mnuViewTable"));
    ASSERT_NE(signalView(), nullptr);
    ASSERT_NE(table(), nullptr);
    select(2);
    const QStringList shown = line();
    ASSERT_EQ(shown.size(), 3);
    // (A first harmonic of 1 µm or less reads "?" over any record.)
    for (const QString& panel : {shown[0], shown[2]}) EXPECT_FALSE(panel.contains(u'?')) << panel.toStdString();
    EXPECT_TRUE(shown[2].startsWith(S("Смещение: "))) << shown[2].toStdString();
    EXPECT_NE(row(1), rows[0].row);
}

}  // namespace
