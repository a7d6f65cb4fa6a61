// The open of a data file: refusals, what an accepted file changes, continuous records.
#include <QFile>

#include <array>
#include <cmath>

#include "FilesTestFixture.h"
#include "SolidBlockStandIn.h"
#include "StateDump.h"
#include "settings/SettingsKeys.h"
#include "settings/SettingsStore.h"

using namespace testfiles;

namespace {

// Compared with the title of a refusal box. The conversion note is expected under another title,
// so the two kinds of message can be told apart.
const QString OpenTitle = QStringLiteral("Открытие");

}  // namespace

// Runs every bad file against a state already filled by a good one, because a half-applied header
// shows up only when there are loaded values to overwrite. State and settings are captured before
// the attempt and compared whole afterwards.
TEST_F(DataFileTest, RefusedFileGivesItsMessageAndChangesNeitherStateNorSettings)
{
    struct Case {
        const char* file;
        const char* message;  // a part of the text shown
    };
    // The messages are UTF-8 literals decoded with fromUtf8 at the comparison. They are fragments,
    // matched with contains, so the wording around them may change freely; numbers such as 1048577
    // or 101 are the rejected value echoed back.
    const Case cases[] = {
        {"foreign.qdl", "Указанный файл не является файлом данных Quandrell!"},
        {"lower_case.qdl", "Указанный файл не является файлом данных Quandrell!"},
        {"layout21.qdl", "Файл данных неизвестной или старшей версии (v1.21).\nЗагрузка невозможна!"},
        {"truncated_header.qdl", "заголовок неполон"},
        {"truncated_samples.qdl", "меньше отсчетов"},
        {"datan_too_large.qdl", "недопустимое число отсчетов канала (1048577)"},
        {"no_channel.qdl", "не включен ни один канал"},
        {"markers101.qdl", "недопустимое число маркеров (101)"},
        {"sync_out_of_range.qdl", "недопустимые параметры синхронизации"},
        {"no_poles_layout1.qdl", "число полюсов ротора (0)"},
        {"solid_empty.qdl", "не содержит ни одного кадра"},
        {"does_not_exist.qdl", "Не удалось открыть файл данных"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // A new state per case keeps one case from influencing the next.
        g = std::make_unique<modMain::GlobalState>();
        ASSERT_TRUE(openFixture("current_two_channels.qdl"));
        const QJsonObject before = dumpState(*g, *f);
        const QByteArray settingsBefore = settingsBytes();
        // Two empty byte arrays would compare equal and prove nothing, so the settings must hold
        // something before the refusal.
        ASSERT_FALSE(settingsBefore.isEmpty());
        // From here on the list holds messages of the refused open alone, which makes the count of
        // one and index 0 below meaningful.
        sink.shown.clear();

        EXPECT_FALSE(openFixture(c.file));

        // ASSERT and not EXPECT: with an empty list the next lines would read past its end.
        ASSERT_EQ(sink.shown.size(), 1u);
        EXPECT_TRUE(sink.shown[0].text.contains(QString::fromUtf8(c.message))) << sink.shown[0].text.toStdString();
        EXPECT_EQ(sink.shown[0].title, OpenTitle);
        EXPECT_EQ(sink.shown[0].icon(), platform::MbCritical);
        EXPECT_EQ(dumpState(*g, *f), before);
        EXPECT_EQ(settingsBytes(), settingsBefore);
        EXPECT_FALSE(hooks.warning) << "the reading notice outlives the refusal";
    }
}

// The pair fixes both sides of the signature check: a blank in front is tolerated, a difference in
// letter case is not.
TEST_F(DataFileTest, SignatureMayCarryItsBlankInFrontButMustMatchExactly)
{
    EXPECT_TRUE(openFixture("leading_blank.qdl"));
    EXPECT_FALSE(openFixture("lower_case.qdl"));
}

TEST_F(DataFileTest, AcceptedFileShowsTheReadingNoticeAndRemovesItAgain)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    // The notice is gone again when the open returns, so its text is checked through the recorded
    // lines and its removal through the flag.
    ASSERT_EQ(hooks.warningLines.size(), 1u);
    EXPECT_EQ(hooks.warningLines[0], QStringLiteral("Подождите, идет чтение файла ..."));
    EXPECT_FALSE(hooks.warning);

    // The recorded lines are not cleared between the two opens. A count still at 1 therefore means
    // the second open added no notice.
    hooks.report = true;
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    EXPECT_EQ(hooks.warningLines.size(), 1u) << "no notice while a report runs";
}

