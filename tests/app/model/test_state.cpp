/*
 * Checks a GlobalState before InitData has run: zero counts, empty path, unset flag, and a sample
 * store already at full size.
 */
#include <gtest/gtest.h>

#include "model/StateProcedures.h"

using namespace modMain;

TEST(GlobalState, FreshStateIsZeroEmptyAndFalse)
{
    auto g = std::make_unique<GlobalState>();
    EXPECT_EQ(g->DataN, 0);
    EXPECT_FALSE(g->DataSave);
    EXPECT_TRUE(g->PathFileData.isEmpty());
    EXPECT_EQ(g->DataSignal.size(), std::size_t(DataNGlobal) * 32);
    EXPECT_EQ(g->DataSignal[g->DataSignal.size() - 1], 0);
}
