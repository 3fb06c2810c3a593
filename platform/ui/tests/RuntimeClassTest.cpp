/*
 * Checks run-time class information for CObject descendants: names, base-class links, kind tests
 * and creation by class. The sample classes use plain inheritance with no declaration macros in
 * their bodies, so the library has to work out these facts by itself.
 */
#include "kvui/kvui.h"

#include <gtest/gtest.h>

#include <memory>

class CRtArchDoc : public CObject {};
class CRtHelperDoc : public CRtArchDoc {};
class CRtShopDoc : public CRtHelperDoc {
public:
    int value = 7;
};
class CRtUnrelated : public CObject {};
class CRtNeedsArgs : public CObject {
public:
    explicit CRtNeedsArgs(int) {}
};

TEST(RuntimeClass, KindOfWalksTheWholeChain) {
    CRtShopDoc doc;
    EXPECT_TRUE(doc.IsKindOf(RUNTIME_CLASS(CRtShopDoc)));
    EXPECT_TRUE(doc.IsKindOf(RUNTIME_CLASS(CRtHelperDoc)));
    EXPECT_TRUE(doc.IsKindOf(RUNTIME_CLASS(CRtArchDoc)));
    EXPECT_TRUE(doc.IsKindOf(RUNTIME_CLASS(CObject)));
    EXPECT_FALSE(doc.IsKindOf(RUNTIME_CLASS(CRtUnrelated)));
    CRtHelperDoc helper;
    EXPECT_FALSE(helper.IsKindOf(RUNTIME_CLASS(CRtShopDoc)));
    // Exact-class checks see the most derived class through a base reference.
    const CObject& asBase = doc;
    EXPECT_EQ(asBase.GetRuntimeClass(), RUNTIME_CLASS(CRtShopDoc));
    EXPECT_NE(asBase.GetRuntimeClass(), RUNTIME_CLASS(CRtHelperDoc));
    EXPECT_EQ(RUNTIME_CLASS(CRtShopDoc)->m_pBaseClass, RUNTIME_CLASS(CRtHelperDoc));
    EXPECT_EQ(RUNTIME_CLASS(CRtArchDoc)->m_pBaseClass, RUNTIME_CLASS(CObject));
    // CObject is the root, and its null base pointer is what ends a walk up the chain.
    EXPECT_EQ(RUNTIME_CLASS(CObject)->m_pBaseClass, nullptr);
}

TEST(RuntimeClass, NamesAndDynamicCreation) {
    EXPECT_STREQ(RUNTIME_CLASS(CRtShopDoc)->m_lpszClassName, "CRtShopDoc");
    // A class never named by RUNTIME_CLASS still describes itself.
    CRtUnrelated other;
    EXPECT_STREQ(other.GetRuntimeClass()->m_lpszClassName, "CRtUnrelated");

    // CreateObject hands over a new object that the caller must delete, hence the unique_ptr.
    std::unique_ptr<CObject> made(RUNTIME_CLASS(CRtShopDoc)->CreateObject());
    ASSERT_NE(made, nullptr);
    // The kind is asserted first because the static_cast below does no check of its own.
    ASSERT_TRUE(made->IsKindOf(RUNTIME_CLASS(CRtShopDoc)));
    EXPECT_EQ(static_cast<CRtShopDoc*>(made.get())->value, 7);
    // With no default constructor the class cannot be created by name, and the result is null.
    EXPECT_EQ(RUNTIME_CLASS(CRtNeedsArgs)->CreateObject(), nullptr);
}
