// Registry scripts: what the parser accepts and refuses, and that the
// registrar removes exactly what it wrote.
#include "kvcom/Registrar.h"
#include "kvcom/RegistryScript.h"

#include "TestSupport.h"

namespace {

using kvcom::RegistryKey;
using kvcom::RegistryScript;
using kvcomtest::Hr;
using kvcomtest::keyExists;
using kvcomtest::regString;

// Checks the script parser by walking the tree it builds, and the registrar by running a script
// against the current user's registry. child finds a key among its siblings by exact name and
// gives null when there is none; its result points into the vector, so the parsed script must stay
// alive and unchanged meanwhile. RegistrarTest confines its writes to one key under HKCU\Software,
// deleted before and after each test. Its tests plant existing keys, run the script and look at
// what remains.
const RegistryKey* child(const std::vector<RegistryKey>& keys, const wchar_t* name) {
    for (const RegistryKey& k : keys)
        if (k.name == name)
            return &k;
    return nullptr;
}

TEST(RegistryScript, ExpressesTheKeysOfAControl) {
    const wchar_t* text = LR"(
HKCR
{
    NoRemove CLSID
    {
        ForceRemove {73d17885-6dc9-4244-8066-5a3927eda0b1} = s 'Scratch Control'
        {
            ForceRemove 'Programmable'
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Apartment'
            }
            ForceRemove 'Control'
            ForceRemove 'Insertable'
            ForceRemove 'ToolboxBitmap32' = s '%MODULE%, 101'
            'MiscStatus' = s '0'
            {
                '1' = s '131473'
            }
            'Version' = s '1.0'
        }
    }
})";
    RegistryScript script;
    // Contains an apostrophe, a space and a percent sign. Pasted into the script before parsing,
    // the apostrophe would end the quoted text after "Shop" and the percent sign would open
    // another replacement.
    const std::wstring module = L"C:\\Shop's Tools\\100%\\x.dll";
    ASSERT_EQ(Hr{S_OK}, Hr{RegistryScript::parse(text, {{L"MODULE", module}}, script)});
    ASSERT_EQ(1u, script.roots.size());
    EXPECT_EQ(HKEY_CLASSES_ROOT, script.roots[0].root);
    const RegistryKey* clsid = child(script.roots[0].keys, L"CLSID");
    ASSERT_NE(nullptr, clsid);
    EXPECT_EQ(RegistryKey::Flag::NoRemove, clsid->flag);
    const RegistryKey* cls = child(clsid->subkeys, L"{73d17885-6dc9-4244-8066-5a3927eda0b1}");
    ASSERT_NE(nullptr, cls);
    EXPECT_EQ(RegistryKey::Flag::ForceRemove, cls->flag);
    EXPECT_EQ(L"Scratch Control", cls->defaultValue.text);

    const RegistryKey* inproc = child(cls->subkeys, L"InprocServer32");
    ASSERT_NE(nullptr, inproc);
    EXPECT_EQ(module, inproc->defaultValue.text) << "replaced after parsing: quotes and % survive";
    // Entries marked val are stored as name and value pairs of their key, apart from its subkeys
    // and its default value.
    ASSERT_EQ(1u, inproc->values.size());
    EXPECT_EQ(L"ThreadingModel", inproc->values[0].first);
    EXPECT_EQ(L"Apartment", inproc->values[0].second.text);

    const RegistryKey* bitmap = child(cls->subkeys, L"ToolboxBitmap32");
    ASSERT_NE(nullptr, bitmap);
    // A replacement may be just part of a text; what follows it is kept.
    EXPECT_EQ(module + L", 101", bitmap->defaultValue.text);
    for (const wchar_t* flagOnly : {L"Programmable", L"Control", L"Insertable"}) {
        const RegistryKey* k = child(cls->subkeys, flagOnly);
        ASSERT_NE(nullptr, k) << kvcomtest::narrow(flagOnly);
        // A key written without "=" records that it has no default, which differs from having an
        // empty one.
        EXPECT_FALSE(k->hasDefault);
    }
    const RegistryKey* misc = child(cls->subkeys, L"MiscStatus");
    ASSERT_NE(nullptr, misc);
    EXPECT_EQ(L"0", misc->defaultValue.text);
    const RegistryKey* one = child(misc->subkeys, L"1");
    ASSERT_NE(nullptr, one);
    EXPECT_EQ(L"131473", one->defaultValue.text);
}

