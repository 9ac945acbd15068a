/*
 * Drives the file browser window and its dialog on a real display, with files written to a
 * temporary directory. BrowserFixture puts one browser in a frame and records its selection
 * events; a test selects a path, lets the windows settle, then compares the selection, the
 * preview, the cache item or the recorded event. Plug-ins, a window factory and a cache are passed
 * in to check who is asked first and who owns what. The dialog test runs modal loops, with its
 * action queued before each one starts.
 */
#include "ui/filebrowser.h"
#include "ui/filebrowserdialog.h"
#include "ui/filebrowserplugin.h"
#include "utils/checkedcast.h"

#include "support/screenshot.h"
#include "support/testenv.h"

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utime.h>

namespace
{
// A picture of the size, in a colour, written in the type its extension names.
void WritePicture(const wxString& path, int w, int h, unsigned char red = 30)
{
    wxImage image(w, h, false);
    image.SetRGB(wxRect(0, 0, w, h), red, 120, 200);
    // A failed ASSERT leaves only this helper, so the calling test goes on, marked as failed.
    ASSERT_TRUE(image.SaveFile(path, wxBitmapType(wxDetermineImageType(path)))) << path;
}

// A frame around one browser window, and the selection events it sends.
struct BrowserFixture
{
    // Without a cache given the window still has one, which Cached() reads.
    explicit BrowserFixture(wxFileBrowserCacheBase* cache = nullptr,
                            wxFileBrowserWindowFactory* factory = nullptr)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "browser", wxDefaultPosition, wxSize(700, 420));
        browser = new wxFileBrowserWindow(frame, 77, wxDefaultPosition, wxSize(500, 300), wxSP_3D,
                                          wxFB_DEFAULT_STYLE, "*.*", 0, cache, factory);
        // The selection event climbs from the browser to its parent frame, so binding there is
        // enough. The handler holds this, so the fixture has to stay where it was made.
        frame->Bind(wxEVT_COMMAND_FILE_BROWSER_SELECTION_CHANGED, [this](wxFileBrowserEvent& event) {
            events.push_back({event.GetString(), event.IsFolder(), event.GetCacheItem(), event.GetId()});
        });
        frame->Show();
        browser->SetSashPosition(250);
        qsLetWindowsSettle();
    }
    // Destroy deletes the frame later, from the event loop, along with its child windows; a test
    // that checks the deletion has to let the windows settle first.
    ~BrowserFixture() { frame->Destroy(); }

    // Selects through the tree, as a click does.
    void Select(const wxString& path)
    {
        browser->SetSelection(path);
        // The preview and the event are looked at only after this wait, so that events still
        // queued have been handled.
        qsLetWindowsSettle(2);
    }
    wxFileBrowserCacheItemImage* Cached(const wxString& path)
    {
        return pmCheckedCast<wxFileBrowserCacheItemImage>(browser->GetCache()->FindItem(path));
    }

    struct Event
    {
        wxString path;
        bool isFolder;
        // Borrowed from the cache, and null for a folder; read it only while the cache keeps the
        // item.
        wxFileBrowserCacheItem* item;
        int id;
    };
    wxFrame* frame;
    wxFileBrowserWindow* browser;
    std::vector<Event> events;
};

// Counts what the window tells a plug-in.
class RecordingPlugin : public wxFileBrowserPluginDefault
{
public:
    explicit RecordingPlugin(std::vector<wxString>& log) : m_log(log) {}
    bool RecogniseFileType(wxFileBrowserWindow*, const wxString& name) const override
    {
        return name.EndsWith(".txt");
    }
    bool OnSelectFile(wxFileBrowserWindow*, const wxString& name) override
    {
        // Only the file name goes into the log, as the temporary directory's path is not known
        // beforehand.
        m_log.push_back("select " + wxFileName(name).GetFullName());
        return true;
    }
    bool OnDeselectFile(wxFileBrowserWindow*, const wxString& name) override
    {
        m_log.push_back("deselect " + wxFileName(name).GetFullName());
        return true;
    }

private:
    // The log is the test's and has to outlive the plug-in.
    std::vector<wxString>& m_log;
};
}

