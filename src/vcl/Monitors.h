// Where a window goes on the monitors: the places of a form's showings worked
// out from the monitors' rectangles alone, so that any layout of monitors can
// be tried without having them, and the monitors as the system reports them.
#pragma once

#include <windows.h>

#include <span>
#include <vector>

namespace vcl {

// One monitor, in virtual-screen coordinates: the whole of it, and the part
// of it that windows may take (without the taskbar and docked bars).
struct TMonitorArea {
    RECT Bounds{};
    RECT WorkArea{};
    bool Primary = false;
};

// Every monitor the system has now, the primary one first.
std::vector<TMonitorArea> SystemMonitors();

// The monitor of a window at `window`: the one it has most of; one it lies
// wholly off, the nearest. Null only when there are no monitors.
const TMonitorArea* MonitorOf(const RECT& window, std::span<const TMonitorArea> monitors);

// Whether any part of `window` lies on one of the monitors.
bool OnAnyMonitor(const RECT& window, std::span<const TMonitorArea> monitors);

// The top-left corner of a window of `size` at `at`, moved the least so that
// it lies inside `area`; where it is larger than the area, its left or top
// edge is the area's (its title bar stays in reach).
POINT KeptInside(POINT at, SIZE size, const RECT& area);

// The main window's first place: centred on the primary monitor, as a whole,
// and kept inside that monitor's work area. The halves round toward zero.
POINT DesktopCentrePlace(SIZE size, std::span<const TMonitorArea> monitors);

// A dialog's first place: centred on its owner, the main window at `owner`
// (the halves round toward zero), and kept inside the work area of the
// owner's monitor.
POINT OwnerCentrePlace(SIZE size, const RECT& owner, std::span<const TMonitorArea> monitors);

} // namespace vcl
