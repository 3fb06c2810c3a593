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

class PersistTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(Hr{S_OK}, Hr{com_.status()});
        ASSERT_EQ(Hr{S_OK}, Hr{object_.create_instance(CLSID_TestObject)});
        persist_ = object_.query<IPersistStreamInit>();
        ASSERT_TRUE(persist_);
        ASSERT_EQ(Hr{S_OK}, Hr{CreateStreamOnHGlobal(nullptr, TRUE, stream_.put())});
    }
    static void rewind(IStream* s) {
        LARGE_INTEGER zero = {};
        s->Seek(zero, STREAM_SEEK_SET, nullptr);
    }
    kvcomtest::ComScope com_;
    com_ptr<ITestObject> object_;
    com_ptr<IPersistStreamInit> persist_;
    com_ptr<IStream> stream_;
};

TEST_F(PersistTest, SavedStateLoadsIntoANewObject) {
    ASSERT_EQ(Hr{S_OK}, Hr{persist_->InitNew()});
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist_->IsDirty()});
    object_->put_Value(1234);
    kvcom::Bstr name(L"Bay 3");
    object_->put_Name(name.get());
    EXPECT_EQ(Hr{S_OK}, Hr{persist_->IsDirty()});
    ASSERT_EQ(Hr{S_OK}, Hr{persist_->Save(stream_.get(), TRUE)});
    EXPECT_EQ(Hr{S_FALSE}, Hr{persist_->IsDirty()});

    com_ptr<ITestObject> copy;
    ASSERT_EQ(Hr{S_OK}, Hr{copy.create_instance(CLSID_TestObject)});
    auto copyPersist = copy.query<IPersistStreamInit>();
    rewind(stream_.get());
    ASSERT_EQ(Hr{S_OK}, Hr{copyPersist->Load(stream_.get())});
    LONG value = 0;
    kvcom::Bstr loaded;
    copy->get_Value(&value);
    copy->get_Name(loaded.put());
    EXPECT_EQ(1234, value);
    EXPECT_EQ(L"Bay 3", loaded.str());
    EXPECT_EQ(Hr{S_FALSE}, Hr{copyPersist->IsDirty()});

    ASSERT_EQ(Hr{S_OK}, Hr{copyPersist->InitNew()});
    copy->get_Value(&value);
    EXPECT_EQ(0, value);
}

TEST_F(PersistTest, SaveWithoutClearingKeepsDirtyAndShortStreamsChangeNothing) {
    object_->put_Value(99);
    ASSERT_EQ(Hr{S_OK}, Hr{persist_->Save(stream_.get(), FALSE)});
    EXPECT_EQ(Hr{S_OK}, Hr{persist_->IsDirty()});

    // Only the version and half of the value: a truncated stream.
    com_ptr<IStream> shortStream;
    ASSERT_EQ(Hr{S_OK}, Hr{CreateStreamOnHGlobal(nullptr, TRUE, shortStream.put())});
    rewind(stream_.get());
    ULARGE_INTEGER six;
    six.QuadPart = 6;
    ASSERT_EQ(Hr{S_OK}, Hr{stream_->CopyTo(shortStream.get(), six, nullptr, nullptr)});
    rewind(shortStream.get());
    object_->put_Value(5);
    EXPECT_EQ(Hr{STG_E_READFAULT}, Hr{persist_->Load(shortStream.get())});
    LONG value = 0;
    object_->get_Value(&value);
    EXPECT_EQ(5, value) << "a failed load leaves the state as it was";
}

TEST_F(PersistTest, PersistRefusals) {
    CLSID clsid = CLSID_NULL;
    ASSERT_EQ(Hr{S_OK}, Hr{persist_->GetClassID(&clsid)});
    EXPECT_TRUE(IsEqualCLSID(CLSID_TestObject, clsid));
    EXPECT_EQ(Hr{E_POINTER}, Hr{persist_->GetClassID(nullptr)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{persist_->Save(nullptr, TRUE)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{persist_->Load(nullptr)});
    ULARGE_INTEGER size;
    EXPECT_EQ(Hr{E_NOTIMPL}, Hr{persist_->GetSizeMax(&size)});
}

TEST_F(PersistTest, ClassInfoNamesTheCoclassAndItsDefaultSource) {
    auto info2 = object_.query<IProvideClassInfo2>();
    auto info1 = object_.query<IProvideClassInfo>();
    ASSERT_TRUE(info2);
    ASSERT_TRUE(info1);
    GUID source = GUID_NULL;
    ASSERT_EQ(Hr{S_OK}, Hr{info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &source)});
    EXPECT_TRUE(IsEqualGUID(DIID__ITestObjectEvents, source));
    EXPECT_EQ(Hr{E_INVALIDARG}, Hr{info2->GetGUID(99, &source)});
    EXPECT_EQ(Hr{E_POINTER}, Hr{info2->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, nullptr)});

    com_ptr<ITypeInfo> type;
    ASSERT_EQ(Hr{S_OK}, Hr{info1->GetClassInfo(type.put())});
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(Hr{S_OK}, Hr{type->GetTypeAttr(&attr)});
    EXPECT_TRUE(IsEqualCLSID(CLSID_TestObject, attr->guid));
    EXPECT_EQ(TKIND_COCLASS, attr->typekind);
    type->ReleaseTypeAttr(attr);
}

} // namespace
