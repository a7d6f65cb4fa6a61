// The sample edits on a small record: a fresh program context, message and input boxes answered
// from queues, the edit commands, and the numpy models of edits_oracle.py.
#pragma once

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "AppTestContext.h"
#include "mainwin/SignalEditCommands.h"
#include "ui/InputBox.h"
#include "ui/MessageBox.h"

namespace editstest {

class EditsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A record of `frames` frames at `rate`; channels `on` switched on and shown (the first one
    // active), type 1, sensitivity 1, range 0, zero 0; samples from f.
    void record(int32_t frames, const std::vector<int32_t>& on, int32_t rate,
                const std::function<int16_t(int32_t frame, int32_t channel)>& f);
    std::vector<int> codes(int32_t channel) const;
    void setCodes(int32_t channel, const std::vector<int>& codes);
    void select(int32_t begin, int32_t end)
    {
        g().SelectBegin = begin;
        g().SelectEnd = end;
    }

    modMain::GlobalState& g() const { return t->g; }

    std::unique_ptr<apptest::AppTestContext> t;
    std::unique_ptr<mainwin::SignalEditCommands> edits;
    platform::RecordingMessageSink boxes;
    platform::RecordingInputSink inputs;
};

QJsonArray ToJson(const std::vector<int>& v);
QJsonArray ToJson(const std::vector<double>& v);
std::vector<int> IntsOf(const QJsonValue& v);
std::vector<double> DoublesOf(const QJsonValue& v);

// Runs the numpy model on the request; nothing (and the test skips) without Python and numpy.
std::optional<QJsonObject> Oracle(const QJsonObject& request);

// Skips the test when the models cannot run here.
#define EDITS_ORACLE_OR_SKIP(var, request)                                   \
    const std::optional<QJsonObject> var = ::editstest::Oracle(request);     \
    if (!var) GTEST_SKIP() << "python3 with numpy is not available"

}  // namespace editstest