TEST_F(DataFileTest, SwitchedOffChannelsHoldNoSamplesOfThePreviousFile)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));  // channels 1 and 2, 4096 frames
    // Precondition of the test: channel 2 must really hold samples in frames 1 to 100, the range
    // the next file covers. Without it the zeros checked below could have been there from the
    // start.
    bool anyNonZero = false;
    for (int32_t fr = 1; fr <= 100; ++fr) anyNonZero |= g->DataSignal[modMain::FrameSlot(fr, 2)] != 0;
    ASSERT_TRUE(anyNonZero);

    ASSERT_TRUE(openFixture("current_channel3.qdl"));  // channel 3 alone, 100 frames
    // The frame count falls from 4096 to 100, and the loop below looks at just those 100 frames.
    // Frames and channels are both counted from 1 in FrameSlot.
    ASSERT_EQ(g->DataN, 100);
    for (int32_t fr = 1; fr <= g->DataN; ++fr) {
        EXPECT_EQ(g->DataSignal[modMain::FrameSlot(fr, 1)], 0) << fr;
        EXPECT_EQ(g->DataSignal[modMain::FrameSlot(fr, 2)], 0) << fr;
    }
}

// Such values are corrected and the file still opens, unlike the header values that lead to a
// refusal.
TEST_F(DataFileTest, IndicesAndFftSizesOutOfRangeAreBroughtIntoRange)
{
    ASSERT_TRUE(openFixture("out_of_range.qdl"));
    EXPECT_EQ(g->ActiveChannel, 32);
    EXPECT_EQ(g->ViewStyle, 10);
    for (int c = 0; c < 32; ++c) {
        EXPECT_EQ(g->ChannelType[c], 16);
        EXPECT_EQ(g->ChannelGain[c], 0);
    }
    // 2048 is 2^11 and the next power, 4096, would exceed 3000. For the second size 2^22 is cut to
    // 2^20 = 1048576.
    EXPECT_EQ(g->BlockSizeFFT, 2048);      // 3000: the power of two below
    EXPECT_EQ(g->BlockSizeFFTa, 1048576);  // 2^22: the largest block
    EXPECT_EQ(g->BlockSizeFFTr, 0);        // negative: none
}

TEST_F(DataFileTest, KeptTablesStayWhenTheirSaveFlagIsOn)
{
    // With both flags on, the open must leave the two tables alone. The fill values 7.5 and 2.5
    // act as marks that reveal any write.
    g->SaveProbe = true;
    g->SaveFilter = true;
    g->ProbeFreq.fill(7.5f);
    for (auto& filter : g->Filter) filter.fill(2.5f);
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    for (float v : g->ProbeFreq) ASSERT_EQ(v, 7.5f);
    for (const auto& filter : g->Filter)
        for (float v : filter) ASSERT_EQ(v, 2.5f);

    // The counter-check: with the flags off the same file does replace the marks, so the first
    // half did not pass merely because the file carries no tables. It relies on the file's first
    // entries differing from 7.5 and 2.5.
    g->SaveProbe = g->SaveFilter = false;
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    EXPECT_NE(g->ProbeFreq[0], 7.5f);
    EXPECT_NE(g->Filter[0][0], 2.5f);
}

