// CFrameIntake: the guard of the control's new-frames handler. The handler
// dispatches messages (its views repaint, a recording's pause), so it may be
// called again from inside itself: that call only marks that more frames
// came, and the running handler takes them before it returns. It also
// tells, once per acquisition, that the shown data became valid.
#pragma once

namespace obdcontrol {

class CFrameIntake {
public:
    // False when the handler runs already (the frames are marked for it).
    bool Enter() {
        if (m_inside) {
            m_again = true;
            return false;
        }
        m_inside = true;
        m_again = false;
        return true;
    }
    // True, once, when frames came while the handler ran.
    bool TakeAgain() {
        const bool again = m_again;
        m_again = false;
        return again;
    }
    void Leave() { m_inside = false; }

    // A new acquisition starts: its data are not yet valid.
    void NewAcquisition() { m_validTold = false; }
    // True the first time in an acquisition.
    bool TakeFirstValid() {
        if (m_validTold)
            return false;
        m_validTold = true;
        return true;
    }

private:
    bool m_inside = false;
    bool m_again = false;
    bool m_validTold = false;
};

} // namespace obdcontrol
