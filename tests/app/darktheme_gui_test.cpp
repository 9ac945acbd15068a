// Under a dark desktop theme (GTK_THEME=Adwaita:dark) the formatting
// toolbar stays readable: its pictures, drawn for a light bar, stand out
// from the dark one. The theme is chosen when the toolkit starts, so the
// test runs itself again in a process of its own under that theme.

#include "app/appwindowfixture.h"
#include "framework/pmlistof.h"
#include "help/texteditor.h"
#include "support/testenv.h"

#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/settings.h>

#include <cmath>
#include <cstdlib>
#include <unistd.h>
#include <string>

namespace
{
const char* const kInside = "QS_DARK_THEME_INSIDE";

class DarkTheme : public AppWindowFixture
{
protected:
    void SetUp() override
    {
        if (std::getenv(kInside))
            AppWindowFixture::SetUp();
    }

    void TearDown() override
    {
        if (std::getenv(kInside))
            AppWindowFixture::TearDown();
    }
};

// How many pixels of rect in image stand apart in lightness from the
// colour at the rectangle's corner (the bar's own), by a fifth of the
// scale at least (dark ink on the dark bar is a twentieth apart).
int DistinctPixels(const wxImage& image, const wxRect& rect)
{
    const auto luminance = [&image](int x, int y) {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y)).GetLuminance();
    };
    const double bar = luminance(rect.x, rect.y);
    int count = 0;
    for (int y = rect.y; y < rect.GetBottom() && y < image.GetHeight(); ++y)
        for (int x = rect.x; x < rect.GetRight() && x < image.GetWidth(); ++x)
            if (std::fabs(luminance(x, y) - bar) >= 0.2)
                ++count;
    return count;
}
} // namespace

TEST_F(DarkTheme, TheFormattingToolbarIsReadable)
{
    if (!std::getenv(kInside))
    {
        // This very test again, in a process that starts under the theme.
        char self[4096] = {};
        ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const std::string filter = "--gtest_filter=" + std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) +
                                   "." + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::string out, err;
        const int status = qsRunProgram({"env", "GTK_THEME=Adwaita:dark", std::string(kInside) + "=1", self, filter}, &out, &err);
        EXPECT_EQ(status, 0) << out << err;
        EXPECT_NE(out.find("[  PASSED  ] 1 test"), std::string::npos) << out << err;
        return;
    }
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_3DFACE);
    ASSERT_LT(face.GetLuminance(), 0.5) << "the dark theme did not take: " << face.GetAsString(wxC2S_HTML_SYNTAX);

    wxBestToolBar* bar = frame->GetFormattingToolBar();
    ASSERT_TRUE(bar);
    frame->SetSize(1280, 800);
    // A page in the editor, so that the tools are enabled, as a writer sees
    // them (the disabled ones are grey on any bar).
    heProject* project = OpenSample();
    ASSERT_TRUE(project);
    heTextEditorDocument* page = nullptr;
    for (pmDocument* doc : pmListOf<pmDocument>(project->GetHelpRootNode()->GetChildren()))
        if (!page)
            page = pmCheckedCast<heTextEditorDocument>(doc);
    ASSERT_TRUE(page);
    manager()->ShowDocument(page, true, nullptr);
    qsLetWindowsSettle(10);
    frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    qsLetWindowsSettle(10);
    EXPECT_FALSE(qsSaveScreenshot(bar, wxT("formatting_toolbar_dark")).empty());
    EXPECT_FALSE(qsSaveScreenshot(frame, wxT("main_window_dark")).empty());

    // What the display shows of the bar.
    const wxSize size = bar->GetClientSize();
    wxBitmap bitmap(size);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC client(bar);
        ASSERT_TRUE(memory.Blit(0, 0, size.x, size.y, &client, 0, 0));
    }
    const wxImage image = bitmap.ConvertToImage();
    size_t tools = 0;
    for (size_t i = 0; i < bar->GetToolCount(); ++i)
    {
        wxAuiToolBarItem* tool = bar->FindToolByIndex(int(i));
        if (!tool || tool->GetKind() == wxITEM_SEPARATOR || !tool->GetBitmapBundle().IsOk() ||
            !bar->GetToolEnabled(tool->GetId()))
            continue;
        const wxRect rect = bar->GetToolRect(tool->GetId());
        if (rect.IsEmpty() || !wxRect(size).Contains(rect))
            continue;
        ++tools;
        // A stroke of a letter or sign is a dozen pixels at least.
        EXPECT_GE(DistinctPixels(image, rect), 12) << "the tool \"" << tool->GetLabel() << "\" hardly shows";
    }
    EXPECT_GT(tools, 10u);
}