TEST(FileBrowserWindowGui, TheDefaultPluginDrawsEveryFileAndAFolderShowsBlank)
{
    qsTempDir dir;
    ASSERT_TRUE(wxMkdir(dir.File("sub")));
    ASSERT_TRUE(qsWriteBytes(dir.File("notes.txt"), "text"));
    BrowserFixture f;
    ASSERT_NE(f.browser->GetDirCtrl(), nullptr);
    EXPECT_EQ(f.browser->GetSingleFilePreviewSize(), wxSize(200, 200));
    // Drops whatever the window sent while it opened, so that the last event below belongs to a
    // selection made here.
    f.events.clear();

    f.Select(dir.File("notes.txt"));
    EXPECT_EQ(f.browser->GetSelection(), dir.File("notes.txt"));
    wxFileBrowserPreviewWindow* preview = f.browser->GetFileBrowserPreviewWindow();
    EXPECT_EQ(preview->GetPreviewFilename(), "notes.txt");
    wxImage shown = preview->GetPreviewBitmap().ConvertToImage();
    ASSERT_EQ(shown.GetSize(), wxSize(200, 200));
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    EXPECT_NE(wxColour(shown.GetRed(100, 100), shown.GetGreen(100, 100), shown.GetBlue(100, 100)), face)
        << "the diagonals cross in the middle";
    // The diagonals of a 200 pixel square pass row 40 near columns 40 and 160, so column 100 is
    // plain background.
    EXPECT_EQ(wxColour(shown.GetRed(100, 40), shown.GetGreen(100, 40), shown.GetBlue(100, 40)), face);
    ASSERT_FALSE(f.events.empty());
    EXPECT_EQ(f.events.back().path, dir.File("notes.txt"));
    EXPECT_FALSE(f.events.back().isFolder);
    EXPECT_EQ(f.events.back().id, 77);

    f.Select(dir.File("sub"));
    EXPECT_EQ(f.browser->GetSelection(), "") << "a folder is no file selection";
    EXPECT_EQ(f.browser->GetDirSelection(), dir.File("sub"));
    EXPECT_EQ(preview->GetPreviewFilename(), "");
    shown = preview->GetPreviewBitmap().ConvertToImage();
    EXPECT_EQ(wxColour(shown.GetRed(100, 100), shown.GetGreen(100, 100), shown.GetBlue(100, 100)), face);
    ASSERT_FALSE(f.events.empty());
    EXPECT_EQ(f.events.back().path, dir.File("sub"));
    EXPECT_TRUE(f.events.back().isFolder);
    EXPECT_EQ(f.events.back().item, nullptr);

    // The scrollable block is 210 x 245 pixels, counted in whole units of 10.
    // A pane smaller than that scrolls over it.
    f.frame->SetClientSize(360, 180);
    f.browser->SetSize(f.frame->GetClientSize());
    // A client width of 360 less the sash at 250 leaves at most 110 pixels, well below the 210 of
    // the block, so the pane has to scroll.
    f.browser->SetSashPosition(250);
    f.Select(dir.File("notes.txt"));
    ASSERT_LT(preview->GetClientSize().x, 210);
    int pixelsX = 0, pixelsY = 0;
    preview->GetScrollPixelsPerUnit(&pixelsX, &pixelsY);
    EXPECT_EQ(wxSize(pixelsX, pixelsY), wxSize(10, 10));
    // 210 is 21 units of 10; 245 holds 24 whole units, which makes 240.
    EXPECT_EQ(preview->GetVirtualSize(), wxSize(210, 240));
}

TEST(FileBrowserWindowGui, ImagesAreScaledIntoThePreviewAndKeptInTheCache)
{
    qsTempDir dir;
    const struct
    {
        const char* name;
        // The file's size and the preview's. Pictures larger than 196 pixels shrink by one factor
        // for both sides: 400 x 200 times 196 / 400 is 196 x 98. Smaller ones are not enlarged, as
        // 150 x 100 shows.
        wxSize size, shown;
    } cases[] = {
        {"wide.png", {400, 200}, {196, 98}},
        {"tall.png", {200, 400}, {98, 196}},
        {"exact.png", {196, 196}, {196, 196}},
        {"small.png", {150, 100}, {150, 100}},
        {"square.jpg", {300, 300}, {196, 196}},
    };
    for (const auto& c : cases)
        WritePicture(dir.File(c.name), c.size.x, c.size.y);
    BrowserFixture f;
    f.browser->AddBrowserPlugin(new wxFileBrowserPluginImage);
    for (const auto& c : cases)
    {
        f.Select(dir.File(c.name));
        wxFileBrowserCacheItemImage* item = f.Cached(dir.File(c.name));
        ASSERT_NE(item, nullptr) << c.name;
        EXPECT_EQ(item->GetOriginalSize(), c.size) << c.name;
        EXPECT_EQ(item->GetImage().GetSize(), c.shown) << c.name;
        ASSERT_FALSE(f.events.empty());
        EXPECT_EQ(f.events.back().item, item) << "the event carries the cached preview";
    }
    // The wide picture sits centred: button face above it, picture colour in the middle.
    f.Select(dir.File("wide.png"));
    const wxImage shown = f.browser->GetFileBrowserPreviewWindow()->GetPreviewBitmap().ConvertToImage();
    EXPECT_EQ(shown.GetRed(100, 100), 30);
    EXPECT_EQ(shown.GetBlue(100, 100), 200);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    // A height of 98 centred in 200 covers about rows 51 to 148, so row 20 is above the picture.
    EXPECT_EQ(wxColour(shown.GetRed(100, 20), shown.GetGreen(100, 20), shown.GetBlue(100, 20)), face);
}

