/*
 * Implements the objects a program reaches through the controls: property bags addressed by
 * dispid, objects whose role decides their children and methods, and collections of them.
 * InvokeMember sorts each call into put, method or get, and the derived classes steer it through
 * IsMethod, CallMethod and AcceptValue. It keeps the arguments of successful method calls, and
 * later readers such as Range take their data from there. The objects are handed a shared control
 * state, from which AppendPoints takes its limit.
 */
#include "KitObject.h"

#include "CallLog.h"

#include "kvcom/SafeArrayRead.h"

namespace kvkit {

namespace {

kvcom::unique_variant R8(double d) {
    kvcom::unique_variant v;
    v.get()->vt = VT_R8;
    v.get()->dblVal = d;
    return v;
}

// The fixed locale 0x409 (US English) makes text such as "1.5" convert alike whatever the user's
// settings. On failure out keeps its old value.
HRESULT ToDouble(const VARIANT& in, double& out) {
    VARIANT d;
    ::VariantInit(&d);
    HRESULT hr = ::VariantChangeTypeEx(&d, const_cast<VARIANT*>(&in), 0x409, 0, VT_R8);
    if (SUCCEEDED(hr))
        out = d.dblVal;
    return hr;
}

// The values of a VT_R8 SAFEARRAY (or of a reference to one).
HRESULT ReadDoubles(const VARIANT& in, std::vector<double>& out) {
    // Takes a one-dimensional array of doubles, directly or through one level of reference; other
    // element types are a type mismatch. The array still belongs to the caller.
    const VARIANT* v = &in;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal)
        v = v->pvarVal;
    SAFEARRAY* sa = nullptr;
    if (v->vt == (VT_ARRAY | VT_R8))
        sa = v->parray;
    else if (v->vt == (VT_BYREF | VT_ARRAY | VT_R8) && v->pparray)
        sa = *v->pparray;
    if (!sa || ::SafeArrayGetDim(sa) != 1)
        return DISP_E_TYPEMISMATCH;
    return kvcom::ReadSafeArray(sa, {VT_R8}, out);
}

// Looks only at the array flag, so an array of a wrong element type is refused by ReadDoubles and
// not tried as a single number.
bool IsArray(const VARIANT& v) {
    const VARIANT* p = (v.vt == (VT_BYREF | VT_VARIANT) && v.pvarVal) ? v.pvarVal : &v;
    return (p->vt & VT_ARRAY) != 0;
}

} // namespace

// The caller gets a reference of its own. A null result is no error, since a program may ignore
// what a method returns, and a null object comes back as an empty VARIANT.
HRESULT ReturnObject(IDispatch* object, VARIANT* result) {
    if (!result)
        return S_OK;
    ::VariantInit(result);
    if (!object)
        return S_OK;
    object->AddRef();
    result->vt = VT_DISPATCH;
    result->pdispVal = object;
    return S_OK;
}

// ---- Property bag ---------------------------------------------------------

IDispatch* CPropertyBag::Child(DISPID id) const {
    // The pointer is borrowed from the bag; a caller that keeps it needs its own reference.
    const auto it = m_children.find(id);
    return it != m_children.end() ? it->second.get() : nullptr;
}

const VARIANT* CPropertyBag::Value(DISPID id) const {
    const auto it = m_values.find(id);
    return it != m_values.end() ? it->second.get() : nullptr;
}

double CPropertyBag::Double(DISPID id, double fallback) const {
    const VARIANT* v = Value(id);
    double d = fallback;
    // The fallback serves both a member that was never set and one that does not convert.
    if (v && FAILED(ToDouble(*v, d)))
        d = fallback;
    return d;
}

long CPropertyBag::Long(DISPID id, long fallback) const {
    const VARIANT* v = Value(id);
    if (!v)
        return fallback;
    VARIANT l;
    ::VariantInit(&l);
    if (FAILED(::VariantChangeTypeEx(&l, const_cast<VARIANT*>(v), 0x409, 0, VT_I4)))
        return fallback;
    return l.lVal;
}

