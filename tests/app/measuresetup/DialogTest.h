// The fixture of the set-up dialogs' tests: a program context with the configuration's
// defaults loaded, message boxes recorded (and answered from `boxes.answers`).
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>

#include "AppTestContext.h"
#include "QtTestApp.h"
#include "model/ConfigStore.h"
#include "model/StateProcedures.h"
#include "ui/MessageBox.h"

namespace measuresetup {

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        testsupport::qtApp();
        platform::setMessageSink(&boxes);
        modMain::ConfigLoadHost host;
        modMain::LoadConfigReg(t.g, t.store, host);
    }
    void TearDown() override { platform::setMessageSink(nullptr); }

    // Exactly these channels switched on.
    void switchOn(std::initializer_list<int> channels)
    {
        for (int n = 1; n <= 32; ++n) t.g.ChannelOn[modMain::ChannelSlot(n)] = 0;
        for (int n : channels) t.g.ChannelOn[modMain::ChannelSlot(n)] = 1;
        modMain::AccountChannelOnN(t.g);
    }
    // Channels 1..count switched on, the others off.
    void switchOnFirst(int count)
    {
        for (int n = 1; n <= 32; ++n) t.g.ChannelOn[modMain::ChannelSlot(n)] = n <= count ? 1 : 0;
        modMain::AccountChannelOnN(t.g);
    }

    apptest::AppTestContext t;
    platform::RecordingMessageSink boxes;
};

}  // namespace measuresetup