TEST(FileBrowserWindowGui, NamesThatDifferOnlyInCaseAreTwoFiles)
{
    qsTempDir dir;
    WritePicture(dir.File("a.png"), 400, 200, 10);
    // This needs a file system that tells case apart; elsewhere the second picture would overwrite
    // the first. The different sizes and reds show which file was read.
    WritePicture(dir.File("A.png"), 100, 300, 250);
    BrowserFixture f;
    f.browser->AddBrowserPlugin(new wxFileBrowserPluginImage);
    f.Select(dir.File("a.png"));
    f.Select(dir.File("A.png"));
    EXPECT_EQ(f.browser->GetSelection(), dir.File("A.png"));
    EXPECT_EQ(f.browser->GetFileBrowserPreviewWindow()->GetPreviewFilename(), "A.png");
    wxFileBrowserCacheItemImage* lower = f.Cached(dir.File("a.png"));
    wxFileBrowserCacheItemImage* upper = f.Cached(dir.File("A.png"));
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    EXPECT_NE(lower, upper);
    EXPECT_EQ(lower->GetOriginalSize(), wxSize(400, 200));
    EXPECT_EQ(upper->GetOriginalSize(), wxSize(100, 300));
    EXPECT_EQ(upper->GetImage().GetRed(10, 10), 250) << "the preview is of the upper-case file";
}

TEST(FileBrowserWindowGui, ADamagedOrUnloadablePictureShowsThePlaceholder)
{
    qsTempDir dir;
    WritePicture(dir.File("whole.png"), 300, 300);
    std::string bytes = qsReadBytes(dir.File("whole.png"));
    ASSERT_GT(bytes.size(), 100u);
    ASSERT_TRUE(qsWriteBytes(dir.File("cut.png"), bytes.substr(0, bytes.size() / 2)));
    // The GIF signature is there but no picture data follows it, so the damage shows only on
    // loading.
    ASSERT_TRUE(qsWriteBytes(dir.File("text.gif"), "GIF89a but nothing else"));
    ASSERT_TRUE(qsWriteBytes(dir.File("empty.jpg"), ""));
    BrowserFixture f;
    f.browser->AddBrowserPlugin(new wxFileBrowserPluginImage);
    for (const char* name : {"cut.png", "text.gif", "empty.jpg"})
    {
        f.Select(dir.File(name));
        wxFileBrowserCacheItemImage* item = f.Cached(dir.File(name));
        ASSERT_NE(item, nullptr) << name;
        // A failed load still gets a cache item, which then holds the size of the 32 x 32
        // placeholder.
        EXPECT_EQ(item->GetOriginalSize(), wxSize(32, 32)) << name << ": the missing-image picture";
        EXPECT_EQ(f.browser->GetFileBrowserPreviewWindow()->GetPreviewFilename(), name);
    }
}

TEST(FileBrowserWindowGui, AChangedFileIsRenderedAgainIntoTheSameCacheItem)
{
    qsTempDir dir;
    const wxString path = dir.File("p.png");
    WritePicture(path, 100, 50);
    struct utimbuf old;
    // The first version is dated 1000 seconds back, because two writes within one second might
    // carry the same time and the change would go unseen.
    old.actime = old.modtime = wxDateTime::Now().GetTicks() - 1000;
    ASSERT_EQ(utime(path.fn_str(), &old), 0);
    WritePicture(dir.File("other.png"), 10, 10);
    BrowserFixture f;
    f.browser->AddBrowserPlugin(new wxFileBrowserPluginImage);
    f.Select(path);
    wxFileBrowserCacheItemImage* item = f.Cached(path);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->GetOriginalSize(), wxSize(100, 50));

    // Going to another file first makes the return to p.png a new selection.
    f.Select(dir.File("other.png"));
    WritePicture(path, 60, 90);
    f.Select(path);
    // The same pointer must come back, so whoever holds the item sees the new picture, 60 x 90 in
    // place of 100 x 50.
    EXPECT_EQ(f.Cached(path), item) << "refreshed in place";
    EXPECT_EQ(item->GetOriginalSize(), wxSize(60, 90));
    EXPECT_TRUE(item->IsCacheUpToDate());
}

