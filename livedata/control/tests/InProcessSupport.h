// The control's class made in the test's own process (its resources are
// linked into the test), for what a host cannot reach: the connected state
// a tester link sets and the data record a feed leaves.
#pragma once

#include "LinkController.h"

#include "kvtesting/ComTestSupport.h"

#include <gtest/gtest.h>

namespace linktest {

class InProcessControl : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(SUCCEEDED(::OleInitialize(nullptr)));
        ASSERT_EQ(kvtest::Hr{S_OK}, kvtest::Hr{kvlink::CKelvarinLinkController::Create(object)});
    }
    void TearDown() override {
        object.reset();
        ::OleUninitialize();
    }
    kvlink::CDataRecord& Record() { return object->GetDataRecord(); }

    kvcom::com_ptr<kvlink::CKelvarinLinkController> object;
};

} // namespace linktest
