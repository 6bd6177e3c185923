// Taking turns at a settings file, across processes, and the pacing of the
// tries at something another program may keep from us for a moment.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "Handles.h"
#include "RetryClock.h"

namespace vcl {

// 16 lower-case hexadecimal digits.
std::wstring Hex16(std::uint64_t bits);

// Short pauses between tries of something another program may keep from us
// for a moment, until a time given in advance is up: they start at a few
// milliseconds, as most such holds are short, and grow to a few dozen, so
// that a program holding the file most of the time still leaves gaps that
// a try can find.
class Retry {
public:
    static constexpr DWORD FirstPauseMs = 5;
    static constexpr DWORD LongestPauseMs = 40;

    explicit Retry(DWORD budgetMs, RetryClock& clock = CurrentRetryClock());

    // What is left of the time, for a wait that must fit in it.
    DWORD LeftMs() const;

    // Pauses before the next try; false, at once, when the time is up. The
    // last pause ends with the time, so that one more try comes then.
    bool Pause();

private:
    RetryClock& clock_;
    std::uint64_t deadline_;
    DWORD pauseMs_ = FirstPauseMs;
};

// Held while a write reads, changes and replaces the file, so that two
// processes writing at the same moment take turns instead of each replacing
// the file with its own change of the same old content; and while a read has
// the file open, as the replacement would fail meanwhile.
class FileLock {
public:
    // Waits at most `waitMs` for the turn.
    FileLock(const std::wstring& name, DWORD waitMs, RetryClock& clock = CurrentRetryClock());
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // The turn was had, or there is no lock to be had and the caller goes
    // ahead all the same.
    bool Acquired() const { return acquired_; }
    // No other writer of ours is between its steps now.
    bool Exclusive() const { return owned_; }

private:
    HandleGuard mutex_;
    bool acquired_ = false;
    bool owned_ = false;
};

// The lock's name for a file's final path ("\\?\C:\...", "\\?\UNC\server\..."
// or, for a missing file, as the path was given): the same for every
// spelling of the path, without regard to letter case, and for every link
// to the file.
std::wstring LockNameFor(const std::wstring& finalPath);

} // namespace vcl