TEST(RegistryScript, MalformedScriptsAreRefusedWithTheirLine) {
    // Each reason is a fragment to be found in the error message, not the whole of it. Two cases
    // sit just past a limit: 0x1FFFFFFFF needs 33 bits where a DWORD has 32, and 'ABC' has three
    // hex digits, which is one and a half bytes.
    struct Case {
        const wchar_t* text;
        const wchar_t* reason;
    } cases[] = {
        {L"HKCR\n{\n a = s 'open\n}", L"unterminated"},
        {L"HKXX { }", L"root key"},
        {L"HKCR { a = s '%NOPE%' }", L"unknown replacement"},
        {L"HKCR\n{\n a\n {\n b\n }", L"missing '}'"},
        {L"HKCR { a = q 'x' }", L"unknown value type"},
        {L"HKCR { a = d 'zz' }", L"not a number"},
        {L"HKCR { a = d '0x1FFFFFFFF' }", L"not a number"},
        {L"HKCR { val x = s 'y' }", L"a value needs a key"},
        {L"HKCR { a = b 'ABC' }", L"odd number"},
        {L"HKCR { a = s '50%' }", L"unpaired"},
    };
    for (const Case& c : cases) {
        RegistryScript script;
        std::wstring error;
        // No replacements are supplied, so %NOPE% has nothing to match.
        EXPECT_EQ(Hr{E_INVALIDARG}, Hr{RegistryScript::parse(c.text, {}, script, &error)})
            << kvcomtest::narrow(c.text);
        EXPECT_NE(std::wstring::npos, error.find(c.reason)) << kvcomtest::narrow(error);
        // Position 0 means that the message begins with the line reference.
        EXPECT_EQ(0u, error.find(L"line ")) << kvcomtest::narrow(error);
        // A refused script leaves no partly built tree that a caller could go on to register.
        EXPECT_TRUE(script.roots.empty());
    }
}

class RegistrarTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test runs going on at the same time out of each other's keys.
        m_name = L"KvComScriptTest_" + std::to_wstring(GetCurrentProcessId());
        m_base = L"Software\\" + m_name;
        // Removes what an interrupted run with the same id may have left. The result is ignored
        // because the key is normally absent.
        RegDeleteTreeW(HKEY_CURRENT_USER, m_base.c_str());
    }
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, m_base.c_str()); }

    // Covers each way to treat a key: NoRemove for one that belongs to the system, no flag for one
    // that others may share, ForceRemove for one replaced as a whole, and Delete for one that is
    // only removed. The test's key name is spliced in between quotes.
    std::wstring script() const {
        return L"HKCU\n{\n NoRemove Software\n {\n '" + m_name + LR"('
  {
   Shared = s 'ours'
   {
    val Mine = s 'm'
    Child = s 'c'
   }
   ForceRemove Forced = s 'f'
   {
    Deep
    {
     val D = d 5
    }
   }
   Plain = s 'p'
   {
    val Bin = b '0A0B'
    val Num = d '0x10'
   }
   Delete Stale
  }
 }
})";
    }
    // Plants a key, and optionally a string value, as if it had been there before the script ran.
    // A null valueName writes the default value. It returns void because fatal assertions need
    // that, and such a failure leaves only this helper.
    void create(const std::wstring& sub, const wchar_t* valueName = nullptr,
                const wchar_t* value = nullptr) {
        HKEY h = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_CURRENT_USER, (m_base + sub).c_str(), 0,
                                                 nullptr, 0, KEY_WRITE, nullptr, &h, nullptr));
        // The size is in bytes and includes the terminator: "theirs" has 6 characters, so 7 times
        // 2 gives 14 bytes.
        if (value)
            RegSetValueExW(h, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                           static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
        RegCloseKey(h);
    }
    bool exists(const std::wstring& sub) const {
        return keyExists(HKEY_CURRENT_USER, m_base + sub);
    }
    // An absent value comes back as the text "<missing>", which the tests compare against.
    std::wstring value(const std::wstring& sub, const wchar_t* name = nullptr) const {
        return regString(HKEY_CURRENT_USER, m_base + sub, name);
    }

    std::wstring m_name, m_base;
};

