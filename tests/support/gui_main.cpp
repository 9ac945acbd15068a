// Test main for GUI tests (label "gui"): a real application object on a
// display, which CTest provides through xvfb-run.
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/log.h>

class TestApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxLog::DisableTimestamp();
        wxInitAllImageHandlers();
        return true;
    }
};

wxIMPLEMENT_APP_NO_MAIN(TestApp);

int main(int argc, char** argv)
{
    qsPrepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    // CTest lists the tests before running them, possibly without a display.
    if (::testing::GTEST_FLAG(list_tests))
    {
        const int listed = RUN_ALL_TESTS();
        qsCleanupTestEnvironment();
        return listed;
    }
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "cannot open a display for the GUI tests\n");
        return 2;
    }
    int result = 1;
    qsInstallAssertHandler();
    if (wxTheApp->CallOnInit())
        result = RUN_ALL_TESTS();
    wxTheApp->OnExit();
    wxEntryCleanup();
    qsCleanupTestEnvironment();
    return result;
}
