#include "kvcom/RegistryScript.h"

#include <cwctype>
#include <optional>

namespace kvcom {
namespace {

struct Token {
    enum class Kind { Word, Quoted, Open, Close, Equals, End };
    Kind kind = Kind::End;
    std::wstring text;
    int line = 1;
};

bool equalsNoCase(std::wstring_view a, std::wstring_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::towlower(a[i]) != std::towlower(b[i]))
            return false;
    return true;
}

class Parser {
public:
    Parser(std::wstring_view text, const RegistryScript::Replacements& replacements)
        : m_text(text), m_replacements(replacements) {}

    bool parse(RegistryScript& out) {
        if (!tokenize())
            return false;
        while (peek().kind != Token::Kind::End) {
            RegistryRoot root;
            const Token& name = next();
            if (name.kind != Token::Kind::Word || !(root.root = rootKey(name.text)))
                return fail(name, L"expected a root key (HKCR, HKCU, HKLM, HKU)");
            if (next().kind != Token::Kind::Open)
                return fail(last(), L"expected '{' after the root key");
            if (!parseBody(root.keys, nullptr))
                return false;
            out.roots.push_back(std::move(root));
        }
        return true;
    }

    const std::wstring& error() const { return m_error; }

private:
    static HKEY rootKey(const std::wstring& name) {
        static const struct {
            const wchar_t* shortName;
            const wchar_t* longName;
            HKEY key;
        } roots[] = {{L"HKCR", L"HKEY_CLASSES_ROOT", HKEY_CLASSES_ROOT},
                     {L"HKCU", L"HKEY_CURRENT_USER", HKEY_CURRENT_USER},
                     {L"HKLM", L"HKEY_LOCAL_MACHINE", HKEY_LOCAL_MACHINE},
                     {L"HKU", L"HKEY_USERS", HKEY_USERS}};
        for (const auto& r : roots)
            if (equalsNoCase(name, r.shortName) || equalsNoCase(name, r.longName))
                return r.key;
        return nullptr;
    }

