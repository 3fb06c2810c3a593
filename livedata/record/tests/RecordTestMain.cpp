// The record tests read the control's own string table from its DLL, and can
// make allocations fail to show what the record does without memory.
#include "RecordTestSupport.h"

#include "kvcom/Module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

namespace {

// Kept per thread, so a failure switched on by a test does not reach allocations on other threads.
thread_local bool t_failing = false;
thread_local std::size_t t_largest = 0;

// Turns /a/b.dll into Z:\a\b.dll, as Wine by default maps drive Z: to the root directory.
// Characters are widened one by one, which suits ASCII paths only.
std::wstring WindowsPath(const char* unix) {
    std::wstring path = L"Z:";
    for (const char* p = unix; *p; ++p)
        path += *p == '/' ? L'\\' : static_cast<wchar_t>(*p);
    return path;
}

class ControlStrings : public ::testing::Environment {
public:
    // Runs once before the first test, so the strings are available to all of them.
    void SetUp() override {
        m_dll = ::LoadLibraryW(WindowsPath(KV_LINKCONTROLLER_DLL).c_str());
        ASSERT_NE(m_dll, nullptr);
        kvcom::Module::setResourceInstance(m_dll);
    }

private:
    HMODULE m_dll = nullptr;
};

} // namespace

void* operator new(std::size_t size) {
    if (t_failing)
        throw std::bad_alloc();
    // Recorded before malloc, so a huge request counts even if it then fails.
    t_largest = size > t_largest ? size : t_largest;
    // A size of 0 becomes 1 because malloc(0) may return null, which would look like exhausted
    // memory.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    if (t_failing)
        return nullptr;
    t_largest = size > t_largest ? size : t_largest;
    return std::malloc(size ? size : 1);
}

// Memory comes from malloc above, so each form of delete has to use free.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace kvlinktest {

FailingAllocations::FailingAllocations() {
    t_failing = true;
}
FailingAllocations::~FailingAllocations() {
    // Clears the flag outright, so nested objects end the failures with the inner one.
    t_failing = false;
}

LargestAllocation::LargestAllocation() {
    t_largest = 0;
}
std::size_t LargestAllocation::Bytes() const {
    return t_largest;
}

} // namespace kvlinktest

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ControlStrings);
    return RUN_ALL_TESTS();
}
