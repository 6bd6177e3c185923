#include "Monitors.h"

#include <algorithm>
#include <climits>

namespace vcl {

namespace {

long long OverlapArea(const RECT& a, const RECT& b)
{
    const long long w = std::min(a.right, b.right) - std::max(a.left, b.left);
    const long long h = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    return w > 0 && h > 0 ? w * h : 0;
}

// How far apart two rectangles lie, squared (0 when they touch or overlap).
long long GapSquared(const RECT& a, const RECT& b)
{
    const long long dx = std::max<long long>({0, b.left - a.right, a.left - b.right});
    const long long dy = std::max<long long>({0, b.top - a.bottom, a.top - b.bottom});
    return dx * dx + dy * dy;
}

const TMonitorArea* PrimaryOf(std::span<const TMonitorArea> monitors)
{
    for (const TMonitorArea& m : monitors)
        if (m.Primary)
            return &m;
    return monitors.empty() ? nullptr : &monitors.front();
}

// Where a window of `size` is centred on `on`; each half rounds toward zero.
POINT CentredOn(const RECT& on, SIZE size)
{
    return {on.left + ((on.right - on.left) - size.cx) / 2, on.top + ((on.bottom - on.top) - size.cy) / 2};
}

// Called by the system: no exception may unwind through it. Without the
// memory to note a monitor, the list stops there.
BOOL CALLBACK AddMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM list)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(monitor, &info))
        return TRUE;
    auto* monitors = reinterpret_cast<std::vector<TMonitorArea>*>(list);
    const bool primary = (info.dwFlags & MONITORINFOF_PRIMARY) != 0;
    const TMonitorArea area{info.rcMonitor, info.rcWork, primary};
    try {
        monitors->insert(primary ? monitors->begin() : monitors->end(), area);
    } catch (...) {
        return FALSE;
    }
    return TRUE;
}

} // namespace

std::vector<TMonitorArea> SystemMonitors()
{
    std::vector<TMonitorArea> monitors;
    EnumDisplayMonitors(nullptr, nullptr, &AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    if (monitors.empty()) {
        // No answer: the primary screen as the oldest calls give it.
        RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        RECT work = screen;
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
        monitors.push_back({screen, work, true});
    }
    return monitors;
}

const TMonitorArea* MonitorOf(const RECT& window, std::span<const TMonitorArea> monitors)
{
    const TMonitorArea* best = nullptr;
    long long most = 0;
    for (const TMonitorArea& m : monitors) {
        const long long area = OverlapArea(window, m.Bounds);
        if (area > most) {
            most = area;
            best = &m;
        }
    }
    if (best)
        return best;
    long long nearest = LLONG_MAX;
    for (const TMonitorArea& m : monitors) {
        const long long gap = GapSquared(window, m.Bounds);
        if (gap < nearest) {
            nearest = gap;
            best = &m;
        }
    }
    return best;
}

bool OnAnyMonitor(const RECT& window, std::span<const TMonitorArea> monitors)
{
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const TMonitorArea& m) { return OverlapArea(window, m.Bounds) > 0; });
}

POINT KeptInside(POINT at, SIZE size, const RECT& area)
{
    // The far edges first, then the near ones, which win for a window larger
    // than the area.
    at.x = std::max<LONG>(std::min<LONG>(at.x, area.right - size.cx), area.left);
    at.y = std::max<LONG>(std::min<LONG>(at.y, area.bottom - size.cy), area.top);
    return at;
}

POINT DesktopCentrePlace(SIZE size, std::span<const TMonitorArea> monitors)
{
    const TMonitorArea* primary = PrimaryOf(monitors);
    if (!primary)
        return {0, 0};
    return KeptInside(CentredOn(primary->Bounds, size), size, primary->WorkArea);
}

POINT OwnerCentrePlace(SIZE size, const RECT& owner, std::span<const TMonitorArea> monitors)
{
    const POINT centred = CentredOn(owner, size);
    const TMonitorArea* monitor = MonitorOf(owner, monitors);
    return monitor ? KeptInside(centred, size, monitor->WorkArea) : centred;
}

} // namespace vcl