    bool tokenize() {
        int line = 1;
        size_t i = 0;
        while (i < m_text.size()) {
            wchar_t c = m_text[i];
            if (c == L'\n') {
                ++line;
                ++i;
            } else if (std::iswspace(c) || c == 0xFEFF) {
                ++i;
            } else if (c == L'=') {
                m_tokens.push_back({Token::Kind::Equals, L"=", line});
                ++i;
            } else if (c == L'\'') {
                std::wstring value;
                ++i;
                for (;;) {
                    if (i >= m_text.size())
                        return fail(line, L"unterminated quoted string");
                    if (m_text[i] == L'\'') {
                        if (i + 1 < m_text.size() && m_text[i + 1] == L'\'') {
                            value += L'\'';
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (m_text[i] == L'\n')
                        ++line;
                    value += m_text[i++];
                }
                if (!substitute(value, line))
                    return false;
                m_tokens.push_back({Token::Kind::Quoted, std::move(value), line});
            } else {
                size_t start = i;
                while (i < m_text.size() && !std::iswspace(m_text[i]) && m_text[i] != L'=' &&
                       m_text[i] != L'\'')
                    ++i;
                std::wstring word(m_text.substr(start, i - start));
                if (word.find_first_not_of(L"{}") == std::wstring::npos) {
                    for (wchar_t b : word)
                        m_tokens.push_back(
                            {b == L'{' ? Token::Kind::Open : Token::Kind::Close, {b}, line});
                    continue;
                }
                if (!substitute(word, line))
                    return false;
                m_tokens.push_back({Token::Kind::Word, std::move(word), line});
            }
        }
        m_end.line = line;
        return true;
    }

    bool substitute(std::wstring& s, int line) {
        std::wstring out;
        for (size_t i = 0; i < s.size(); ++i) {
            if (s[i] != L'%') {
                out += s[i];
                continue;
            }
            size_t close = s.find(L'%', i + 1);
            if (close == std::wstring::npos)
                return fail(line, L"unpaired '%'");
            std::wstring name = s.substr(i + 1, close - i - 1);
            if (name.empty()) {
                out += L'%';
            } else {
                auto it = m_replacements.find(name);
                if (it == m_replacements.end())
                    return fail(line, L"unknown replacement %" + name + L"%");
                out += it->second;
            }
            i = close;
        }
        s = std::move(out);
        return true;
    }

    // Reads keys and value lines up to the closing brace.
    bool parseBody(std::vector<RegistryKey>& keys, RegistryKey* owner) {
        for (;;) {
            const Token& t = next();
            if (t.kind == Token::Kind::Close)
                return true;
            if (t.kind == Token::Kind::End)
                return fail(t, L"missing '}'");
            if (t.kind != Token::Kind::Word && t.kind != Token::Kind::Quoted)
                return fail(t, L"expected a key name");
            if (t.kind == Token::Kind::Word && equalsNoCase(t.text, L"val")) {
                if (!owner)
                    return fail(t, L"a value needs a key");
                const Token& name = next();
                if (name.kind != Token::Kind::Word && name.kind != Token::Kind::Quoted)
                    return fail(name, L"expected a value name");
                if (next().kind != Token::Kind::Equals)
                    return fail(last(), L"expected '=' after the value name");
                RegistryValue value;
                if (!parseValue(value))
                    return false;
                owner->values.emplace_back(name.text, std::move(value));
                continue;
            }
            RegistryKey key;
            const Token* name = &t;
            if (t.kind == Token::Kind::Word) {
                if (equalsNoCase(t.text, L"NoRemove"))
                    key.flag = RegistryKey::Flag::NoRemove;
                else if (equalsNoCase(t.text, L"ForceRemove"))
                    key.flag = RegistryKey::Flag::ForceRemove;
                else if (equalsNoCase(t.text, L"Delete"))
                    key.flag = RegistryKey::Flag::Delete;
                if (key.flag != RegistryKey::Flag::None) {
                    name = &next();
                    if (name->kind != Token::Kind::Word && name->kind != Token::Kind::Quoted)
                        return fail(*name, L"expected a key name after its flag");
                }
            }
            key.name = name->text;
            if (peek().kind == Token::Kind::Equals) {
                next();
                key.hasDefault = true;
                if (!parseValue(key.defaultValue))
                    return false;
            }
            if (peek().kind == Token::Kind::Open) {
                next();
                if (!parseBody(key.subkeys, &key))
                    return false;
            }
            keys.push_back(std::move(key));
        }
    }

    bool parseValue(RegistryValue& value) {
        const Token& type = next();
        const Token& data = next();
        if (type.kind != Token::Kind::Word ||
            (data.kind != Token::Kind::Quoted && data.kind != Token::Kind::Word))
            return fail(type, L"expected a value: s 'text', d 'number' or b 'hex'");
        if (equalsNoCase(type.text, L"s")) {
            value.type = RegistryValue::Type::String;
            value.text = data.text;
            return true;
        }
        if (equalsNoCase(type.text, L"d")) {
            value.type = RegistryValue::Type::Dword;
            std::optional<DWORD> n = number(data.text);
            if (!n)
                return fail(data, L"not a number: " + data.text);
            value.number = *n;
            return true;
        }
        if (equalsNoCase(type.text, L"b")) {
            value.type = RegistryValue::Type::Binary;
            if (data.text.size() % 2)
                return fail(data, L"odd number of hex digits");
            for (size_t i = 0; i < data.text.size(); i += 2) {
                std::optional<DWORD> byte = number(L"0x" + data.text.substr(i, 2));
                if (!byte)
                    return fail(data, L"not hex: " + data.text);
                value.bytes.push_back(static_cast<BYTE>(*byte));
            }
            return true;
        }
        return fail(type, L"unknown value type " + type.text);
    }

    static std::optional<DWORD> number(const std::wstring& s) {
        if (s.empty())
            return std::nullopt;
        int base = 10;
        size_t i = 0;
        if (s.size() > 2 && s[0] == L'0' && (s[1] == L'x' || s[1] == L'X')) {
            base = 16;
            i = 2;
        }
        unsigned long long v = 0;
        for (; i < s.size(); ++i) {
            int digit;
            wchar_t c = s[i];
            if (c >= L'0' && c <= L'9')
                digit = c - L'0';
            else if (base == 16 && c >= L'a' && c <= L'f')
                digit = c - L'a' + 10;
            else if (base == 16 && c >= L'A' && c <= L'F')
                digit = c - L'A' + 10;
            else
                return std::nullopt;
            v = v * base + digit;
            if (v > 0xFFFFFFFFull)
                return std::nullopt;
        }
        return static_cast<DWORD>(v);
    }

    const Token& peek() const { return m_pos < m_tokens.size() ? m_tokens[m_pos] : m_end; }
    const Token& next() {
        const Token& t = peek();
        if (m_pos < m_tokens.size())
            ++m_pos;
        return t;
    }
    const Token& last() const { return m_pos > 0 ? m_tokens[m_pos - 1] : m_end; }

    bool fail(int line, const std::wstring& what) {
        if (m_error.empty())
            m_error = L"line " + std::to_wstring(line) + L": " + what;
        return false;
    }
    bool fail(const Token& at, const std::wstring& what) { return fail(at.line, what); }

    std::wstring_view m_text;
    const RegistryScript::Replacements& m_replacements;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    Token m_end;
    std::wstring m_error;
};

} // namespace

HRESULT RegistryScript::parse(std::wstring_view text, const Replacements& replacements,
                              RegistryScript& out, std::wstring* error) {
    out.roots.clear();
    Parser parser(text, replacements);
    if (!parser.parse(out)) {
        out.roots.clear();
        if (error)
            *error = parser.error();
        return E_INVALIDARG;
    }
    return S_OK;
}

} // namespace kvcom