TEST_F(RegistrarTest, RegistrationWritesTheScriptAndReplacesForcedKeys) {
    // Both keys exist beforehand with a subkey inside, so replacing or deleting them has to work
    // on a whole tree.
    create(L"\\Forced\\Leftover");
    create(L"\\Stale\\Inner");
    // The final argument chooses between registering (true) and unregistering (false). The module
    // path goes unused because this script contains no replacement.
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::Registrar::run(script(), L"unused", true)});

    EXPECT_EQ(L"ours", value(L"\\Shared"));
    EXPECT_EQ(L"m", value(L"\\Shared", L"Mine"));
    EXPECT_EQ(L"c", value(L"\\Shared\\Child"));
    EXPECT_EQ(L"f", value(L"\\Forced"));
    EXPECT_FALSE(exists(L"\\Forced\\Leftover")) << "ForceRemove replaces the whole key";
    EXPECT_FALSE(exists(L"\\Stale")) << "Delete removes the key";
    DWORD number = 0, size = sizeof number;
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, (m_base + L"\\Plain").c_str(), L"Num",
                                          RRF_RT_REG_DWORD, nullptr, &number, &size));
    // The script gives '0x10', so the hexadecimal form is understood; read as decimal digits it
    // could not become 16.
    EXPECT_EQ(16u, number);
    BYTE bytes[4] = {};
    // size is the buffer's capacity on the way in and the stored length on the way out, so it is
    // set again before each read. Here 4 goes in and 2 comes back for the bytes 0A and 0B.
    size = sizeof bytes;
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, (m_base + L"\\Plain").c_str(), L"Bin",
                                          RRF_RT_REG_BINARY, nullptr, bytes, &size));
    EXPECT_EQ(2u, size);
    EXPECT_EQ(0x0A, bytes[0]);
    EXPECT_EQ(0x0B, bytes[1]);
    DWORD deep = 0;
    size = sizeof deep;
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueW(HKEY_CURRENT_USER, (m_base + L"\\Forced\\Deep").c_str(),
                                          L"D", RRF_RT_REG_DWORD, nullptr, &deep, &size));
    EXPECT_EQ(5u, deep);
}

TEST_F(RegistrarTest, UnregistrationRemovesEverythingItWroteAndNothingElse) {
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::Registrar::run(script(), L"unused", true)});
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::Registrar::run(script(), L"unused", false)});
    // An empty subpath means m_base itself. It carries no flag in the script, so it is removed
    // once nothing remains inside.
    EXPECT_FALSE(exists(L"")) << "the script's own top key goes when it is left empty";
    EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, L"Software")) << "NoRemove keys stay";
    EXPECT_EQ(Hr{S_OK}, Hr{kvcom::Registrar::run(script(), L"unused", false)})
        << "unregistering twice is not an error";
}

TEST_F(RegistrarTest, UnregistrationKeepsWhatOthersPutIntoSharedKeys) {
    // Planted before registration, so the first run also has to write into Shared without wiping a
    // foreign value or subkey.
    create(L"\\Shared", L"Other", L"theirs");
    create(L"\\Shared\\Foreign");
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::Registrar::run(script(), L"unused", true)});
    ASSERT_EQ(Hr{S_OK}, Hr{kvcom::Registrar::run(script(), L"unused", false)});

    // Shared survives because it still holds Other and Foreign. The script's own parts, Mine, the
    // default value and Child, are taken out one by one.
    EXPECT_TRUE(exists(L"\\Shared"));
    EXPECT_TRUE(exists(L"\\Shared\\Foreign"));
    EXPECT_EQ(L"theirs", value(L"\\Shared", L"Other"));
    EXPECT_EQ(L"<missing>", value(L"\\Shared", L"Mine"));
    EXPECT_EQ(L"<missing>", value(L"\\Shared")) << "our default value goes";
    EXPECT_FALSE(exists(L"\\Shared\\Child"));
    // Nobody else put anything into Forced or Plain, so these keys go completely.
    EXPECT_FALSE(exists(L"\\Forced"));
    EXPECT_FALSE(exists(L"\\Plain"));
}

} // namespace
