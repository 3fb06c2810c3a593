#include "kvui/CObject.h"

#include <cxxabi.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <typeindex>

namespace {

struct ClassTable {
    std::mutex lock;
    std::map<std::type_index, std::unique_ptr<CRuntimeClass>> classes;
    std::map<std::type_index, std::string> names;
};

ClassTable& Table() {
    static ClassTable table;
    return table;
}

std::string Demangle(const std::type_info& type) {
    int status = 0;
    char* raw = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string name = (status == 0 && raw) ? raw : type.name();
    std::free(raw);
    return name;
}

// The first direct base in the compiler's type information (the primary base
// of a class with one or several bases), or NULL at the root.
const std::type_info* FirstBase(const std::type_info& type) {
    if (auto si = dynamic_cast<const abi::__si_class_type_info*>(&type))
        return si->__base_type;
    if (auto vmi = dynamic_cast<const abi::__vmi_class_type_info*>(&type))
        if (vmi->__base_count > 0)
            return vmi->__base_info[0].__base_type;
    return nullptr;
}

CRuntimeClass* Lookup(ClassTable& t, const std::type_info& type) {
    auto it = t.classes.find(std::type_index(type));
    if (it != t.classes.end())
        return it->second.get();
    auto cls = std::make_unique<CRuntimeClass>();
    CRuntimeClass* raw = cls.get();
    t.classes.emplace(std::type_index(type), std::move(cls));
    std::string& name = t.names[std::type_index(type)];
    name = Demangle(type);
    raw->m_lpszClassName = name.c_str();
    raw->m_pType = &type;
    if (type != typeid(CObject))
        if (const std::type_info* base = FirstBase(type))
            raw->m_pBaseClass = Lookup(t, *base);
    return raw;
}

} // namespace

CRuntimeClass* kvui::RuntimeClassFromType(const std::type_info& type) {
    ClassTable& t = Table();
    std::lock_guard<std::mutex> hold(t.lock);
    return Lookup(t, type);
}

CObject* CRuntimeClass::CreateObject() const {
    return m_pfnCreateObject ? m_pfnCreateObject() : nullptr;
}

BOOL CRuntimeClass::IsDerivedFrom(const CRuntimeClass* base) const {
    for (const CRuntimeClass* c = this; c; c = c->m_pBaseClass)
        if (c == base)
            return TRUE;
    return FALSE;
}

CRuntimeClass* CObject::GetRuntimeClass() const {
    return kvui::RuntimeClassFromType(typeid(*this));
}

BOOL CObject::IsKindOf(const CRuntimeClass* cls) const {
    return cls && GetRuntimeClass()->IsDerivedFrom(cls);
}
