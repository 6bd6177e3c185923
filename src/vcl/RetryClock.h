// The clock that the waits for another program go by: the system's, or a
// test's, which sees those waits at their real lengths without waiting them.
#pragma once

#include <windows.h>

#include <cstdint>

namespace vcl {

// The time, the pauses and the waits for another program that a Retry, a
// lock and the clipboard go by: the system's, or a test's.
class RetryClock {
public:
    virtual ~RetryClock() = default;
    virtual std::uint64_t NowMs() const = 0;
    virtual void PauseMs(DWORD ms) = 0;
    // Waits at most `ms` for `object`, as WaitForSingleObject does.
    virtual DWORD WaitMs(HANDLE object, DWORD ms) { return WaitForSingleObject(object, ms); }
};

// The clock in force: the system's (GetTickCount64, Sleep and
// WaitForSingleObject) unless a test has put its own in place.
RetryClock& CurrentRetryClock();

// Puts `clock` in force in place of the system's (null: the system's
// again); the one in force before. For tests, which then see the program's
// waits at their real lengths without waiting them.
RetryClock* SetRetryClock(RetryClock* clock);

} // namespace vcl