TEST(FileBrowserWindowGui, PluginsHearOfSelectionAndTheLastAddedIsAskedFirst)
{
    qsTempDir dir;
    ASSERT_TRUE(wxMkdir(dir.File("sub")));
    ASSERT_TRUE(qsWriteBytes(dir.File("one.txt"), "1"));
    ASSERT_TRUE(qsWriteBytes(dir.File("two.txt"), "2"));
    ASSERT_TRUE(qsWriteBytes(dir.File("three.bin"), "3"));
    std::vector<wxString> log;
    BrowserFixture f;
    wxFileBrowserPlugin* recorder = new RecordingPlugin(log);
    f.browser->AddBrowserPlugin(recorder);
    EXPECT_EQ(f.browser->FindPlugin("x.txt"), recorder);
    EXPECT_TRUE(f.browser->FindPlugin("x.bin")->IsKindOf(wxCLASSINFO(wxFileBrowserPluginDefault)));

    f.Select(dir.File("one.txt"));
    f.Select(dir.File("sub"));
    f.Select(dir.File("two.txt"));
    f.Select(dir.File("three.bin"));
    // The file selected last stays current across a folder selection.
    const std::vector<wxString> expected = {"select one.txt", "deselect one.txt", "deselect one.txt",
                                            "select two.txt", "deselect two.txt"};
    // Selecting sub deselects one.txt, and going on to two.txt deselects it once more. three.bin
    // deselects two.txt but logs no selection, since the recorder does not recognise it.
    EXPECT_EQ(log, expected);
}

namespace
{
// Puts the preview into a panel of its own.
class ContainerFactory : public wxFileBrowserWindowFactory
{
public:
    explicit ContainerFactory(bool& deleted) : m_deleted(deleted) {}
    ~ContainerFactory() override { m_deleted = true; }
    wxWindow* CreatePreviewContainerWindow(wxWindow* parent, long) override
    {
        // The panel belongs to its parent window, which deletes it; container only points to it.
        container = new wxPanel(parent, wxID_ANY);
        container->SetSizer(new wxBoxSizer(wxVERTICAL));
        return container;
    }
    wxFileBrowserPreviewWindow* CreatePreviewWindow(wxWindow* parent, long style) override
    {
        // The base class makes the preview as usual; it then needs a place in the panel's sizer,
        // or the sizer would not stretch it over the panel.
        wxFileBrowserPreviewWindow* preview = wxFileBrowserWindowFactory::CreatePreviewWindow(parent, style);
        if (parent->GetSizer())
            parent->GetSizer()->Add(preview, 1, wxEXPAND);
        return preview;
    }
    wxWindow* container = nullptr;

private:
    bool& m_deleted;
};
}

TEST(FileBrowserWindowGui, AFactoryContainerHoldsThePreviewAndAGivenCacheStaysTheCallers)
{
    qsTempDir dir;
    WritePicture(dir.File("p.png"), 20, 20);
    bool factoryDeleted = false;
    // Declared before the fixture, so the cache is still there when the window goes.
    wxFileBrowserCache cache;
    ContainerFactory* factory = new ContainerFactory(factoryDeleted);
    {
        BrowserFixture f(&cache, factory);
        EXPECT_EQ(f.browser->GetCache(), &cache);
        ASSERT_NE(factory->container, nullptr);
        // The splitter's second pane is the container, and the preview is one level further down.
        EXPECT_EQ(f.browser->GetWindow2(), factory->container);
        EXPECT_EQ(f.browser->GetFileBrowserPreviewWindow()->GetParent(), factory->container);
        f.browser->AddBrowserPlugin(new wxFileBrowserPluginImage);
        f.Select(dir.File("p.png"));
        EXPECT_EQ(cache.GetCount(), 1u);
    }
    // The frame is deleted in the event loop, so the flag is read only after this. From here on
    // factory must not be used.
    qsLetWindowsSettle();
    EXPECT_TRUE(factoryDeleted) << "the window deletes a factory it was given";
    EXPECT_NE(cache.FindItem(dir.File("p.png")), nullptr) << "but not a cache it was given";
}

