// IPersistStreamInit round-trips the object's state; IProvideClassInfo2 names
// the class and its event interface.
#include "kvcom/Bstr.h"
#include "kvcom/ComPtr.h"
#include "kvcomtest.h"

#include "TestSupport.h"

#include <ocidl.h>

namespace {

using kvcom::com_ptr;
using kvcomtest::Hr;

// Drives a test object purely through its COM interfaces: properties set its state, Save writes it
// to a memory stream, and Load reads it back into another object or the same one. SetUp gives each
// test its own object, persistence interface and empty stream. A stream has one position for
// reading and writing, so rewind has to come between a Save and whatever reads the result. m_com
// is declared first and so destroyed last, after the interfaces have been released.
class PersistTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{m_com.status()});
        ASSERT_EQ(Hr{S_OK}, Hr{m_object.create_instance(CLSID_TestObject)});
        m_persist = m_object.query<IPersistStreamInit>();
        ASSERT_TRUE(m_persist);
        // With nullptr the stream allocates its own memory, and TRUE makes it free that memory on
        // its final release.
        ASSERT_EQ(Hr{S_OK}, Hr{CreateStreamOnHGlobal(nullptr, TRUE, m_stream.put())});
    }
    static void rewind(IStream* s) {
        LARGE_INTEGER zero = {};
        s->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    kvcomtest::ComScope m_com;
    com_ptr<ITestObject> m_object;
    com_ptr<IPersistStreamInit> m_persist;
    com_ptr<IStream> m_stream;
};

TEST_F(PersistTest, SavedStateLoadsIntoANewObject) {
    ASSERT_EQ(Hr{S_OK}, Hr{m_persist->InitNew()});
    // IsDirty answers through two success codes, S_OK for changed and S_FALSE for unchanged, so a
    // SUCCEEDED test could not tell them apart.
    EXPECT_EQ(Hr{S_FALSE}, Hr{m_persist->IsDirty()});
    m_object->put_Value(1234);
    kvcom::Bstr name(L"Bay 3");
    m_object->put_Name(name.get());
    EXPECT_EQ(Hr{S_OK}, Hr{m_persist->IsDirty()});
    // TRUE asks Save to clear the dirty flag, which the next check confirms.
    ASSERT_EQ(Hr{S_OK}, Hr{m_persist->Save(m_stream.get(), TRUE)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{m_persist->IsDirty()});

    com_ptr<ITestObject> copy;
    ASSERT_EQ(Hr{S_OK}, Hr{copy.create_instance(CLSID_TestObject)});
    auto copyPersist = copy.query<IPersistStreamInit>();
    rewind(m_stream.get());
    ASSERT_EQ(Hr{S_OK}, Hr{copyPersist->Load(m_stream.get())});
    LONG value = 0;
    kvcom::Bstr loaded;
    copy->get_Value(&value);
    copy->get_Name(loaded.put());
    EXPECT_EQ(1234, value);
    EXPECT_EQ(L"Bay 3", loaded.str());
    EXPECT_EQ(Hr{S_FALSE}, Hr{copyPersist->IsDirty()});

    // InitNew is also accepted after a Load and puts the value back to 0.
    ASSERT_EQ(Hr{S_OK}, Hr{copyPersist->InitNew()});
    copy->get_Value(&value);
    EXPECT_EQ(0, value);
}

TEST_F(PersistTest, SaveWithoutClearingKeepsDirtyAndShortStreamsChangeNothing) {
    m_object->put_Value(99);
    // FALSE writes the state but leaves the object dirty, as when saving a copy elsewhere.
    ASSERT_EQ(Hr{S_OK}, Hr{m_persist->Save(m_stream.get(), FALSE)});
    EXPECT_EQ(Hr{S_OK}, Hr{m_persist->IsDirty()});

    // Only the version and half of the value: a truncated stream.
    com_ptr<IStream> shortStream;
    ASSERT_EQ(Hr{S_OK}, Hr{CreateStreamOnHGlobal(nullptr, TRUE, shortStream.put())});
    // CopyTo reads from the current position, which Save left at the end of its data.
    rewind(m_stream.get());
    ULARGE_INTEGER six;
    // A LONG value takes 4 bytes, so half of it is 2, and the other 4 of the 6 bytes are the
    // version in front.
    six.QuadPart = 6;
    ASSERT_EQ(Hr{S_OK}, Hr{m_stream->CopyTo(shortStream.get(), six, nullptr, nullptr)});
    rewind(shortStream.get());
    // Differs from the saved 99, so a Load that applied anything from the stream before failing
    // would show in the value read below.
    m_object->put_Value(5);
    EXPECT_EQ(Hr{STG_E_READFAULT}, Hr{m_persist->Load(shortStream.get())});
    LONG value = 0;
    m_object->get_Value(&value);
    EXPECT_EQ(5, value) << "a failed load leaves the state as it was";
}

TEST_F(PersistTest, PersistRefusals) {
    CLSID clsid = CLSID_NULL;
    ASSERT_EQ(Hr{S_OK}, Hr{m_persist->GetClassID(&clsid)});
    EXPECT_TRUE(IsEqualCLSID(CLSID_TestObject, clsid));
    EXPECT_EQ(Hr{E_POINTER}, Hr{m_persist->GetClassID(nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{m_persist->Save(nullptr, TRUE)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{m_persist->Load(nullptr)});
    ULARGE_INTEGER size;
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{m_persist->GetSizeMax(&size)});
}

TEST_F(PersistTest, ClassInfoNamesTheCoclassAndItsDefaultSource) {
    auto info2 = m_object.query<IProvideClassInfo2>();
    // Queried separately because this layer does not answer for a base interface just because a
    // derived one is listed.
    auto info1 = m_object.query<IProvideClassInfo>();
    ASSERT_TRUE(info2);
    ASSERT_TRUE(info1);
    GUID source = GUID_NULL;
    ASSERT_EQ(Hr{S_OK}, Hr{info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source)});
    EXPECT_TRUE(IsEqualGUID(DIID__ITestObjectEvents, source));
    // 99 is not a GUID kind that the object knows, and it is refused although the out pointer is
    // valid.
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{info2->GetGUID(99, &source)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr)});

    com_ptr<ITypeInfo> type;
    ASSERT_EQ(Hr{S_OK}, Hr{info1->GetClassInfo(type.put())});
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{type->GetTypeAttr(&attr)});
    EXPECT_TRUE(IsEqualCLSID(CLSID_TestObject, attr->guid));
    EXPECT_EQ(TKIND_COCLASS, attr->typekind);
    // The attributes belong to the type info and must go back through the same ITypeInfo that
    // supplied them.
    type->ReleaseTypeAttr(attr);
}

} // namespace