bool CPropertyBag::Bool(DISPID id, bool fallback) const {
    const VARIANT* v = Value(id);
    // The fallback applies only to a member that was never set; one that is set but not numeric
    // reads as false. VARIANT_TRUE is -1, so the test is for nonzero.
    return v ? Long(id, 0) != 0 : fallback;
}

std::wstring CPropertyBag::Text(DISPID id) const {
    const VARIANT* v = Value(id);
    if (!v)
        return L"";
    // The converted string is freed with t, which is why the function returns a copy of it.
    kvcom::unique_variant t;
    if (FAILED(::VariantChangeTypeEx(t.put(), const_cast<VARIANT*>(v), 0x409, 0, VT_BSTR)) ||
        !t.get()->bstrVal)
        return L"";
    return t.get()->bstrVal;
}

const Arguments* CPropertyBag::LastArguments(DISPID id) const {
    // Null means no successful call yet; a call without arguments gives an empty list. The next
    // successful call of the same member replaces the contents.
    const auto it = m_lastCalls.find(id);
    return it != m_lastCalls.end() ? &it->second : nullptr;
}

HRESULT CPropertyBag::CallMethod(DISPID, const Arguments&, VARIANT*) {
    return DISP_E_MEMBERNOTFOUND;
}

// The order of the tests matters: a put is handled first, then a method call, and what remains
// must be a plain get without arguments.
HRESULT CPropertyBag::InvokeMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result) {
    LogInvoke(LogName(), id, flags, params);
    const UINT argc = params ? params->cArgs : 0;
    if (argc && !params->rgvarg)
        return E_INVALIDARG;
    if (result)
        ::VariantInit(result);
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        if (argc != 1)
            return DISP_E_BADPARAMCOUNT;
        if (Child(id) || IsMethod(id))
            return DISP_E_MEMBERNOTFOUND; // read-only members
        // VariantCopyInd follows references, so the bag stores the value itself and not a pointer
        // into the caller's memory.
        kvcom::unique_variant value;
        HRESULT hr = ::VariantCopyInd(value.put(), &params->rgvarg[0]);
        if (FAILED(hr))
            return hr;
        // Runs before the store, so a refused value leaves the old one in place and reports no
        // change.
        hr = AcceptValue(id, *value.get());
        if (FAILED(hr))
            return hr;
        m_values[id] = std::move(value);
        OnChanged();
        return S_OK;
    }
    // Arguments alone make it a call, even if the caller only asked for a get, as with an indexed
    // item. A get without arguments falls through to the stored arguments below.
    if (IsMethod(id) && (argc > 0 || (flags & DISPATCH_METHOD))) {
        Arguments args;
        // DISPPARAMS holds arguments last first. Walking backwards restores the call order: of
        // two, rgvarg[1] becomes args[0].
        for (UINT i = argc; i > 0; --i) {
            kvcom::unique_variant a;
            HRESULT hr = ::VariantCopy(a.put(), &params->rgvarg[i - 1]);
            if (FAILED(hr))
                return hr;
            args.push_back(std::move(a));
        }
        HRESULT hr = CallMethod(id, args, result);
        // A failed call leaves the previous arguments, so an axis keeps its last valid range.
        if (SUCCEEDED(hr)) {
            m_lastCalls[id] = std::move(args);
            OnChanged();
        }
        return hr;
    }
    if (!(flags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (argc != 0)
        return DISP_E_BADPARAMCOUNT;
    // A get looks for a child object first, then a stored value, then the last call's arguments.
    if (IDispatch* child = Child(id))
        return ReturnObject(child, result);
    if (const VARIANT* v = Value(id))
        return result ? ::VariantCopy(result, const_cast<VARIANT*>(v)) : S_OK;
    if (const Arguments* last = LastArguments(id)) {
        // What the method was last called with, as an array of VARIANTs.
        if (!result)
            return S_OK;
        SAFEARRAY* sa = ::SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(last->size()));
        if (!sa)
            return E_OUTOFMEMORY;
        // SafeArrayPutElement copies each element, so the bag keeps its own arguments. After
        // method 14 with 0 and 50, a get yields those two in that order.
        for (LONG i = 0; i < static_cast<LONG>(last->size()); ++i)
            ::SafeArrayPutElement(sa, &i, const_cast<VARIANT*>((*last)[i].get()));
        result->vt = VT_ARRAY | VT_VARIANT;
        result->parray = sa;
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
}

// ---- Objects --------------------------------------------------------------

HRESULT CKitObject::Make(ObjectRole role, StatePtr state, kvcom::com_ptr<CKitObject>& out) {
    HRESULT hr = Create(out);
    if (FAILED(hr))
        return hr;
    out->m_role = role;
    out->m_state = state;
    // Builds a child through Make again, with the same state. The nesting ends quickly: an
    // annotation makes a caption, the caption a font, and the font nothing.
    auto child = [&](DISPID id, ObjectRole r) -> HRESULT {
        kvcom::com_ptr<CKitObject> c;
        HRESULT h = Make(r, state, c);
        if (SUCCEEDED(h))
            out->SetChild(id, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(c.get())));
        return h;
    };
    // The same dispid differs by role: 10 is the labels of a scale but the ticks of an axis, and
    // 12 the other way round.
    switch (role) {
    case ObjectRole::Scale:
        if (FAILED(hr = child(12, ObjectRole::ScaleTicks)) ||
            FAILED(hr = child(10, ObjectRole::ScaleLabels)))
            return hr;
        break;
    case ObjectRole::Axis:
        if (FAILED(hr = child(10, ObjectRole::AxisTicks)) ||
            FAILED(hr = child(12, ObjectRole::AxisLabels)) ||
            FAILED(hr = child(15, ObjectRole::AxisTitle)))
            return hr;
        break;
    case ObjectRole::Annotation:
        if (FAILED(hr = child(6, ObjectRole::Caption)))
            return hr;
        break;
    case ObjectRole::Caption: {
        // Its font (5), 8 points until the program sets another size.
        kvcom::com_ptr<CKitObject> font;
        if (FAILED(hr = Make(ObjectRole::Font, state, font)))
            return hr;
        VARIANT size;
        size.vt = VT_CY;
        // Currency counts ten-thousandths, so 80000 is 8.0. PaintCaptions reads the size only if
        // it is VT_CY.
        size.cyVal.int64 = 80000;
        font->SetValue(2, kvcom::unique_variant::adopt(size));
        out->SetChild(5, kvcom::com_ptr<IDispatch>(static_cast<IDispatch*>(font.get())));
        break;
    }
    case ObjectRole::Cursor:
        // Both coordinates exist from the start; FireCursorMoved relies on finding them.
        out->SetValue(1, R8(0.0));
        out->SetValue(2, R8(0.0));
        break;
    default:
        break;
    }
    return S_OK;
}

