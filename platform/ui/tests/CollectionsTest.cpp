/*
 * Exercises the list, array, map and multimap containers with small literal data sets. Lists and
 * maps are walked with a POSITION that the stepping call advances until it turns null, and the
 * visited values are compared with an expected vector. The cases fix element order, how long a
 * position stays usable, and the result for absent keys or out-of-range indexes.
 */
#include "kvui/kvui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CStringListTest, PositionsSurviveOtherChanges) {
    CStringList list;
    POSITION a = list.AddTail("alpha");
    POSITION b = list.AddTail("beta");
    POSITION c = list.AddTail("gamma");
    list.AddHead("first");
    list.InsertAfter(b, "after-beta");
    // This ends the life of position a, so only b and c are read afterwards. Both must still reach
    // their own elements although nodes were added and removed around them.
    list.RemoveAt(a);
    EXPECT_STREQ(list.GetAt(b), "beta");
    EXPECT_STREQ(list.GetAt(c), "gamma");
    std::vector<std::string> seen;
    for (POSITION p = list.GetHeadPosition(); p;)
        seen.push_back(list.GetNext(p).GetString());
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "beta", "after-beta", "gamma"}));
    seen.clear();
    for (POSITION p = list.GetTailPosition(); p;)
        seen.push_back(list.GetPrev(p).GetString());
    EXPECT_EQ(seen.front(), "gamma");
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_STREQ(list.GetHead(), "first");
    EXPECT_STREQ(list.RemoveTail(), "gamma");
    EXPECT_STREQ(list.GetTail(), "after-beta");
}

TEST(CStringListTest, FindIsExactAndCaseSensitive) {
    CStringList list;
    list.AddTail("Key");
    POSITION second = list.AddTail("key");
    list.AddTail("key");
    EXPECT_EQ(list.Find("key"), second);
    // A search with a start position begins after it, so this finds the third element and not
    // second again.
    EXPECT_NE(list.Find("key", second), nullptr);
    EXPECT_NE(list.Find("key", second), second);
    EXPECT_EQ(list.Find("KEY"), nullptr);
    EXPECT_EQ(list.Find("ke"), nullptr);
    EXPECT_EQ(list.FindIndex(1), second);
    EXPECT_EQ(list.FindIndex(3), nullptr);
    EXPECT_THROW(CStringList().GetHead(), std::out_of_range);
}

TEST(CArrayTest, GrowInsertRemove) {
    CStringArray a;
    a.Add("one");
    a.Add("three");
    a.InsertAt(1, "two");
    // The size jumps from 3 to 5, and the skipped index 3 is filled with an empty string.
    a.SetAtGrow(4, "five");
    EXPECT_EQ(a.GetSize(), 5);
    EXPECT_STREQ(a[1], "two");
    EXPECT_TRUE(a[3].IsEmpty());
    a.RemoveAt(3);
    EXPECT_STREQ(a.GetAt(3), "five");
    EXPECT_EQ(a.GetUpperBound(), 3);
    // Four elements remain, so five from index 2 would run past the end. The throw leaves the
    // array as it was, hence 4 + 4 = 8 after Copy and Append.
    EXPECT_THROW(a.RemoveAt(2, 5), std::out_of_range);
    CStringArray b;
    b.Copy(a);
    b.Append(a);
    EXPECT_EQ(b.GetSize(), 8);
    CArray<int, int> ints;
    ints.SetSize(3);
    ints[2] = 9;
    EXPECT_EQ(ints.GetAt(2), 9);
}

TEST(CMapTest, WalkIsInKeyOrder) {
    CMap<CString, LPCTSTR, long, long> map;
    map.SetAt("pear", 3);
    map["apple"] = 1;
    map.SetAt("mango", 2);
    map.SetAt("pear", 4);
    EXPECT_EQ(map.GetCount(), 3);
    long v = 0;
    EXPECT_TRUE(map.Lookup("pear", v));
    EXPECT_EQ(v, 4);
    EXPECT_FALSE(map.Lookup("Pear", v));
    std::vector<std::string> keys;
    CString key;
    for (POSITION p = map.GetStartPosition(); p;) {
        map.GetNextAssoc(p, key, v);
        keys.push_back(key.GetString());
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"apple", "mango", "pear"}));
    EXPECT_TRUE(map.RemoveKey("mango"));
    EXPECT_FALSE(map.RemoveKey("mango"));

    CMapStringToString strings;
    strings["b"] = "2";
    CString out;
    EXPECT_TRUE(strings.Lookup("b", out));
    EXPECT_STREQ(out, "2");
}

TEST(CMultiMapTest, EqualKeysKeepInsertionOrder) {
    CMultiMap<CString, LPCTSTR, int, int> map;
    map.Add("k", 3);
    map.Add("a", 0);
    map.Add("k", 1);
    map.Add("k", 2);
    std::vector<int> values;
    CString key;
    int v;
    for (POSITION p = map.GetStartPosition(); p;) {
        map.GetNextAssoc(p, key, v);
        values.push_back(v);
    }
    // Keys are sorted, so the value of "a" leads, but values under "k" stay in the order they were
    // added and are not sorted.
    EXPECT_EQ(values, (std::vector<int>{0, 3, 1, 2}));
    EXPECT_EQ(map.RemoveKey("k"), 3);
}

} // namespace
