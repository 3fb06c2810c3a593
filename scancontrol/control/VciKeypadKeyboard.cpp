// The view's key state: presses and releases of the keypad's keys by mouse
// and by the PC keyboard, the latching * and # keys and the PageUp and
// PageDown chords.
#include "VciKeypadView.h"

namespace scan {
namespace {

constexpr int kF10 = -121;
constexpr DWORD kChordStepMs = 50;

// The keys a PC key presses whatever Shift does (Ctrl refuses them).
int plainKey(int vk) {
    switch (vk) {
    case VK_RETURN:
        return kEnterKey;
    case VK_ESCAPE:
        return kExitKey;
    case VK_LEFT:
        return kLeftKey;
    case VK_RIGHT:
        return kRightKey;
    case VK_UP:
        return kUpKey;
    case VK_DOWN:
        return kDownKey;
    case '0':
    case VK_NUMPAD0:
    case kF10:
        return 0;
    case '3':
        return 3;
    case '8':
        return 8;
    default:
        break;
    }
    if (vk >= '1' && vk <= '9')
        return vk - '0';
    if (vk >= VK_NUMPAD1 && vk <= VK_NUMPAD9)
        return vk - VK_NUMPAD0;
    // F1 to F9 are the digits 1 to 9.
    if (vk >= VK_F1 && vk <= VK_F9)
        return vk - VK_F1 + 1;
    return -1;
}

// The letter keys, refused only with Ctrl.
int letterKey(int vk) {
    switch (vk) {
    case 'N':
    case VK_DECIMAL:
        return kNoKey;
    case 'R':
        return kRcvKey;
    case 'S':
        return kHiddenKey;
    case 'Y':
    case VK_F10:
        return kYesKey;
    default:
        return -1;
    }
}

} // namespace

void CVciKeypadView::ShowKeyPressed(int key, bool pressed) {
    for (int w = 0; w < kKeyWindowCount; ++w)
        if (KeyWindows()[w].key == key && (key != kEnterKey || w == kCentreEnterWindow))
            m_keys[w]->SetPressed(pressed);
}

void CVciKeypadView::ToggleLatch(int key) {
    bool& latched = key == kStarKey ? m_starLatched : m_hashLatched;
    latched = !latched;
    ShowKeyPressed(key, latched);
    if (latched)
        m_owner.KeyDown(key);
    else
        m_owner.KeyUp(key);
}

void CVciKeypadView::PressKey(int key) {
    if (key == kStarKey || key == kHashKey) {
        ToggleLatch(key);
        return;
    }
    if (key < 0 || key >= kKeyCount || m_down[key])
        return;
    m_down[key] = true;
    m_owner.KeyDown(key);
}

void CVciKeypadView::UnlatchAfterRelease() {
    for (int latch : {kStarKey, kHashKey}) {
        bool& latched = latch == kStarKey ? m_starLatched : m_hashLatched;
        if (latched) {
            latched = false;
            ShowKeyPressed(latch, false);
            m_owner.KeyUp(latch);
        }
    }
}

bool CVciKeypadView::ReleaseKey(int key) {
    if (key == kStarKey || key == kHashKey || key < 0 || key >= kKeyCount || !m_down[key])
        return false;
    m_down[key] = false;
    m_owner.KeyUp(key);
    UnlatchAfterRelease();
    return true;
}

void CVciKeypadView::ResetKeyState() {
    UnlatchAfterRelease();
    m_shift = m_ctrl = false;
    m_pageUpChord = m_pageDownChord = false;
}

void CVciKeypadView::PressShown(int key) {
    PressKey(key);
    ShowKeyPressed(key, true);
}

bool CVciKeypadView::ReleaseShown(int key) {
    if (!ReleaseKey(key))
        return false;
    ShowKeyPressed(key, false);
    return true;
}

bool CVciKeypadView::OnKeyboardDown(int vk) {
    switch (vk) {
    case VK_SHIFT:
        m_shift = true;
        return true;
    case VK_CONTROL:
        m_ctrl = true;
        return true;
    case VK_PRIOR:
    case VK_NEXT: {
        if (m_shift || m_ctrl || m_starLatched || m_hashLatched || m_pageUpChord || m_pageDownChord)
            return false;
        // Nothing is sent until the key comes up alone.
        ShowKeyPressed(vk == VK_PRIOR ? kUpKey : kDownKey, true);
        ShowKeyPressed(kStarKey, true);
        (vk == VK_PRIOR ? m_pageUpChord : m_pageDownChord) = true;
        return true;
    }
    case '3':
    case '8':
        if (m_shift) {
            if (m_ctrl)
                return false;
            ToggleLatch(vk == '8' ? kStarKey : kHashKey);
            return true;
        }
        break;
    case VK_OEM_2: // '/' : with Shift the '?' of HELP
        if (!m_shift || m_ctrl)
            return false;
        PressShown(kHelpKey);
        return true;
    default:
        break;
    }
    if (const int key = letterKey(vk); key >= 0) {
        if (m_ctrl)
            return false;
        PressShown(key);
        return true;
    }
    if (const int key = plainKey(vk); key >= 0) {
        if (m_shift || m_ctrl)
            return false;
        PressShown(key);
        return true;
    }
    return false;
}

void CVciKeypadView::Chord(int arrow) {
    m_owner.KeyDown(kStarKey);
    ::Sleep(kChordStepMs);
    m_owner.KeyDown(arrow);
    ::Sleep(kChordStepMs);
    m_owner.KeyUp(arrow);
    ::Sleep(kChordStepMs);
    m_owner.KeyUp(kStarKey);
    ShowKeyPressed(arrow, false);
    ShowKeyPressed(kStarKey, false);
}

void CVciKeypadView::DropChords() {
    if (m_pageUpChord) {
        ShowKeyPressed(kUpKey, false);
        ShowKeyPressed(kStarKey, m_starLatched);
        m_pageUpChord = false;
    }
    if (m_pageDownChord) {
        ShowKeyPressed(kDownKey, false);
        ShowKeyPressed(kStarKey, m_starLatched);
        m_pageDownChord = false;
    }
}

bool CVciKeypadView::OnKeyboardUp(int vk) {
    bool result = false;
    switch (vk) {
    case VK_SHIFT:
        m_shift = false;
        result = true;
        break;
    case VK_CONTROL:
        m_ctrl = false;
        result = true;
        break;
    case VK_PRIOR:
    case VK_NEXT: {
        bool& chord = vk == VK_PRIOR ? m_pageUpChord : m_pageDownChord;
        if (!chord)
            return false;
        Chord(vk == VK_PRIOR ? kUpKey : kDownKey);
        chord = false;
        result = true;
        break;
    }
    case '3':
    case '8':
        result = !m_shift && ReleaseShown(vk - '0');
        break;
    case VK_OEM_2:
        result = m_shift && !m_ctrl && ReleaseShown(kHelpKey);
        break;
    default:
        if (const int key = letterKey(vk); key >= 0)
            result = ReleaseShown(key);
        else if (const int key = plainKey(vk); key >= 0)
            result = ReleaseShown(key);
        break;
    }
    if (result)
        DropChords();
    return result;
}

} // namespace scan
