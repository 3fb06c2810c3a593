// Doubly linked lists whose POSITIONs stay valid while other elements are
// added or removed (only removing that element ends its position).
#pragma once

#include "kvui/CObject.h"
#include "kvui/CString.h"

#include <iterator>
#include <list>
#include <stdexcept>

template <typename TYPE, typename ARG_TYPE = const TYPE&> class CList : public CObject {
    struct Node;
    using Nodes = std::list<Node>;
    struct Node {
        TYPE value;
        typename Nodes::iterator self;
    };

public:
    explicit CList(INT_PTR blockSize = 10) { (void)blockSize; }
    CList(const CList& other) : CObject() {
        for (const Node& n : other.m_nodes)
            AddTail(n.value);
    }
    CList& operator=(const CList& other) {
        if (this != &other) {
            RemoveAll();
            for (const Node& n : other.m_nodes)
                AddTail(n.value);
        }
        return *this;
    }

    INT_PTR GetCount() const { return static_cast<INT_PTR>(m_nodes.size()); }
    INT_PTR GetSize() const { return GetCount(); }
    BOOL IsEmpty() const { return m_nodes.empty(); }

    TYPE& GetHead() { return Front().value; }
    const TYPE& GetHead() const { return Front().value; }
    TYPE& GetTail() { return Back().value; }
    const TYPE& GetTail() const { return Back().value; }

    POSITION AddHead(ARG_TYPE value) { return Insert(m_nodes.begin(), value); }
    POSITION AddTail(ARG_TYPE value) { return Insert(m_nodes.end(), value); }
    void AddTail(const CList& other) {
        for (const Node& n : other.m_nodes)
            AddTail(n.value);
    }
    TYPE RemoveHead() {
        TYPE v = Front().value;
        m_nodes.pop_front();
        return v;
    }
    TYPE RemoveTail() {
        TYPE v = Back().value;
        m_nodes.pop_back();
        return v;
    }
    void RemoveAll() { m_nodes.clear(); }

    POSITION GetHeadPosition() const { return m_nodes.empty() ? nullptr : Pos(m_nodes.front()); }
    POSITION GetTailPosition() const { return m_nodes.empty() ? nullptr : Pos(m_nodes.back()); }
    TYPE& GetNext(POSITION& pos) {
        Node& n = At(pos);
        pos = Next(n);
        return n.value;
    }
    const TYPE& GetNext(POSITION& pos) const {
        Node& n = At(pos);
        pos = Next(n);
        return n.value;
    }
    TYPE& GetPrev(POSITION& pos) {
        Node& n = At(pos);
        pos = Prev(n);
        return n.value;
    }
    const TYPE& GetPrev(POSITION& pos) const {
        Node& n = At(pos);
        pos = Prev(n);
        return n.value;
    }
    TYPE& GetAt(POSITION pos) { return At(pos).value; }
    const TYPE& GetAt(POSITION pos) const { return At(pos).value; }
    void SetAt(POSITION pos, ARG_TYPE value) { At(pos).value = value; }
    void RemoveAt(POSITION pos) { m_nodes.erase(At(pos).self); }
    POSITION InsertBefore(POSITION pos, ARG_TYPE value) {
        return pos ? Insert(At(pos).self, value) : AddHead(value);
    }
    POSITION InsertAfter(POSITION pos, ARG_TYPE value) {
        return pos ? Insert(std::next(At(pos).self), value) : AddTail(value);
    }
    // Exact match (operator==), starting after `startAfter` when given.
    POSITION Find(ARG_TYPE value, POSITION startAfter = nullptr) const {
        auto it = startAfter ? std::next(At(startAfter).self) : ConstCast(m_nodes).begin();
        for (; it != ConstCast(m_nodes).end(); ++it)
            if (it->value == value)
                return Pos(*it);
        return nullptr;
    }
    POSITION FindIndex(INT_PTR index) const {
        if (index < 0 || index >= GetCount())
            return nullptr;
        auto it = ConstCast(m_nodes).begin();
        std::advance(it, index);
        return Pos(*it);
    }

private:
    static Nodes& ConstCast(const Nodes& n) { return const_cast<Nodes&>(n); }
    static POSITION Pos(const Node& n) { return reinterpret_cast<POSITION>(const_cast<Node*>(&n)); }
    static Node& At(POSITION pos) {
        if (!pos || pos == BEFORE_START_POSITION)
            throw std::out_of_range("CList: no position");
        return *reinterpret_cast<Node*>(pos);
    }
    POSITION Next(Node& n) const {
        auto it = std::next(n.self);
        return it == ConstCast(m_nodes).end() ? nullptr : Pos(*it);
    }
    POSITION Prev(Node& n) const {
        return n.self == ConstCast(m_nodes).begin() ? nullptr : Pos(*std::prev(n.self));
    }
    Node& Front() {
        if (m_nodes.empty())
            throw std::out_of_range("CList: empty");
        return m_nodes.front();
    }
    const Node& Front() const { return const_cast<CList*>(this)->Front(); }
    Node& Back() {
        if (m_nodes.empty())
            throw std::out_of_range("CList: empty");
        return m_nodes.back();
    }
    const Node& Back() const { return const_cast<CList*>(this)->Back(); }
    POSITION Insert(typename Nodes::iterator where, ARG_TYPE value) {
        auto it = m_nodes.insert(where, Node{value, {}});
        it->self = it;
        return Pos(*it);
    }

    Nodes m_nodes;
};

class CStringList : public CList<CString, LPCTSTR> {
public:
    using CList::CList;
};
class CPtrList : public CList<void*, void*> {
public:
    using CList::CList;
};
class CObList : public CList<CObject*, CObject*> {
public:
    using CList::CList;
};
