#pragma once
// The progress window of a long operation (the data store's upload and extraction): three lines of
// text, a bar and a Cancel button. It is shown without being modal: the operation goes on in the
// caller's loop, whose waits keep the window responsive, and asks Cancelled() as it goes. The
// program shows a window; tests script when the user presses Cancel.

#include <cstdint>

#include <QString>

class TProgressWindow
{
public:
    virtual ~TProgressWindow() = default;

    // The bar runs from `minimum` to `maximum` (record numbers or indexes, any 32-bit value) and
    // stands at `minimum`.
    virtual void SetRange(uint32_t minimum, uint32_t maximum) = 0;
    // Shows the window with these lines (the third in a fixed-pitch font); clears Cancelled.
    virtual void ShowProgress(const QString& line1, const QString& line2, const QString& line3) = 0;
    virtual void UpdateProgress(const QString& line3, uint32_t position) = 0;
    virtual void HideProgress() = 0;

    // The user pressed Cancel (or closed the window) since it was shown or ClearCancelled.
    virtual bool Cancelled() const = 0;
    virtual void ClearCancelled() = 0;
};

// Hides the progress window when it goes, however the operation ends.
class TProgressScope
{
public:
    explicit TProgressScope(TProgressWindow& window) : m_window(window) {}
    ~TProgressScope() { m_window.HideProgress(); }
    TProgressScope(const TProgressScope&) = delete;
    TProgressScope& operator=(const TProgressScope&) = delete;

private:
    TProgressWindow& m_window;
};
