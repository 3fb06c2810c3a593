#include "kvatlwin/WindowThunk.h"

#include <cstdint>
#include <cstring>

namespace kvatl {

#pragma pack(push, 1)
struct WindowThunk::Code {
    uint32_t mov; // mov dword ptr [esp+4], imm32
    uint32_t self;
    uint8_t jmp; // jmp rel32
    uint32_t rel;
};
#pragma pack(pop)

namespace {

HANDLE ThunkHeap() {
    // Created once per module and never destroyed: thunks may be reached by
    // messages up to the module's very end.
    static HANDLE heap = ::HeapCreate(HEAP_CREATE_ENABLE_EXECUTE, 0, 0);
    return heap;
}

uint32_t RelativeJump(const void* from, const void* to) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(to) -
                                 reinterpret_cast<uintptr_t>(from));
}

} // namespace

WindowThunk::~WindowThunk() {
    if (m_code)
        ::HeapFree(ThunkHeap(), 0, m_code);
}

bool WindowThunk::Init(void* proc, void* self) {
    if (!m_code) {
        HANDLE heap = ThunkHeap();
        if (!heap)
            return false;
        m_code = static_cast<Code*>(::HeapAlloc(heap, 0, sizeof(Code)));
        if (!m_code)
            return false;
    }
    m_code->mov = 0x042444C7;
    m_code->self = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(self));
    m_code->jmp = 0xE9;
    m_code->rel = RelativeJump(reinterpret_cast<uint8_t*>(m_code) + sizeof(Code), proc);
    ::FlushInstructionCache(::GetCurrentProcess(), m_code, sizeof(Code));
    return true;
}

void WindowThunk::Orphan(void* proc) {
    if (!m_code)
        return;
    auto* bytes = reinterpret_cast<uint8_t*>(m_code);
    bytes[0] = 0xE9;
    uint32_t rel = RelativeJump(bytes + 5, proc);
    std::memcpy(bytes + 1, &rel, sizeof(rel));
    ::FlushInstructionCache(::GetCurrentProcess(), m_code, sizeof(Code));
    m_code = nullptr; // left in place on purpose
}

} // namespace kvatl