const wchar_t* CKitObject::LogName() const {
    switch (m_role) {
    case ObjectRole::Scale:
        return L"scale";
    case ObjectRole::Axis:
        return L"axis";
    case ObjectRole::Plot:
        return L"plot";
    case ObjectRole::Cursor:
        return L"cursor";
    case ObjectRole::Annotation:
        return L"annotation";
    case ObjectRole::Caption:
        return L"caption";
    case ObjectRole::BarLabel:
        return L"barlabel";
    default:
        return L"object";
    }
}

// Which dispids are calls depends on the role. InvokeMember also refuses puts to them.
bool CKitObject::IsMethod(DISPID id) const {
    switch (m_role) {
    case ObjectRole::Scale:
    case ObjectRole::Axis:
        return id == 14;
    case ObjectRole::Plot:
        return id == 19 || id == 21 || id == 23;
    case ObjectRole::Annotation:
        return id == 10;
    case ObjectRole::Caption:
        return id == 8;
    case ObjectRole::Cursor:
        return id == 11;
    case ObjectRole::AxisTitle:
        return id == 258 || id == 259;
    default:
        return false;
    }
}

bool CKitObject::Range(double& low, double& high) const {
    // The range is not stored separately: it is the pair last given to method 14. False means
    // there is none, and the caller's defaults stand. The pair may be reversed or equal, which
    // AxisRange evens out.
    const Arguments* a = LastArguments(14);
    if (!a || a->size() != 2)
        return false;
    return SUCCEEDED(ToDouble(*(*a)[0].get(), low)) && SUCCEEDED(ToDouble(*(*a)[1].get(), high));
}

