/*
 * Puts each test on a fresh program context and builds the dialog over it. SetUp installs the
 * recording sink and the temporary data folder before loading the configuration, and TearDown
 * clears both because they are set outside the fixture object.
 */
#include "SetupChannelsFixture.h"

#include <QCheckBox>
#include <QComboBox>

#include "QtTestApp.h"
#include "model/ConfigStore.h"
#include "shell/DataFolder.h"

namespace setuptest {

void SetupChannelsTest::SetUp()
{
    testsupport::qtApp();
    platform::setMessageSink(&boxes);
    platform::setDataFolderOverride(t.dir);
    modMain::ConfigLoadHost defaults;
    modMain::LoadConfigReg(t.g, t.store, defaults);
    t.lib.passThrough = false;
    // As at the program's start, no record is open: the set-up is the next measurement's.
    t.events.markStoreEmpty();
}

void SetupChannelsTest::TearDown()
{
    platform::setMessageSink(nullptr);
    platform::setDataFolderOverride(QString());
}

std::unique_ptr<setup::frmSetupChannels> SetupChannelsTest::open(bool show)
{
    auto d = std::make_unique<setup::frmSetupChannels>(t.ctx);
    if (show) d->show();
    return d;
}

void SetupChannelsTest::setRow(setup::frmSetupChannels& d, int n, bool on, int type)
{
    d.chkChannel[n]->setChecked(on);
    d.EnableElements(n);
    d.cmbChannel[n]->setCurrentIndex(type);
    // Qt emits activated only for a user's choice, so setCurrentIndex alone would not run what the
    // dialog connects to it.
    emit d.cmbChannel[n]->activated(type);
}

}  // namespace setuptest
