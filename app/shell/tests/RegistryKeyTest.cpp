// CRegistryKey against the real registry, below a key private to this process.
#include "RegistryKey.h"
#include "SettingsServices.h"

#include "RegTestUtil.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each case an empty key whose name carries the process id, so test processes running side
// by side do not disturb each other. Set-up and checks go through kvtest, so an error in
// CRegistryKey cannot hide itself by being on both sides of a comparison.
class RegistryKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_sub = "Software\\KelvarinTests\\RegistryKey-" + std::to_string(GetCurrentProcessId());
        m_base = "HKEY_CURRENT_USER\\" + m_sub;
        // An earlier process with the same id may have stopped before its TearDown, so leftovers
        // are cleared before the key is created.
        kvtest::DeleteTree(m_base);
        kvtest::CreateKey(m_base);
    }
    void TearDown() override {
        kvtest::DeleteTree(m_base);
        // The shared parent goes away with the last process that uses it; while another process
        // still has its key there, it is not empty and stays.
        kvtest::RemoveIfEmpty("HKEY_CURRENT_USER\\Software\\KelvarinTests");
    }

    std::string m_sub;
    std::string m_base;
};

TEST_F(RegistryKeyTest, OpensBareRootAndRefusesUnknownRoots) {
    CRegistryKey key;
    EXPECT_TRUE(key.Open("HKEY_CURRENT_USER"));
    EXPECT_EQ(key.GetKeyPath(), "");
    EXPECT_EQ(key.GetRootHandle(), HKEY_CURRENT_USER);
    // The bare root is still open here, so the null handle below shows that a refused Open also
    // gives up the key held before.
    EXPECT_FALSE(key.Open("HKEY_NOWHERE\\Software"));
    EXPECT_EQ(key.GetHandle(), nullptr);
    // Root names are compared exactly.
    EXPECT_FALSE(key.Open("HKEY_Current_User\\Software"));
}

TEST_F(RegistryKeyTest, KeyNamesLongerThanTheWorkBufferAreRefused) {
    CRegistryKey key;
    std::string name = m_base + "\\";
    // Pads the name to exactly kMaxKeyName + 1 characters, one more than the limit, whatever the
    // length of m_base.
    name += std::string(CRegistryKey::kMaxKeyName + 1 - name.size(), 'k');
    EXPECT_FALSE(key.Open(name.c_str()));
    EXPECT_FALSE(key.Create(name.c_str()));
    EXPECT_EQ(key.GetHandle(), nullptr);
}

// Each Open starts from the key the previous one left open: from A\B, "..\C" leads to A\C, and
// from there "D" leads to A\C\D. The calls therefore cannot be reordered.
TEST_F(RegistryKeyTest, RelativeNamesResolveAgainstTheOpenKey) {
    kvtest::CreateKey(m_base + "\\A\\B");
    kvtest::CreateKey(m_base + "\\A\\C\\D");
    CRegistryKey key;
    ASSERT_TRUE(key.Open((m_base + "\\A\\B").c_str()));
    ASSERT_TRUE(key.Open("..\\C"));
    EXPECT_EQ(std::string(key.GetKeyPath()), m_sub + "\\A\\C");
    ASSERT_TRUE(key.Open("D"));
    EXPECT_EQ(std::string(key.GetKeyPath()), m_sub + "\\A\\C\\D");
    EXPECT_EQ(key.GetRootHandle(), HKEY_CURRENT_USER);
}

// Probes both sides of a 512-byte read. 511 characters plus terminator fill it exactly, 512 bytes
// without a terminator still fit, and 599 characters need 600 bytes and fail with ERROR_MORE_DATA.
TEST_F(RegistryKeyTest, StringReadsStayWithinTheirBufferAndAreTerminated) {
    const std::string exact(512, 'x'); // fills the whole read without a terminator
    // Binary, so no conversion stands between the bytes and the buffer.
    kvtest::WriteRaw(m_base, "Exact", REG_BINARY, exact.data(), 512);
    kvtest::WriteString(m_base, "Longest", std::string(511, 'y'));
    kvtest::WriteString(m_base, "TooLong", std::string(599, 'z'));
    // Stored low byte first as 41 42 43 00, which reads as "ABC" when taken as text.
    kvtest::WriteDword(m_base, "Number", 0x00434241);

    CRegistryKey key;
    ASSERT_TRUE(key.Open(m_base.c_str()));
    CString text;
    ASSERT_TRUE(key.QueryString("Exact", text));
    EXPECT_EQ(text.GetLength(), 512);
    EXPECT_EQ(std::string(text), exact);
    ASSERT_TRUE(key.QueryString("Longest", text));
    EXPECT_EQ(text.GetLength(), 511);
    EXPECT_FALSE(key.QueryString("TooLong", text));
    EXPECT_EQ(key.GetErrorCode(), ERROR_MORE_DATA);
    ASSERT_TRUE(key.QueryString("Number", text)); // typed reads take the bytes as they are
    EXPECT_EQ(text, "ABC");
}

