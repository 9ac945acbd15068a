// Test main for console tests: the toolkit is initialised without a display.
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/init.h>
#include <wx/log.h>

int main(int argc, char** argv)
{
    qsPrepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    int result;
    {
        wxInitializer init;
        if (!init.IsOk())
        {
            std::fprintf(stderr, "cannot initialise wxWidgets\n");
            return 2;
        }
        wxLog::DisableTimestamp();
        qsInstallAssertHandler();
        result = RUN_ALL_TESTS();
    }
    qsCleanupTestEnvironment();
    return result;
}
