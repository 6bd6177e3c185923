// Where the main window and the about dialog go, for layouts of monitors
// this machine does not have: the places worked out from the monitors'
// rectangles and work areas alone.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Monitors.h"

namespace {

using vcl::TMonitorArea;

std::string Text(POINT p)
{
    return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
}

std::string Text(const RECT& r)
{
    return "[" + std::to_string(r.left) + ", " + std::to_string(r.top) + " - " + std::to_string(r.right) + ", " +
           std::to_string(r.bottom) + "]";
}

RECT At(POINT p, SIZE s)
{
    return {p.x, p.y, p.x + s.cx, p.y + s.cy};
}

bool Inside(const RECT& inner, const RECT& outer)
{
    return inner.left >= outer.left && inner.top >= outer.top && inner.right <= outer.right &&
           inner.bottom <= outer.bottom;
}

// The primary monitor of the report (1280 x 1024 at the origin), with or
// without a taskbar along its bottom, and a second monitor of 1920 x 1080
// beside it.
constexpr RECT kPrimary{0, 0, 1280, 1024};
constexpr TMonitorArea kAlone{kPrimary, kPrimary, true};
constexpr TMonitorArea kWithTaskbar{kPrimary, {0, 0, 1280, 984}, true};
constexpr TMonitorArea kRight{{1280, 0, 3200, 1080}, {1280, 0, 3200, 1080}, false};
constexpr TMonitorArea kLeft{{-1920, 0, 0, 1080}, {-1920, 0, 0, 1080}, false};
constexpr TMonitorArea kAbove{{0, -1080, 1920, 0}, {0, -1080, 1920, 0}, false};

// What centring on the desktop gave while it took the virtual screen's width
// and height and no monitor: on one monitor at the origin, still the place.
POINT CentredOnTheVirtualScreen(SIZE size, const std::vector<TMonitorArea>& monitors)
{
    LONG width = 0, height = 0;
    for (const TMonitorArea& m : monitors) {
        width = std::max(width, m.Bounds.right);
        height = std::max(height, m.Bounds.bottom);
    }
    return {std::max(0L, (width - size.cx) / 2), std::max(0L, (height - size.cy) / 2)};
}

constexpr SIZE kMainSize{300, 271};
constexpr SIZE kDialogSize{377, 355};

// ------------------------------------------------------------ main window

struct MainCase {
    const char* What;
    std::vector<TMonitorArea> Monitors;
    SIZE Size;
    POINT Expected;
};

TEST(MainWindowPlace, CentredOnThePrimaryMonitorWholeAndInItsWorkArea)
{
    const MainCase cases[] = {
        {"one monitor", {kAlone}, kMainSize, {490, 376}},
        {"one monitor of odd size", {{{0, 0, 1279, 1023}, {0, 0, 1279, 1023}, true}}, kMainSize, {489, 376}},
        {"one monitor, the window larger", {kAlone}, {1400, 1100}, {0, 0}},
        {"one monitor with a taskbar, the window clear of it", {kWithTaskbar}, kMainSize, {490, 376}},
        {"one monitor with a taskbar, a tall window", {kWithTaskbar}, {300, 1000}, {490, 0}},
        {"a second monitor right of the primary", {kAlone, kRight}, kMainSize, {490, 376}},
        {"a second monitor left of the primary", {kAlone, kLeft}, kMainSize, {490, 376}},
        {"a second monitor left, listed first", {kLeft, kAlone}, kMainSize, {490, 376}},
        {"a second monitor above the primary", {kAlone, kAbove}, kMainSize, {490, 376}},
    };
    for (const MainCase& c : cases) {
        const POINT actual = vcl::DesktopCentrePlace(c.Size, c.Monitors);
        EXPECT_EQ(Text(actual), Text(c.Expected)) << c.What;
        const RECT window = At(actual, c.Size);
        const RECT work = kWithTaskbar.WorkArea;
        if (c.Size.cy <= work.bottom && c.Size.cx <= work.right) {
            EXPECT_TRUE(Inside(window, kPrimary)) << c.What << ": " << Text(window) << " leaves the primary monitor";
            EXPECT_TRUE(Inside(window, c.Monitors.size() == 1 ? c.Monitors[0].WorkArea : kPrimary))
                << c.What << ": " << Text(window) << " leaves the work area";
        }
    }
}

// On one monitor at the origin with nothing in the way, the main window
// opens where it always did, for any size, odd or even, larger or smaller.
TEST(MainWindowPlace, OnOneMonitorWhereCentringOnTheVirtualScreenPutIt)
{
    const std::vector<std::vector<TMonitorArea>> layouts = {
        {kAlone}, {{{0, 0, 1279, 1023}, {0, 0, 1279, 1023}, true}}, {{{0, 0, 800, 600}, {0, 0, 800, 600}, true}}};
    const SIZE sizes[] = {kMainSize, {301, 270}, {299, 1}, {799, 599}, {800, 600}, {801, 601}, {2000, 50}, {3, 2000}};
    for (const auto& monitors : layouts) {
        for (SIZE size : sizes) {
            const POINT before = CentredOnTheVirtualScreen(size, monitors);
            EXPECT_EQ(Text(vcl::DesktopCentrePlace(size, monitors)), Text(before))
                << "size " << size.cx << "x" << size.cy << " on " << Text(monitors[0].Bounds);
        }
    }
}

// ------------------------------------------------------------ about dialog

struct DialogCase {
    const char* What;
    std::vector<TMonitorArea> Monitors;
    POINT Main; // the main window's corner; its size is kMainSize
    POINT Expected;
};

TEST(DialogPlace, CentredOnTheMainWindowInsideTheWorkAreaOfItsMonitor)
{
    // The dialog is wider and taller than the main window: centred, it
    // starts 38 px left of it and 42 px above it (halves round toward zero).
    const DialogCase cases[] = {
        {"one monitor, well inside", {kAlone}, {401, 300}, {363, 258}},
        {"one monitor, main window in the corner", {kAlone}, {5, 3}, {0, 0}},
        {"one monitor, both halves negative", {kAlone}, {-200, -200}, {0, 0}},
        {"one monitor, left negative only", {kAlone}, {-150, 300}, {0, 258}},
        {"one monitor, main window at the far corner", {kAlone}, {1100, 900}, {903, 669}},
        {"one monitor with a taskbar, main window low", {kWithTaskbar}, {400, 800}, {362, 629}},
        {"main window on a monitor left of the primary", {kAlone, kLeft}, {-1000, 300}, {-1038, 258}},
        {"main window at the far left of a left monitor", {kAlone, kLeft}, {-1910, 300}, {-1920, 258}},
        {"main window on a monitor above the primary", {kAlone, kAbove}, {500, -600}, {462, -642}},
        {"main window at the top of a monitor above", {kAlone, kAbove}, {500, -1080}, {462, -1080}},
        {"main window on a monitor right of the primary", {kAlone, kRight}, {2000, 500}, {1962, 458}},
        {"main window mostly right of the seam", {kAlone, kRight}, {1200, 300}, {1280, 258}},
        {"main window mostly left of the seam", {kAlone, kRight}, {1100, 300}, {903, 258}},
        {"main window on no monitor: the nearest", {kAlone, kRight}, {3500, 300}, {2823, 258}},
    };
    for (const DialogCase& c : cases) {
        const RECT main = At(c.Main, kMainSize);
        const POINT actual = vcl::OwnerCentrePlace(kDialogSize, main, c.Monitors);
        EXPECT_EQ(Text(actual), Text(c.Expected)) << c.What << ", main window " << Text(main);
        const TMonitorArea* monitor = vcl::MonitorOf(main, c.Monitors);
        ASSERT_NE(monitor, nullptr) << c.What;
        EXPECT_TRUE(Inside(At(actual, kDialogSize), monitor->WorkArea))
            << c.What << ": the dialog at " << Text(At(actual, kDialogSize)) << " leaves the work area "
            << Text(monitor->WorkArea) << " of the main window's monitor";
    }
}

// A dialog shown again stays where it was left while that place is on a
// monitor; once it is not (the monitor it was on is gone), it is brought to
// the main window's monitor as at its first showing.
struct RememberedCase {
    const char* What;
    std::vector<TMonitorArea> Monitors; // as they are now
    POINT Dialog;                       // where it was left
    bool StillOnAMonitor;
};

TEST(DialogPlace, ARememberedPlaceStaysUnlessItIsOnNoMonitor)
{
    const RememberedCase cases[] = {
        {"on the primary", {kAlone}, {123, 77}, true},
        {"on the left monitor, still there", {kAlone, kLeft}, {-1500, 300}, true},
        {"on the left monitor, now gone", {kAlone}, {-1500, 300}, false},
        {"on the monitor above, now gone", {kAlone}, {200, -700}, false},
        {"partly on the primary", {kAlone}, {-300, 300}, true},
        {"touching the primary's edge only", {kAlone}, {-377, 300}, false},
        {"on the right monitor, now gone", {kAlone}, {1500, 200}, false},
    };
    for (const RememberedCase& c : cases) {
        const RECT dialog = At(c.Dialog, kDialogSize);
        EXPECT_EQ(vcl::OnAnyMonitor(dialog, c.Monitors), c.StillOnAMonitor) << c.What << ", dialog " << Text(dialog);
    }
}

TEST(MonitorOfAWindow, TheOneWithMostOfItElseTheNearest)
{
    const std::vector<TMonitorArea> monitors = {kAlone, kLeft, kAbove};
    const struct {
        const char* What;
        RECT Window;
        const TMonitorArea* Expected;
    } cases[] = {
        {"wholly on the primary", {100, 100, 400, 400}, &monitors[0]},
        {"wholly on the left one", {-900, 100, -600, 400}, &monitors[1]},
        {"more on the left one", {-200, 100, 100, 400}, &monitors[1]},
        {"more on the primary", {-100, 100, 200, 400}, &monitors[0]},
        {"more on the one above", {100, -300, 400, 100}, &monitors[2]},
        {"off every monitor, below the primary", {100, 1100, 400, 1300}, &monitors[0]},
        {"off every monitor, far left", {-3000, 100, -2800, 400}, &monitors[1]},
    };
    for (const auto& c : cases) {
        const TMonitorArea* actual = vcl::MonitorOf(c.Window, monitors);
        EXPECT_EQ(actual, c.Expected) << c.What << ": " << Text(c.Window) << " went to "
                                      << (actual ? Text(actual->Bounds) : "none") << ", expected "
                                      << Text(c.Expected->Bounds);
    }
    EXPECT_EQ(vcl::MonitorOf({0, 0, 10, 10}, {}), nullptr) << "no monitors";
}

// What this machine's system reports: at least one monitor, the primary
// first, each work area within its monitor.
TEST(SystemMonitors, ThePrimaryFirstEachWorkAreaWithinItsMonitor)
{
    const std::vector<TMonitorArea> monitors = vcl::SystemMonitors();
    ASSERT_FALSE(monitors.empty());
    EXPECT_TRUE(monitors.front().Primary);
    EXPECT_EQ(monitors.front().Bounds.left, 0) << "the primary monitor's corner is the origin";
    EXPECT_EQ(monitors.front().Bounds.top, 0) << "the primary monitor's corner is the origin";
    for (const TMonitorArea& m : monitors)
        EXPECT_TRUE(Inside(m.WorkArea, m.Bounds)) << Text(m.WorkArea) << " in " << Text(m.Bounds);
    EXPECT_EQ(std::count_if(monitors.begin(), monitors.end(), [](const TMonitorArea& m) { return m.Primary; }), 1);
}

} // namespace
