// The wait cursor of an operation: nested shows keep the cursor from before
// the first, and one restore puts it back.
#include "../BusyCursor.h"

#include <gtest/gtest.h>

using namespace obdcontrol;

TEST(BusyCursor, NestedShowsRestoreTheCursorFromBeforeTheFirst) {
    const HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
    const HCURSOR wait = ::LoadCursorA(nullptr, IDC_WAIT);
    ASSERT_NE(arrow, wait);
    ::SetCursor(arrow);
    CBusyCursor cursor;
    EXPECT_FALSE(cursor.IsShown());
    cursor.Show();
    EXPECT_TRUE(cursor.IsShown());
    EXPECT_EQ(::GetCursor(), wait);
    cursor.Show();
    EXPECT_EQ(::GetCursor(), wait);
    cursor.Restore();
    EXPECT_FALSE(cursor.IsShown());
    EXPECT_EQ(::GetCursor(), arrow) << "not the wait cursor the second show found";
    ::SetCursor(wait);
    cursor.Restore();
    EXPECT_EQ(::GetCursor(), wait) << "a restore without a show leaves the cursor alone";
}
