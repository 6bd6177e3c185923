#include "FileLock.h"

#include <algorithm>

#include "FileNames.h"

namespace vcl {

std::wstring Hex16(std::uint64_t bits)
{
    std::wstring hex(16, L'0');
    for (int i = 15; i >= 0; --i, bits >>= 4)
        hex[static_cast<std::size_t>(i)] = L"0123456789abcdef"[bits & 0xF];
    return hex;
}

Retry::Retry(DWORD budgetMs, RetryClock& clock) : clock_(clock), deadline_(clock.NowMs() + budgetMs) {}

DWORD Retry::LeftMs() const
{
    const std::uint64_t now = clock_.NowMs();
    return now < deadline_ ? static_cast<DWORD>(deadline_ - now) : 0;
}

bool Retry::Pause()
{
    const DWORD left = LeftMs();
    if (left == 0)
        return false;
    clock_.PauseMs(std::min(pauseMs_, left));
    pauseMs_ = std::min<DWORD>(pauseMs_ * 2, LongestPauseMs);
    return true;
}

FileLock::FileLock(const std::wstring& name, DWORD waitMs, RetryClock& clock)
    : mutex_(CreateMutexW(nullptr, FALSE, name.c_str()))
{
    if (!mutex_.Valid()) {
        // No mutex to be had (the name is taken by an object of another
        // kind, or the system is out of handles): go ahead all the same,
        // as the file is still replaced in one step.
        acquired_ = true;
        return;
    }
    // An abandoned mutex was held by a process that was killed; the file
    // is whole all the same.
    const DWORD result = clock.WaitMs(mutex_.Get(), waitMs);
    acquired_ = owned_ = result == WAIT_OBJECT_0 || result == WAIT_ABANDONED;
}

FileLock::~FileLock()
{
    if (owned_)
        ReleaseMutex(mutex_.Get());
}

std::wstring LockNameFor(const std::wstring& finalPath)
{
    std::wstring path = finalPath;
    if (path.starts_with(L"\\\\?\\UNC\\"))
        path = L"\\\\" + path.substr(8);
    else if (path.starts_with(L"\\\\?\\"))
        path = path.substr(4);
    std::wstring full(kMaxPathChars, L'\0');
    const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0 || n >= full.size())
        full = path;
    else
        full.resize(n);
    CharUpperBuffW(full.data(), static_cast<DWORD>(full.size()));
    // A path can be longer than a mutex name may be: name it by a hash.
    std::uint64_t hash = 14695981039346656037ull;   // 64-bit FNV-1a
    for (const wchar_t c : full) {
        hash ^= static_cast<std::uint16_t>(c);
        hash *= 1099511628211ull;
    }
    return L"Local\\TIniFile-" + Hex16(hash);
}

} // namespace vcl
