#include "Clipbrd.h"

#include <algorithm>
#include <cstring>

#include "Handles.h"
#include "RetryClock.h"
#include "SysUtils.h"

namespace vcl {

namespace {

// The clipboard opened by OpenClipboard for one scope, and closed again.
class OpenedClipboard {
public:
    // Tries until the clipboard is had or `patienceMs` have passed.
    OpenedClipboard(HWND owner, DWORD patienceMs) : open_(OpenClipboard(owner) != FALSE)
    {
        RetryClock& clock = CurrentRetryClock();
        const std::uint64_t start = clock.NowMs();
        while (!open_) {
            const std::uint64_t waited = clock.NowMs() - start;
            if (waited >= patienceMs)
                break;
            clock.PauseMs(static_cast<DWORD>(std::min<std::uint64_t>(kClipboardRetryMs, patienceMs - waited)));
            open_ = OpenClipboard(owner) != FALSE;
        }
    }
    ~OpenedClipboard()
    {
        if (open_)
            CloseClipboard();
    }
    OpenedClipboard(const OpenedClipboard&) = delete;
    OpenedClipboard& operator=(const OpenedClipboard&) = delete;
    bool Open() const { return open_; }

private:
    bool open_;
};

} // namespace

void SetClipboardText(HWND owner, const std::wstring& text, const TClipboardFailures& failures, DWORD patienceMs)
{
    const SIZE_T bytes = (text.size() + 1) * sizeof(wchar_t);
    GlobalMemory memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory.Get())
        throw Exception(failures.NoMemory);
    void* data = GlobalLock(memory.Get());
    if (!data)
        throw Exception(failures.NoMemory);
    std::memcpy(data, text.c_str(), bytes);
    GlobalUnlock(memory.Get());

    const OpenedClipboard clipboard(owner, patienceMs);
    if (!clipboard.Open())
        throw Exception(failures.CannotOpen);
    if (!EmptyClipboard() || !SetClipboardData(CF_UNICODETEXT, memory.Get()))
        throw Exception(failures.CannotCopy);
    memory.Release(); // the clipboard's now
}

} // namespace vcl
