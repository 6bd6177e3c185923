#include "RetryClock.h"

#include <utility>

namespace vcl {

namespace {

class SystemClock final : public RetryClock {
public:
    std::uint64_t NowMs() const override { return GetTickCount64(); }
    void PauseMs(DWORD ms) override { Sleep(ms); }
};

RetryClock* gClock = nullptr;

} // namespace

RetryClock& CurrentRetryClock()
{
    static SystemClock system;
    return gClock ? *gClock : system;
}

RetryClock* SetRetryClock(RetryClock* clock)
{
    return std::exchange(gClock, clock);
}

} // namespace vcl
