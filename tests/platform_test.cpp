// The real doors to the world outside the windows, where a test can use them
// without anything being shown or started: the shell asked to open a file
// that does not exist.
#include <gtest/gtest.h>

#include <windows.h>

#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "Platform.h"

namespace {

// The thread's COM apartment as the system reports it, or "none".
std::string Apartment()
{
    APTTYPE type{};
    APTTYPEQUALIFIER qualifier{};
    const HRESULT hr = CoGetApartmentType(&type, &qualifier);
    if (hr == CO_E_NOTINITIALIZED)
        return "none";
    if (FAILED(hr))
        return "unknown (error 0x" + std::to_string(static_cast<unsigned long>(hr)) + ")";
    switch (type) {
    case APTTYPE_STA:
    case APTTYPE_MAINSTA: return "single-threaded";
    case APTTYPE_MTA: return "multithreaded";
    case APTTYPE_NA: return "neutral";
    default: return "other";
    }
}

// Shell handlers that are COM objects need COM started on the calling thread,
// in a single-threaded apartment, before ShellExecute: the first link opened
// starts it, the next ones find it started.
TEST(RealShell, OpeningALinkStartsComInASingleThreadedApartmentFirst)
{
    ASSERT_EQ(Apartment(), "none") << "COM was started on this thread before any link was opened";
    wchar_t temp[MAX_PATH + 1] = {};
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring missing = std::wstring(temp) + L"teekaja-no-such-folder\\no-such-file.txt";
    vcl::PlatformServices real;
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE("link opened " + std::to_string(time) + " time(s)");
        const auto result = reinterpret_cast<INT_PTR>(real.ShellExecuteW(nullptr, L"open", missing, nullptr,
                                                                         nullptr, SW_SHOWNORMAL));
        EXPECT_LE(result, 32) << "a file that does not exist cannot have been opened";
        EXPECT_EQ(Apartment(), "single-threaded");
        // A thread in a single-threaded apartment cannot change its mind.
        const HRESULT again = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        EXPECT_EQ(again, RPC_E_CHANGED_MODE) << "CoInitializeEx for a multithreaded apartment gave 0x" << std::hex
                                             << static_cast<unsigned long>(again);
        if (SUCCEEDED(again))
            CoUninitialize();
    }
}

} // namespace