// The order of the two files matters: the first leaves "True" in the store, so the second has to
// overwrite it and cannot pass on a missing or old entry.
TEST_F(DataFileTest, ChannelScanningOfTheFileGoesToTheSettingsStore)
{
    const QString key = QStringLiteral("ViewScan");
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));  // stored -1
    EXPECT_TRUE(g->ViewScan);
    EXPECT_EQ(platform::settings().readText(settingskeys::Config, key), QStringLiteral("True"));
    ASSERT_TRUE(openFixture("layout15.qdl"));  // the layout lacks the flag
    EXPECT_FALSE(g->ViewScan);
    EXPECT_EQ(platform::settings().readText(settingskeys::Config, key), QStringLiteral("False"));
}

TEST_F(DataFileTest, OlderFileIsReportedAsConvertedWhenAsked)
{
    // The note needs both this flag and an older layout. The three opens below cover old with the
    // flag on, current with it on, and old with it off; the first alone reports.
    g->ReminderConvertFile = true;
    // Raised by hand, so that the check further down proves the open itself lowered it.
    hooks.wait = true;
    ASSERT_TRUE(openFixture("layout15.qdl"));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("Файл версии 1.15 успешно конвертирован до текущей версии 1.20"));
    EXPECT_EQ(sink.shown[0].title, QStringLiteral("Конвертор"));
    EXPECT_EQ(sink.shown[0].icon(), platform::MbInformation);
    EXPECT_FALSE(hooks.wait) << "the wait window is closed before the note";

    sink.shown.clear();
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    EXPECT_TRUE(sink.shown.empty());
    g->ReminderConvertFile = false;
    ASSERT_TRUE(openFixture("layout15.qdl"));
    EXPECT_TRUE(sink.shown.empty());
}

TEST_F(DataFileTest, ContinuousRecordShowsItsFirstBlockThroughTheBlockRead)
{
    // Arguments of one block read, kept for checking after the open. The channel switches and the
    // frame buffer are passed on but not recorded.
    struct Call {
        int32_t frameCount, channelCount, headerBytes, firstBlock, differential, decimation;
        QByteArray path;
    };
    // The reader below holds a reference to this list, so the list must outlive every read made
    // through it.
    std::vector<Call> calls;
    files::setSolidBlockReader([&calls](int32_t frameCount, int32_t channelCount, int32_t headerBytes,
                                        int32_t firstBlock, const QByteArray& path, int32_t differential,
                                        const int32_t* channelOn, int16_t* frames, int32_t decimation) {
        // Braces fill Call in the order of its fields, so path comes last here although it arrives
        // before differential. Reordering the int32_t fields would still compile and mix up the
        // values.
        calls.push_back({frameCount, channelCount, headerBytes, firstBlock, differential, decimation, path});
        return readSolidBlockStandIn(frameCount, channelCount, headerBytes, firstBlock, path, differential, channelOn,
                                     frames, decimation);
    });
    ASSERT_TRUE(openFixture("solid20.qdl"));  // channels 4 and 9, 1000 frames (f, -f)
    // Opening reads one block, not the whole record.
    ASSERT_EQ(calls.size(), 1u);
    // A full block of 1024 frames is requested although the file has 1000. DataN follows the block
    // size, while SolidSampleN keeps the real number of frames.
    EXPECT_EQ(calls[0].frameCount, 1024);
    EXPECT_EQ(calls[0].channelCount, 2);
    EXPECT_EQ(calls[0].headerBytes, 23100);
    // Blocks are counted from 1.
    EXPECT_EQ(calls[0].firstBlock, 1);
    EXPECT_EQ(calls[0].decimation, 1);
    EXPECT_EQ(calls[0].path, QFile::encodeName(fixture("solid20.qdl")));
    EXPECT_EQ(g->ModeRec, 0);
    EXPECT_EQ(g->DataN, 1024);
    EXPECT_EQ(g->SolidBlockN, 1);
    EXPECT_DOUBLE_EQ(g->SolidSampleN, 1000.0);
    // Frames count from 1 and the stored values from 0: frame 500 holds 499 on channel 4 and -499
    // on channel 9. This shows that both channels land in their own slots, while channel 1, which
    // is off, stays at 0.
    for (int32_t fr : {1, 2, 500, 1000}) {
        EXPECT_EQ(g->DataSignal[modMain::FrameSlot(fr, 4)], fr - 1);
        EXPECT_EQ(g->DataSignal[modMain::FrameSlot(fr, 9)], -(fr - 1));
        EXPECT_EQ(g->DataSignal[modMain::FrameSlot(fr, 1)], 0);
    }
}

