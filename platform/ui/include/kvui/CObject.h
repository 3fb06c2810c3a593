// Root class with run-time class information. A class needs no declaration
// of its own: RUNTIME_CLASS(T) describes T from the compiler's type
// information, so IsKindOf, exact-class checks, class names and dynamic
// creation work for every class derived from CObject.
#pragma once

#include "kvui/AfxBase.h"

#include <typeinfo>
#include <type_traits>

class CObject;

struct CRuntimeClass {
    LPCSTR m_lpszClassName = nullptr;
    int m_nObjectSize = 0;
    UINT m_wSchema = 0xFFFF;
    CObject* (*m_pfnCreateObject)() = nullptr;
    CRuntimeClass* m_pBaseClass = nullptr;
    const std::type_info* m_pType = nullptr;

    // A new object of this class (the caller owns it), or NULL when the class
    // cannot be made without arguments.
    CObject* CreateObject() const;
    BOOL IsDerivedFrom(const CRuntimeClass* base) const;
};

namespace kvui {

// The one description of a type, made on first use.
CRuntimeClass* RuntimeClassFromType(const std::type_info& type);

template <typename T> CRuntimeClass* RuntimeClassOf() {
    static CRuntimeClass* cls = [] {
        CRuntimeClass* c = RuntimeClassFromType(typeid(T));
        c->m_nObjectSize = static_cast<int>(sizeof(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T> &&
                      std::is_base_of_v<CObject, T>)
            c->m_pfnCreateObject = []() -> CObject* { return new T; };
        return c;
    }();
    return cls;
}

} // namespace kvui

#define RUNTIME_CLASS(class_name) (::kvui::RuntimeClassOf<class_name>())

class CObject {
public:
    virtual ~CObject() = default;
    // The description of this object's most derived class.
    virtual CRuntimeClass* GetRuntimeClass() const;
    BOOL IsKindOf(const CRuntimeClass* cls) const;

protected:
    CObject() = default;
    CObject(const CObject&) = default;
    CObject& operator=(const CObject&) = default;
};
