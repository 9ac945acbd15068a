// The template browser: which files each group lists, the template chosen
// before, the previews of project and page templates (damaged ones too), and
// the custom folder.

#include "app/appwindowfixture.h"
#include "support/dialogdriver.h"
#include "app/hetemplatedlg.h"

#include <wx/dirdlg.h>
#include <wx/html/htmlwin.h>
#include <wx/notebook.h>
#include <wx/regex.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include <set>

namespace
{
bool MakeZip(const wxString& path, const std::vector<std::pair<wxString, std::string>>& entries)
{
    wxFFileOutputStream out(path, wxT("wb"));
    wxZipOutputStream zip(out, -1, wxConvUTF8);
    for (const auto& entry : entries)
    {
        zip.PutNextEntry(entry.first);
        zip.Write(entry.second.data(), entry.second.size());
    }
    return zip.Close() && out.Close();
}

class TemplateBrowser : public AppWindowFixture
{
protected:
    // The bytes of a real project index with that description.
    std::string IndexWithDescription(const wxString& description)
    {
        qsTempDir scratch;
        pmProject* project = manager()->New(scratch.File(wxT("t/t.qsx")), false);
        EXPECT_NE(project, nullptr);
        if (!project)
            return std::string();
        project->SetDescription(description);
        EXPECT_TRUE(project->SaveIndex(project->GetFilename()));
        const std::string bytes = qsReadBytes(project->GetFilename());
        manager()->Close(true);
        return bytes;
    }

    heTemplatePanel* CustomPanel(heTemplateDialog& dialog)
    {
        wxNotebook* notebook = dialog.GetNotebook();
        return static_cast<heTemplatePanel*>(notebook->GetPage(notebook->GetPageCount() - 1));
    }

    std::set<wxString> Labels(heTemplatePanel* panel)
    {
        std::set<wxString> labels;
        for (long i = 0; i < panel->GetListCtrl()->GetItemCount(); i++)
            labels.insert(panel->GetListCtrl()->GetItemText(i));
        return labels;
    }

    wxString Preview(heTemplateDialog& dialog)
    {
        return dialog.GetInfoWindow()->ToText();
    }

    qsTempDir folder;
};
} // namespace