// A continuous record cut short inside a frame (a full disk during the recording) opens with
// its whole frames.
TEST_F(DataFileTest, ContinuousRecordWithAPartialLastFrameOpensWithItsWholeFrames)
{
    // Works on a copy, since the bytes appended below would otherwise alter the fixture used by
    // other tests.
    const QString path = copyOf("solid20.qdl");  // two channels, 1000 frames
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // A frame is two channels of 16-bit samples, 4 bytes, so 2 bytes leave it incomplete. The
    // write is checked, as a failed one would turn this into a test of the intact file.
    ASSERT_EQ(file.write("\x01\x02", 2), 2);  // half of a frame
    // Closing flushes the buffered bytes; the open that follows must find them on disk.
    file.close();
    ASSERT_TRUE(open(path));
    EXPECT_DOUBLE_EQ(g->SolidSampleN, 1000.0);
    EXPECT_EQ(g->DataN, 1024);
    EXPECT_EQ(g->SolidBlockN, 1);
    // The last whole frame, number 1000, is still read correctly.
    EXPECT_EQ(g->DataSignal[modMain::FrameSlot(1000, 4)], 999);
}

// A nonzero result of the block reader must refuse the file, put the code into the message and
// leave the loaded data alone, even though the reader had already written into its buffer.
TEST_F(DataFileTest, FailedBlockReadRefusesTheContinuousRecord)
{
    ASSERT_TRUE(openFixture("current_two_channels.qdl"));
    const QJsonObject before = dumpState(*g, *f);
    files::setSolidBlockReader(
        [](int32_t, int32_t, int32_t, int32_t, const QByteArray&, int32_t, const int32_t*, int16_t* frames, int32_t) {
            frames[0] = 1234;  // a partial block must not reach the store
            return 36;
        });
    EXPECT_FALSE(openFixture("solid20.qdl"));
    // The list is not cleared after the first open, so a count of 1 also confirms that the good
    // file showed no message.
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("(код 36)")));
    EXPECT_EQ(dumpState(*g, *f), before);
}