// Both inputs are read in full before m_points changes, so a failed call leaves the curve as it
// was, even when replacing.
HRESULT CKitObject::AppendPoints(const VARIANT& x, const VARIANT& y, bool replace) {
    std::vector<double> xs, ys;
    // If one side is an array the other must be too, with the same length; otherwise the call adds
    // a single point.
    if (IsArray(x) || IsArray(y)) {
        HRESULT hr = ReadDoubles(x, xs);
        if (SUCCEEDED(hr))
            hr = ReadDoubles(y, ys);
        if (FAILED(hr))
            return hr;
        if (xs.size() != ys.size())
            return E_INVALIDARG;
    } else {
        double a = 0, b = 0;
        HRESULT hr = ToDouble(x, a);
        if (SUCCEEDED(hr))
            hr = ToDouble(y, b);
        if (FAILED(hr))
            return hr;
        xs.push_back(a);
        ys.push_back(b);
    }
    if (replace)
        m_points.clear();
    for (std::size_t i = 0; i < xs.size(); ++i)
        m_points.emplace_back(xs[i], ys[i]);
    // Drops the oldest points first: with a limit of 100, adding 5 to 98 gives 103 and erases the
    // first 3. Zero keeps them all.
    const std::size_t limit = m_state ? m_state->pointLimit : 0;
    if (limit && m_points.size() > limit)
        m_points.erase(m_points.begin(),
                       m_points.begin() + static_cast<long>(m_points.size() - limit));
    return S_OK;
}

