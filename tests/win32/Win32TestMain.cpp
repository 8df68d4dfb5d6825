// The Win32 tests' start: GoogleTest's flags, and --without-newer-dpi-functions, with which every
// case runs as on Windows 7, without the DPI functions of later Windows.
#include <gtest/gtest.h>

#include <string_view>

#include "Dpi.h"
#include "Win32TestOptions.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--without-newer-dpi-functions") {
            talvo::win32::hideNewerDpiFunctionsForTests();
            talvo::win32test::withoutNewerDpiFunctions = true;
        }
    }
    return RUN_ALL_TESTS();
}