TEST_F(DataFileTest, FieldsAnOlderLayoutLacksTakeTheirDefaultsNotThoseOfThePreviousFile)
{
    // k is the layout of the file. A guard such as k <= 9 reads: layouts 0 to 9 lack this field,
    // so its default is expected; later layouts are not checked for it.
    for (int k = 0; k <= 19; ++k) {
        SCOPED_TRACE(k);
        g = std::make_unique<modMain::GlobalState>();
        // A current-layout file first: none of the fields below holds its default there.
        ASSERT_TRUE(openFixture("current_two_channels.qdl"));
        ASSERT_NE(g->ChannelOffset[1], 0.0f);
        ASSERT_EQ(g->ChannelDifferential, 1);
        ASSERT_EQ(g->MarkerN, 3);
        ASSERT_TRUE(g->ViewScan);
        // Remembered because these six are the exception to the test's rule: they are expected to
        // keep the previous values.
        const std::array<int32_t, 6> recTimes = {g->RecTimeHour,      g->RecTimeMin,      g->RecTimeSec,
                                                 g->RecTimeHourCycle, g->RecTimeMinCycle, g->RecTimeSecCycle};

        // The number is padded to two digits: k = 7 opens older07.qdl.
        ASSERT_TRUE(openFixture(QStringLiteral("older%1.qdl").arg(k, 2, 10, QLatin1Char('0')).toUtf8().constData()));

        // Probe frequencies stored per channel: 5 up to layout 7, 7 up to layout 18, 16 in layout
        // 19. The remaining slots up to 64 must read -1; for k = 7 that is slots 6 to 64.
        const int probeN = k <= 7 ? 5 : k <= 18 ? 7 : 16;
        for (int c = 0; c < 32; ++c) {
            if (k <= 9) {
                EXPECT_EQ(g->ChannelOffset[c], 0.0f) << c;
            }
            if (k <= 12) {
                EXPECT_TRUE(g->ChannelFormula[c].isEmpty()) << c;
            }
            if (k == 0) {
                EXPECT_EQ(g->ChannelBeginPoint[c], 0.0f) << c;
            }
            if (k <= 1) {
                EXPECT_EQ(g->ChannelGain[c], 0) << c;
            }
            if (k <= 3) {
                EXPECT_TRUE(g->SensorName[c].isEmpty()) << c;
            }
            if (k <= 4) {
                EXPECT_EQ(g->ChannelY[c], modMain::ChannelYUnset) << c;
                EXPECT_EQ(g->ChannelYm[c], -1) << c;
            }
            for (int j = probeN + 1; j <= 64; ++j) EXPECT_EQ(g->ProbeFreq[modMain::ProbeSlot(c + 1, j)], -1.0f) << c;
            // Of the filter values only the fourth is checked against the unset mark.
            if (k <= 8) {
                EXPECT_EQ(g->Filter[c][3], -1.0f) << c;
            }
        }
        // Without stored sizes all three take the largest block, 2^20.
        if (k <= 4) {
            EXPECT_EQ(g->BlockSizeFFT, 1048576);
            EXPECT_EQ(g->BlockSizeFFTa, 1048576);
            EXPECT_EQ(g->BlockSizeFFTr, 1048576);
        }
        if (k <= 10) {
            EXPECT_EQ(g->ChannelDifferential, 0);
            EXPECT_EQ(g->ModeRec, 2);
            EXPECT_EQ(g->SolidFileName, QStringLiteral("Quandrell"));
            EXPECT_EQ(g->FreqADC, 32000);
        }
        if (k <= 1) {
            EXPECT_EQ(g->InputMode, 0);
            EXPECT_EQ(g->SynchroAdType, 0);
            EXPECT_EQ(g->SynchroAdMode, 0);
            EXPECT_EQ(g->SynchroAdChannel, 32);
            EXPECT_EQ(g->SynchroAdPorog, 1000);
        }
        if (k <= 5) {
            EXPECT_EQ(g->ViewStyle, 1);
        }
        if (k <= 6) {
            EXPECT_EQ(g->ModuleSerialNumber, QStringLiteral("?"));
        }
        if (k <= 16) {
            const std::array<int32_t, 6> kept = {g->RecTimeHour,      g->RecTimeMin,      g->RecTimeSec,
                                                 g->RecTimeHourCycle, g->RecTimeMinCycle, g->RecTimeSecCycle};
            EXPECT_EQ(kept, recTimes) << "the record times stay as they were in memory";
        }
        // The previous file had set the flag, so both the state and the settings store must be
        // switched back.
        if (k <= 15) {
            EXPECT_FALSE(g->ViewScan);
            EXPECT_EQ(platform::settings().readText(settingskeys::Config, QStringLiteral("ViewScan")),
                      QStringLiteral("False"));
        }
        // All 100 slots are checked, not just the count, since the previous file left three
        // markers behind. An unused remark is 50 blanks, not an empty string.
        if (k <= 11) {
            EXPECT_EQ(g->MarkerN, 0);
            for (int i = 0; i < 100; ++i) {
                EXPECT_EQ(g->MarkerDate[i], 0.0) << i;
                EXPECT_EQ(g->MarkerRemark[i], QString(50, QLatin1Char(' '))) << i;
                EXPECT_EQ(g->MarkerColor[i], 0) << i;
                EXPECT_EQ(g->MarkerOn[i], 0) << i;
                EXPECT_EQ(g->MarkerShift[i], 0) << i;
            }
        }
    }
}