HRESULT CKitObject::CallMethod(DISPID id, const Arguments& args, VARIANT* result) {
    switch (m_role) {
    case ObjectRole::AxisTitle: {
        // 259 empties the list of captions; the other method, 258, adds one.
        if (id == 259) {
            m_items.clear();
            return S_OK;
        }
        kvcom::com_ptr<CKitObject> item;
        HRESULT hr = Make(ObjectRole::Caption, m_state, item);
        if (FAILED(hr))
            return hr;
        // The list holds its own reference, so the caption stays even if the program drops the
        // returned one.
        m_items.push_back(item.copy());
        return ReturnObject(static_cast<IDispatch*>(item.get()), result);
    }
    case ObjectRole::Scale:
    case ObjectRole::Axis: {
        // Only checks that both ends are numbers. InvokeMember then keeps the arguments, and that
        // is what sets the range.
        double lo = 0, hi = 0;
        if (args.size() != 2)
            return DISP_E_BADPARAMCOUNT;
        if (FAILED(ToDouble(*args[0].get(), lo)) || FAILED(ToDouble(*args[1].get(), hi)))
            return DISP_E_TYPEMISMATCH;
        return S_OK;
    }
    case ObjectRole::Plot:
        // 19 clears the curve, 21 replaces it and 23 appends to it.
        if (id == 19) {
            m_points.clear();
            return S_OK;
        }
        if (args.size() != 2)
            return DISP_E_BADPARAMCOUNT;
        return AppendPoints(*args[0].get(), *args[1].get(), id == 21);
    case ObjectRole::Annotation:
    case ObjectRole::Caption:
        // Nothing to do here: the arguments InvokeMember keeps are the effect, such as a caption's
        // anchor for PaintCaptions.
        return S_OK;
    case ObjectRole::Cursor: {
        double x = 0, y = 0;
        if (args.size() != 2)
            return DISP_E_BADPARAMCOUNT;
        // Both numbers are converted before either is set, so a bad y does not leave a half-moved
        // cursor.
        if (FAILED(ToDouble(*args[0].get(), x)) || FAILED(ToDouble(*args[1].get(), y)))
            return DISP_E_TYPEMISMATCH;
        SetValue(1, R8(x));
        SetValue(2, R8(y));
        return S_OK;
    }
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

HRESULT CKitObject::AcceptValue(DISPID id, VARIANT& value) {
    // Converts in place, so a position put as the text "2.5" is stored as the number; one that
    // does not convert makes the put fail. Other members are stored as given.
    if (m_role == ObjectRole::Cursor && (id == 1 || id == 2))
        return ::VariantChangeTypeEx(&value, &value, 0x409, 0, VT_R8);
    return S_OK;
}

// ---- Collections ----------------------------------------------------------

HRESULT CKitCollection::Make(ObjectRole itemRole, const wchar_t* name, StatePtr state,
                             kvcom::com_ptr<CKitCollection>& out) {
    HRESULT hr = Create(out);
    if (FAILED(hr))
        return hr;
    out->m_itemRole = itemRole;
    out->m_name = name;
    out->m_state = std::move(state);
    return S_OK;
}

HRESULT CKitCollection::Add(kvcom::com_ptr<CKitObject>* added) {
    kvcom::com_ptr<CKitObject> item;
    HRESULT hr = CKitObject::Make(m_itemRole, m_state, item);
    if (FAILED(hr))
        return hr;
    if (m_itemRole == ObjectRole::Cursor) {
        // A new cursor is named after its index until it is given a name.
        wchar_t name[16];
        // The number is the current count plus one, so the third cursor becomes Cursor-3. Find
        // looks cursors up by this member 10.
        swprintf(name, 16, L"Cursor-%u", static_cast<unsigned>(m_items.size() + 1));
        item->SetValue(10, kvcom::unique_variant::from_text(name));
    }
    // The list takes its reference first, because the move below empties item.
    m_items.push_back(item.copy());
    if (added)
        *added = std::move(item);
    return S_OK;
}

bool CKitCollection::IsMethod(DISPID id) const {
    // DISPID_VALUE is the default member, so a program can index the collection directly; the
    // index makes InvokeMember treat a get as a call.
    return id == DISPID_VALUE || id == 257 || id == 258 || id == 259;
}

HRESULT CKitCollection::Find(const VARIANT& key, std::size_t& index) const {
    const VARIANT* k = (key.vt == (VT_BYREF | VT_VARIANT) && key.pvarVal) ? key.pvarVal : &key;
    // Text is always a name, never an index: "2" looks for an item named 2. The match is
    // case-sensitive, the first of equal names wins, and a null string matches nothing.
    if (k->vt == VT_BSTR) {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (k->bstrVal && m_items[i]->Text(10) == k->bstrVal) {
                index = i;
                return S_OK;
            }
        return DISP_E_BADINDEX;
    }
    double d = 0;
    if (FAILED(ToDouble(*k, d)))
        return DISP_E_TYPEMISMATCH;
    // Rounds to the nearest whole number, so 1.6 means item 2, while 0.4 becomes 0 and is out of
    // range. Keys count from 1, the returned index from 0.
    const long n = static_cast<long>(d + (d < 0 ? -0.5 : 0.5));
    if (n < 1 || static_cast<std::size_t>(n) > m_items.size())
        return DISP_E_BADINDEX;
    index = static_cast<std::size_t>(n - 1);
    return S_OK;
}

HRESULT CKitCollection::CallMethod(DISPID id, const Arguments& args, VARIANT* result) {
    switch (id) {
    case DISPID_VALUE: {
        if (args.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        std::size_t i = 0;
        HRESULT hr = Find(*args[0].get(), i);
        if (FAILED(hr))
            return hr;
        return ReturnObject(static_cast<IDispatch*>(m_items[i].get()), result);
    }
    case 258: {
        // The item is in the collection even when the caller passes no result to receive it.
        kvcom::com_ptr<CKitObject> item;
        HRESULT hr = Add(&item);
        if (FAILED(hr))
            return hr;
        return ReturnObject(static_cast<IDispatch*>(item.get()), result);
    }
    case 257: {
        if (args.size() != 1)
            return DISP_E_BADPARAMCOUNT;
        std::size_t i = 0;
        HRESULT hr = Find(*args[0].get(), i);
        if (FAILED(hr))
            return hr;
        // Later items move up: after removing item 1 of 3, the former item 2 answers to 1. An item
        // the program still holds lives on outside the collection.
        m_items.erase(m_items.begin() + static_cast<long>(i));
        return S_OK;
    }
    case 259:
        m_items.clear();
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

} // namespace kvkit