TEST(TemplatePreviewText, DescriptionLinesAndKinds)
{
    struct Case
    {
        const wxChar* path;
        const wxChar* description;
        int kind;
        const wxChar* expected;
    };
    const Case cases[] = {
        {wxT("/t/Manuals/report.htb"), wxT("one\r\ntwo\nthree\rfour"), 1,
         wxT("<HTML><BODY>\n<H3>report</H3>\none<P>two<P>three<P>four</BODY></HTML>")},
        {wxT("/t/page.htd"), wxT(""), 2, wxT("<HTML><BODY>\n<H3>page</H3>\n</BODY></HTML>")},
        {wxT("/t/odd.xyz"), wxT("x"), 3,
         wxT("<HTML><BODY>\n<H3>Unknown template: odd</H3>\nx</BODY></HTML>")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(heTemplateDialog::GenerateHtml(c.path, c.description, c.kind), c.expected);
    EXPECT_TRUE(heTemplateDialog::GenerateBlankHtml().StartsWith(wxT("<H3>Template browser</H3>\n")));
    // As the preview shows it, tags gone: no sentence runs into the next.
    wxString shown = heTemplateDialog::GenerateBlankHtml();
    wxRegEx(wxT("<[^>]*>")).ReplaceAll(&shown, wxT(" "));
    EXPECT_FALSE(wxRegEx(wxT("[a-z][.,;:][A-Z]")).Matches(shown)) << shown;
}

TEST(TemplatePreviewText, PageTemplateBytesFollowTheProjectEncoding)
{
    const std::string bytes("caf\xe9 \xc3\xa9\0tail", 12);
    EXPECT_EQ(heTemplatePanel::DecodePageTemplate(bytes, wxEmptyString),
              wxString(L"caf\u00e9 \u00c3\u00a9"));
    EXPECT_EQ(heTemplatePanel::DecodePageTemplate(bytes, wxT("<System>")),
              wxString(L"caf\u00e9 \u00c3\u00a9"));
    EXPECT_EQ(heTemplatePanel::DecodePageTemplate("caf\xc3\xa9", wxT("utf-8")), wxString(L"caf\u00e9"));
}

TEST_F(TemplateBrowser, ListsTemplatesOfAnyLetterCaseAndSelectsTheOneChosenBefore)
{
    core->GetSettings()->m_customTemplateFolder = folder.Path();
    const std::string index = IndexWithDescription(wxT("A description"));
    ASSERT_TRUE(MakeZip(folder.File(wxT("a.htb")), {{wxT("a.qsx"), index}}));
    ASSERT_TRUE(MakeZip(folder.File(wxT("B.HTB")), {{wxT("b.qsx"), index}}));
    ASSERT_TRUE(qsWriteBytes(folder.File(wxT("c.htd")), "<b>page</b>"));
    ASSERT_TRUE(qsWriteBytes(folder.File(wxT(".hidden.htb")), "x"));
    ASSERT_TRUE(qsWriteBytes(folder.File(wxT("notes.txt")), "x"));

    struct Case
    {
        int flags;
        std::set<wxString> labels;
    };
    for (const Case& c : {Case{heTEMPLATE_PROJECT, {wxT("a"), wxT("B")}},
                          Case{heTEMPLATE_PAGE, {wxT("c")}},
                          Case{heTEMPLATE_PROJECT | heTEMPLATE_PAGE, {wxT("a"), wxT("B"), wxT("c")}}})
    {
        heTemplateDialog dialog(folder.File(wxT("B.HTB")), c.flags, frame);
        EXPECT_EQ(Labels(CustomPanel(dialog)), c.labels) << c.flags;
        const bool holdsB = c.labels.count(wxT("B")) > 0;
        EXPECT_EQ(dialog.GetNotebook()->GetSelection(),
                  holdsB ? int(dialog.GetNotebook()->GetPageCount() - 1) : 0);
        wxListCtrl* list = CustomPanel(dialog)->GetListCtrl();
        EXPECT_EQ(list->GetSelectedItemCount(), holdsB ? 1 : 0);
        // OK without a click gives the caller's template back.
        EXPECT_EQ(dialog.GetTemplateFilename(), folder.File(wxT("B.HTB")));
    }

    // A path that matches nothing: nothing selected, the path kept.
    heTemplateDialog dialog(folder.File(wxT("gone.htb")), heTEMPLATE_PROJECT, frame);
    EXPECT_EQ(CustomPanel(dialog)->GetListCtrl()->GetSelectedItemCount(), 0);
    EXPECT_EQ(dialog.GetTemplateFilename(), folder.File(wxT("gone.htb")));
}

TEST_F(TemplateBrowser, PreviewsProjectAndPageTemplatesAndSurvivesDamagedOnes)
{
    core->GetSettings()->m_customTemplateFolder = folder.Path();
    ASSERT_TRUE(MakeZip(folder.File(wxT("plain.htb")), {{wxT("plain.qsx"), IndexWithDescription(wxEmptyString)}}));
    ASSERT_TRUE(MakeZip(folder.File(wxT("described.htb")),
                        {{wxT("d.qsx"), IndexWithDescription(wxT("First line\r\nSecond line"))}}));
    ASSERT_TRUE(MakeZip(folder.File(wxT("noindex.htb")), {{wxT("page.htd"), "x"}}));
    ASSERT_TRUE(MakeZip(folder.File(wxT("damaged.htb")), {{wxT("d.qsx"), std::string("guide-utf8\0\xff\xff\xff\x7f", 15)}}));
    ASSERT_TRUE(qsWriteBytes(folder.File(wxT("notzip.htb")), "this is no archive"));
    ASSERT_TRUE(qsWriteBytes(folder.File(wxT("page.htd")), "<p>Page \xe9</p>"));

    heTemplateDialog dialog(wxEmptyString, heTEMPLATE_PROJECT | heTEMPLATE_PAGE, frame);
    heTemplatePanel* panel = CustomPanel(dialog);
    const wxString before = folder.File(wxT("described.htb"));

    panel->PreviewTemplate(wxT("plain"), heTEMPLATE_PROJECT);
    EXPECT_TRUE(Preview(dialog).Contains(wxT("No description found for this template.")));
    EXPECT_EQ(dialog.GetTemplateFilename(), folder.File(wxT("plain.htb")));

    panel->PreviewTemplate(wxT("described"), heTEMPLATE_PROJECT);
    EXPECT_TRUE(Preview(dialog).Contains(wxT("First line")));
    EXPECT_TRUE(Preview(dialog).Contains(wxT("Second line")));
    EXPECT_EQ(dialog.GetTemplateFilename(), before);

    // No index in the archive (or no archive): said, and the choice stays.
    for (const wxChar* label : {wxT("noindex"), wxT("notzip")})
    {
        const size_t asked = prompter->Asked().size();
        panel->PreviewTemplate(label, heTEMPLATE_PROJECT);
        ASSERT_EQ(prompter->Asked().size(), asked + 1) << label;
        EXPECT_EQ(prompter->Asked().back().message,
                  wxT("Could not find a project index file (.qsx) in this file."));
        EXPECT_EQ(prompter->Asked().back().caption, wxT("Template Preview"));
        EXPECT_EQ(dialog.GetTemplateFilename(), before);
    }

    // A damaged index clears the choice.
    panel->PreviewTemplate(wxT("damaged"), heTEMPLATE_PROJECT);
    EXPECT_EQ(dialog.GetTemplateFilename(), wxEmptyString);

    panel->PreviewTemplate(wxT("page"), heTEMPLATE_PAGE);
    EXPECT_TRUE(Preview(dialog).Contains(wxString(L"Page \u00e9")));
    EXPECT_EQ(dialog.GetTemplateFilename(), folder.File(wxT("page.htd")));

    // Deselection shows the blank text again.
    wxListEvent deselected(wxEVT_LIST_ITEM_DESELECTED, panel->GetListCtrl()->GetId());
    panel->GetEventHandler()->ProcessEvent(deselected);
    EXPECT_TRUE(Preview(dialog).Contains(wxT("Template browser")));
    EXPECT_EQ(dialog.GetTemplateFilename(), wxEmptyString);
    log->errors.clear();
}

TEST_F(TemplateBrowser, BrowsingToACustomFolderIsRememberedEvenWhenCancelled)
{
    ASSERT_TRUE(qsWriteBytes(folder.File(wxT("x.htd")), "x"));
    wxTEST_DIALOG(
        {
            heTemplateDialog dialog(wxEmptyString, heTEMPLATE_PAGE, frame);
            heTemplatePanel* panel = CustomPanel(dialog);
            EXPECT_TRUE(Labels(panel).empty());
            qsClick(panel, 8502);
            EXPECT_EQ(panel->GetFolder(), folder.Path());
            EXPECT_EQ(qsTextAt(panel, 8504)->GetValue(), folder.Path());
            EXPECT_EQ(Labels(panel), std::set<wxString>{wxT("x")});
        },
        qsExpectDriven<wxDirDialog>([&](wxDirDialog* chooser) {
            EXPECT_EQ(chooser->GetMessage(), wxT("Choose a custom folder."));
            // The toolkit's own dialog reports only what a person chose.
            chooser->wxDirDialogBase::SetPath(folder.Path());
            return wxID_OK;
        }));
    EXPECT_EQ(core->GetSettings()->m_customTemplateFolder, folder.Path());
}

TEST_F(TemplateBrowser, TemplatesFolderAndItsSubFoldersAreGroups)
{
    const wxString appDir = core->GetAppDir();
    core->SetAppDir(folder.Path());
    ASSERT_TRUE(wxFileName::Mkdir(folder.File(wxT("Templates/Manuals")), 0777, wxPATH_MKDIR_FULL));
    ASSERT_TRUE(wxFileName::Mkdir(folder.File(wxT("Templates/.hidden"))));
    ASSERT_TRUE(qsWriteBytes(folder.File(wxT("Templates/general.htd")), "g"));
    ASSERT_TRUE(qsWriteBytes(folder.File(wxT("Templates/Manuals/report.htd")), "r"));

    for (const wxChar* chosen : {wxT("Templates/Manuals/report.htd"), wxT("Templates/none.htd")})
    {
        heTemplateDialog dialog(folder.File(chosen), heTEMPLATE_PAGE, frame);
        wxNotebook* notebook = dialog.GetNotebook();
        ASSERT_EQ(notebook->GetPageCount(), 3u);
        EXPECT_EQ(notebook->GetPageText(0), wxT("General"));
        EXPECT_EQ(notebook->GetPageText(1), wxT("Manuals"));
        EXPECT_EQ(notebook->GetPageText(2), wxT("Custom location"));
        EXPECT_EQ(Labels(static_cast<heTemplatePanel*>(notebook->GetPage(0))),
                  std::set<wxString>{wxT("general")});
        const bool found = wxString(chosen).Contains(wxT("report"));
        EXPECT_EQ(notebook->GetSelection(), found ? 1 : 0) << chosen;
        EXPECT_EQ(dialog.GetTemplateFilename(), folder.File(chosen));
    }
    core->SetAppDir(appDir);
}
