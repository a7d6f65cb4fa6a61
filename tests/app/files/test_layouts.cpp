/*
 * Checks one header size: layoutOf(20) must report 23100 bytes.
 */
#include <gtest/gtest.h>

#include "files/DataFileLayout.h"

using files::Field;

TEST(DataFileLayout, PlaceholderUntilTheSuiteLands)
{
    EXPECT_EQ(files::layoutOf(20).headerSize, 23100);
}