// The variables hold recognisable values beforehand, so a query that fails but still writes its
// output would show.
TEST_F(RegistryKeyTest, MissingValuesFailAndLeaveTheCallersVariable) {
    CRegistryKey key;
    ASSERT_TRUE(key.Open(m_base.c_str()));
    DWORD value = 77;
    EXPECT_FALSE(key.QueryDWORD("Missing", value));
    EXPECT_EQ(key.GetErrorCode(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(value, 77u);
    double d = 1.5;
    EXPECT_FALSE(key.QueryDouble("Missing", d));
    EXPECT_EQ(d, 1.5);
}

// Writes through CRegistryKey and checks type and bytes with ReadRaw, then reads the same values
// back through the class. The raw checks pin the stored format, which a round trip alone would
// not.
TEST_F(RegistryKeyTest, WritesStoreTheDocumentedTypesAndSizes) {
    CRegistryKey key;
    ASSERT_TRUE(key.Create(m_base.c_str()));
    ASSERT_TRUE(key.SetString("S", "abc"));
    ASSERT_TRUE(key.SetDWORD("D", 0x12345678));
    ASSERT_TRUE(key.SetBinaryDWORD("B", 0x01020304));
    ASSERT_TRUE(key.SetDouble("F", 38000.25));
    CStringArray none;
    ASSERT_TRUE(key.SetStringList("Empty", none));
    CStringArray list;
    list.Add("one");
    list.Add("two");
    ASSERT_TRUE(key.SetStringList("List", list));

    kvtest::RawValue s = kvtest::ReadRaw(m_base, "S");
    EXPECT_EQ(s.type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(s.data.size(), 4u);
    kvtest::RawValue d = kvtest::ReadRaw(m_base, "D");
    EXPECT_EQ(d.type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(d.AsDword(), 0x12345678u);
    kvtest::RawValue b = kvtest::ReadRaw(m_base, "B");
    EXPECT_EQ(b.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(b.data.size(), 4u);
    kvtest::RawValue f = kvtest::ReadRaw(m_base, "F");
    EXPECT_EQ(f.type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(f.data.size(), 8u);
    EXPECT_EQ(f.AsDouble(), 38000.25);
    kvtest::RawValue e = kvtest::ReadRaw(m_base, "Empty");
    EXPECT_EQ(e.type, static_cast<DWORD>(REG_MULTI_SZ));
    // An empty list is stored as one zero byte, not as a value without data.
    EXPECT_EQ(e.data, std::vector<BYTE>{0});
    kvtest::RawValue l = kvtest::ReadRaw(m_base, "List");
    // The length is given because the literal contains zeros: "one" and "two" with their
    // terminators take 8 bytes, and the one that ends the list makes 9.
    EXPECT_EQ(std::string(l.data.begin(), l.data.end()), std::string("one\0two\0\0", 9));

    double back = 0;
    ASSERT_TRUE(key.QueryDouble("F", back));
    EXPECT_EQ(back, 38000.25);
    BYTE bytes[CRegistryKey::kMaxValueBytes] = {};
    DWORD got = 0;
    ASSERT_TRUE(key.QueryBinary("B", bytes, sizeof bytes, &got));
    EXPECT_EQ(got, 4u);
    // SetBinaryDWORD stores the low byte first, so 0x01020304 begins with 0x04.
    EXPECT_EQ(bytes[0], 0x04);
    // A value longer than the caller's buffer is not copied at all.
    BYTE small[5] = {9, 9, 9, 9, 9};
    got = 77;
    // "F" holds 8 bytes but just 4 are offered. The fifth element of small lies beyond the stated
    // size and would reveal an overrun; got must drop from 77 to 0.
    EXPECT_FALSE(key.QueryBinary("F", small, 4, &got));
    EXPECT_EQ(key.GetErrorCode(), ERROR_MORE_DATA);
    EXPECT_EQ(got, 0u);
    EXPECT_EQ(std::vector<BYTE>(small, small + 5), std::vector<BYTE>(5, 9));
    EXPECT_TRUE(key.QueryBinary("B", small, 4, &got));
    EXPECT_EQ(got, 4u);
    EXPECT_FALSE(key.QueryBinary("B", nullptr, 4, &got));
    CStringArray read;
    ASSERT_TRUE(key.QueryStringList("List", read));
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_EQ(read[1], "two");
}

TEST_F(RegistryKeyTest, StringListWithoutTerminatorsIsReadSafely) {
    // The size of 5 leaves out the terminator of the literal, so "cd" ends at the last stored byte
    // and neither it nor the list is terminated.
    kvtest::WriteRaw(m_base, "Raw", REG_MULTI_SZ, "ab\0cd", 5);
    CRegistryKey key;
    ASSERT_TRUE(key.Open(m_base.c_str()));
    CStringArray read;
    ASSERT_TRUE(key.QueryStringList("Raw", read));
    ASSERT_EQ(read.GetSize(), 2);
    EXPECT_EQ(read[0], "ab");
    EXPECT_EQ(read[1], "cd");
}

// Closing an object that never opened a key succeeds, and both counts are 0 instead of an error.
TEST_F(RegistryKeyTest, CloseAndCountsWithoutAnOpenKey) {
    CRegistryKey key;
    EXPECT_TRUE(key.Close());
    EXPECT_EQ(key.GetSubKeyCount(), 0u);
    EXPECT_EQ(key.GetValueCount(), 0u);
}

TEST_F(RegistryKeyTest, EnumeratesAndCountsSubKeysAndValues) {
    kvtest::CreateKey(m_base + "\\K1");
    kvtest::CreateKey(m_base + "\\K2");
    kvtest::WriteDword(m_base, "V1", 1);
    CRegistryKey key;
    ASSERT_TRUE(key.Open(m_base.c_str()));
    EXPECT_EQ(key.GetSubKeyCount(), 2u);
    EXPECT_EQ(key.GetValueCount(), 1u);
    CString name, className;
    ASSERT_TRUE(key.EnumerateKey(0, name, className));
    // Just the first letter is checked, so the test does not depend on whether K1 or K2 is listed
    // first.
    EXPECT_EQ(name.Left(1), "K");
    // With two sub-keys the indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(key.EnumerateKey(2, name, className));
    EXPECT_EQ(key.GetErrorCode(), ERROR_NO_MORE_ITEMS);
    DWORD type = 0;
    BYTE data[4];
    DWORD size = sizeof(data);
    ASSERT_TRUE(key.EnumerateValue(0, name, &type, data, &size));
    EXPECT_EQ(name, "V1");
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
}

// Deletes the last component of the path and leaves its parent: X\Y goes, X stays. A missing
// component in the middle is reported as ERROR_FILE_NOT_FOUND.
TEST_F(RegistryKeyTest, DeleteKeyTakesAPathBelowTheOpenKey) {
    kvtest::CreateKey(m_base + "\\X\\Y");
    kvtest::CreateKey(m_base + "\\Z\\Child");
    CRegistryKey key;
    ASSERT_TRUE(key.Open(m_base.c_str(), nullptr, KEY_ALL_ACCESS));
    EXPECT_TRUE(key.DeleteKey("X\\Y"));
    EXPECT_FALSE(kvtest::KeyExists(m_base + "\\X\\Y"));
    EXPECT_TRUE(kvtest::KeyExists(m_base + "\\X"));
    EXPECT_FALSE(key.DeleteKey("Missing\\Y"));
    EXPECT_EQ(key.GetErrorCode(), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryKeyTest, NotifyChangeWithoutEventOrWaitIsRefused) {
    CRegistryKey key;
    ASSERT_TRUE(key.Open(m_base.c_str()));
    EXPECT_FALSE(key.NotifyChange(nullptr, REG_NOTIFY_CHANGE_LAST_SET, FALSE, FALSE));
    EXPECT_EQ(key.GetErrorCode(), ERROR_INVALID_PARAMETER);
}

// The tree has branches of different depth and a value on a middle level, so the removal has to
// recurse. m_base must survive, which shows that it stops at the named key.
TEST_F(RegistryKeyTest, DeleteKeyTreeRemovesEveryLevel) {
    const std::string tree = m_base + "\\Tree";
    kvtest::CreateKey(tree + "\\A");
    kvtest::CreateKey(tree + "\\B\\B1\\B2");
    kvtest::WriteDword(tree + "\\B\\B1", "V", 1);
    kvtest::CreateKey(tree + "\\C");
    DeleteKeyTree(tree.c_str());
    EXPECT_FALSE(kvtest::KeyExists(tree));
    EXPECT_TRUE(kvtest::KeyExists(m_base));
}

// Neither a bare root nor a name with an empty root may delete anything; the user's Software key
// stands as the witness.
TEST_F(RegistryKeyTest, DeleteKeyTreeIgnoresNamesWithoutParent) {
    DeleteKeyTree("HKEY_CURRENT_USER");
    DeleteKeyTree("\\Software");
    EXPECT_TRUE(kvtest::KeyExists("HKEY_CURRENT_USER\\Software"));
}

// A key is open before the failing Create, so the null handle at the end shows that the old key is
// not kept. The 300-character component exceeds the registry's limit of 255.
TEST_F(RegistryKeyTest, CreateFailureLeavesNoKeyOpen) {
    CRegistryKey key;
    ASSERT_TRUE(key.Open(m_base.c_str()));
    // A key name component longer than the registry allows cannot be created.
    std::string tooLong = m_base + "\\" + std::string(300, 'n');
    EXPECT_FALSE(key.Create(tooLong.c_str()));
    EXPECT_NE(key.GetErrorCode(), ERROR_SUCCESS);
    EXPECT_EQ(key.GetHandle(), nullptr);
}

} // namespace
