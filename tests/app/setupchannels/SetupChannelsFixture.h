// A program context with the configuration's defaults loaded, message boxes recorded, the usage
// log in a temporary folder, and the channel set-up dialog opened on it.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>

#include "AppTestContext.h"
#include "setup/frmSetupChannels.h"
#include "ui/MessageBox.h"

namespace setuptest {

// Records every box; answers from the queue (else the box's first button) and runs the hook,
// when one is set, as the box is shown (the user doing something while it is up).
class ScriptedSink : public platform::RecordingMessageSink {
public:
    int show(const platform::MessageRequest& request) override
    {
        if (onShow) onShow(static_cast<int>(shown.size()), request);
        return RecordingMessageSink::show(request);
    }
    std::function<void(int index, const platform::MessageRequest&)> onShow;

    QStringList texts() const
    {
        QStringList out;
        for (const auto& r : shown) out << r.text;
        return out;
    }
};

class SetupChannelsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog over the context (not shown unless `show`).
    std::unique_ptr<setup::frmSetupChannels> open(bool show = false);

    // Sets a row's switch, type (as the user picks it: with the type's defaults) and texts.
    static void setRow(setup::frmSetupChannels& d, int n, bool on, int type);

    apptest::AppTestContext t;
    ScriptedSink boxes;
};

}  // namespace setuptest