// Values of an older or the current layout that no view can divide by or show (NaN or infinite
// dates, sensitivities and frequencies, rates of 0 or below, negative pole counts) are refused
// with a message and change nothing, or (dates) set to 0.
TEST_F(DataFileTest, HeaderValuesNoViewCanUseAreRefusedOrClearedInEveryLayout)
{
    struct Case {
        const char* name;
        const char* message;  // a part of the refusal; empty: the file opens
        bool refusedOnlyWithDerivedFrequencies = false;  // layouts 0..2 derive them from the poles
        bool acceptedWithDerivedFrequencies = false;     // layouts 0..2 do not store the field
    };
    const Case cases[] = {
        {"date_nan", ""},
        {"date_inf", ""},
        {"sens_nan", "недопустимый коэффициент преобразования канала"},
        {"sens_inf", "недопустимый коэффициент преобразования канала"},
        {"rate_zero", "недопустимая частота дискретизации (0 Гц)"},
        {"rate_negative", "недопустимая частота дискретизации (-100 Гц)"},
        {"step_nan", "недопустимое значение частоты"},
        {"nominal_inf", "недопустимое значение частоты", false, true},
        {"poles_zero", "число полюсов ротора (0)", true},
        {"poles_negative", "число полюсов ротора (-3)"},
    };
    for (int k : {0, 2, 3, 9, 11, 17, 20}) {
        // Decides how the two exception flags of a case apply to this layout.
        const bool derived = k <= 2;
        for (const Case& c : cases) {
            const QString file = QStringLiteral("bad_%1_%2.qdl").arg(QLatin1String(c.name)).arg(k, 2, 10, QLatin1Char('0'));
            SCOPED_TRACE(file.toStdString());
            g = std::make_unique<modMain::GlobalState>();
            ASSERT_TRUE(openFixture("current_two_channels.qdl"));
            const QJsonObject before = dumpState(*g, *f);
            sink.shown.clear();
            // An empty message means the file opens everywhere. Traced: poles_zero is refused in
            // layouts 0 and 2 but opens from 3 on; nominal_inf opens in 0 and 2 and is refused
            // from 3 on.
            const bool refused = *c.message != '\0' && (!c.refusedOnlyWithDerivedFrequencies || derived) &&
                                 !(c.acceptedWithDerivedFrequencies && derived);
            const bool opened = openFixture(file.toUtf8().constData());
            EXPECT_EQ(opened, !refused);
            if (refused) {
                ASSERT_EQ(sink.shown.size(), 1u);
                EXPECT_TRUE(sink.shown[0].text.contains(QString::fromUtf8(c.message))) << sink.shown[0].text.toStdString();
                EXPECT_EQ(dumpState(*g, *f), before);
                // After a refusal the state still belongs to the good file, so the checks below
                // would say nothing about this one.
                continue;
            }
            EXPECT_TRUE(std::isfinite(g->DateTimeRecord));
            if (QLatin1String(c.name).startsWith(QLatin1String("date"))) {
                EXPECT_EQ(g->DateTimeRecord, 0.0);
            }
            // Where a pole count of 0 is accepted, it is kept as 0 and not replaced.
            if (QLatin1String(c.name) == QLatin1String("poles_zero")) {
                EXPECT_EQ(g->Polus, 0);
            }
            EXPECT_GT(g->FreqDesc, 0);
            EXPECT_TRUE(std::isfinite(g->FreqNominal));
        }
    }
    // A continuous record of a module rate 0 would show its frames at a rate of 0.
    g = std::make_unique<modMain::GlobalState>();
    // The loop's last case, poles_negative in layout 20, was refused and left its message in the
    // list.
    sink.shown.clear();
    EXPECT_FALSE(openFixture("bad_adc_zero_17.qdl"));
    ASSERT_EQ(sink.shown.size(), 1u);
    EXPECT_TRUE(sink.shown[0].text.contains(QStringLiteral("недопустимая частота дискретизации")));
}