TEST(FileBrowserWindowGui, Screenshot)
{
    qsTempDir dir;
    WritePicture(dir.File("harbour.png"), 320, 200, 40);
    WritePicture(dir.File("logo.png"), 64, 64, 220);
    ASSERT_TRUE(qsWriteBytes(dir.File("readme.txt"), "text"));
    BrowserFixture f;
    f.browser->AddBrowserPlugin(new wxFileBrowserPluginImage);
    // The browser is made as large as the frame's client area, so the picture shows no bare frame
    // around it.
    f.browser->SetSize(f.frame->GetClientSize());
    f.Select(dir.File("harbour.png"));
    EXPECT_FALSE(qsSaveScreenshot(f.frame, "file_browser_window").empty());
}

namespace
{
// Runs the dialog modally and acts once it is up; a dialog the action
// leaves open is cancelled so the test never waits.
int RunModal(wxFileBrowserDialog& dialog, std::function<void()> act)
{
    // Queued before ShowModal blocks, the call runs inside the dialog's own event loop. act is
    // copied into it; the dialog is held by reference, which lasts because the caller waits in
    // ShowModal.
    wxTheApp->CallAfter([&dialog, act] {
        act();
        // act may have closed the dialog already, and its result must then not be replaced by a
        // cancel.
        if (dialog.IsModal())
            dialog.EndModal(wxID_CANCEL);
    });
    return dialog.ShowModal();
}
}

TEST(FileBrowserDialogGui, OkNeedsAFileAndAMessageGetsItsOwnRow)
{
    qsTempDir dir;
    ASSERT_TRUE(wxMkdir(dir.File("sub")));
    ASSERT_TRUE(wxMkdir(dir.File("empty")));
    WritePicture(dir.File("sub/p.png"), 300, 150, 200);
    qsScriptedPrompter prompter;
    // A message box gets this answer at once; a real one would block the test inside the modal
    // loop.
    prompter.SetDefaultAnswer(wxOK);

    wxFileBrowserDialog plain;
    ASSERT_TRUE(plain.Create(nullptr, "Choose"));
    EXPECT_EQ(plain.FindWindow("staticText"), nullptr) << "no message, no text";
    ASSERT_NE(plain.GetFileBrowserWindow(), nullptr);
    EXPECT_EQ(plain.GetFileBrowserWindow()->GetId(), 6000);

    wxFileBrowserDialog dialog;
    ASSERT_TRUE(dialog.Create(nullptr, "Choose a picture", "Pick one picture."));
    wxStaticText* message = pmCheckedCast<wxStaticText>(dialog.FindWindow("staticText"));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetLabel(), "Pick one picture.");
    dialog.GetFileBrowserWindow()->AddBrowserPlugin(new wxFileBrowserPluginImage);

    bool stayedOpen = false;
    int result = RunModal(dialog, [&] {
        dialog.SetDirSelection(dir.File("empty"));
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        // ProcessEvent handles OK before it returns, so IsModal on the next line tells whether the
        // dialog refused to close.
        dialog.GetEventHandler()->ProcessEvent(ok);
        stayedOpen = dialog.IsModal();
    });
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(stayedOpen) << "OK on a folder keeps the dialog open";
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].message, "Please select a file.");
    EXPECT_EQ(prompter.Asked()[0].caption, "File Browser");

    result = RunModal(dialog, [&] {
        dialog.SetSelection(dir.File("sub/p.png"));
        qsLetWindowsSettle(2);
        qsSaveScreenshot(&dialog, "file_browser_dialog");
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        dialog.GetEventHandler()->ProcessEvent(ok);
    });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(dialog.GetSelection(), dir.File("sub/p.png"));
    // Still one question: with a file selected, OK closed the dialog without a message.
    EXPECT_EQ(prompter.Asked().size(), 1u);

    // A double click on a picture's preview accepts it.
    result = RunModal(dialog, [&] {
        // No path is set in this run; it relies on the picture selected in the run before.
        wxFileBrowserPreviewWindow* preview = dialog.GetFileBrowserWindow()->GetFileBrowserPreviewWindow();
        wxMouseEvent click(wxEVT_LEFT_DCLICK);
        click.SetPosition(wxPoint(100, 100));
        click.SetEventObject(preview);
        preview->GetEventHandler()->ProcessEvent(click);
    });
    EXPECT_EQ(result, wxID_OK);
}
