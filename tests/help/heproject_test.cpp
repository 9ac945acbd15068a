#include "helpfixture.h"

#include "support/logcapture.h"

#include "workspace/pmhtmldoc.h"
#include "utils/checkedcast.h"

#include <wx/filename.h>

namespace
{
wxVariant FindValue(const pmVariantArray& values, const wxString& name)
{
    for (size_t i = 0; i < values.GetCount(); ++i)
        if (values[i].GetName() == name)
            return values[i];
    return wxVariant();
}
} // namespace

TEST(HelpProjectRecord, ConstructorSetsEveryDefault)
{
    heProject project(false);
    const wxString header = project.GetPageHeader();
    EXPECT_EQ(header.length(), 806u);
    EXPECT_EQ(header.Freq(wxT('\n')), 37);
    EXPECT_TRUE(header.StartsWith(wxT("<HTML>\n<head>\n <meta http-equiv=\"Content-Type\" ")
                                  wxT("content=\\\"text/html; charset=_HTML_ENCODING\\\">\n")));
    EXPECT_TRUE(header.Contains(wxT("#ifdef _HELP_NEXT_FILE\n<A HREF=\\\"_HELP_NEXT_FILE\\\">Next</A>\n#endif\n</TD>\n")));
    EXPECT_TRUE(header.EndsWith(wxT("</TABLE>\n\n<H2>_HELP_TITLE</H2>\n")));
    EXPECT_EQ(project.GetPageFooter(), wxT("</FONT></BODY></HTML>\n"));
    EXPECT_EQ(project.GetPageHeaderSinglePage(), wxT("<A NAME=\\\"_TOPIC_NAME\\\"></a>\n<H2>_HELP_TITLE</H2>\n"));
    EXPECT_EQ(project.GetPageFooterSinglePage(), wxT("\n<!-- PegHelp -->\n"));
    EXPECT_TRUE(project.GetDocumentHeaderHTP().Contains(wxT("<META HTTP-EQUIV=\"Htm-Help\" Content=\"%FILENAME%#Main_Contents\">")));
    EXPECT_EQ(project.GetDocumentHeaderHTML(), wxT("<HTML><HEAD></HEAD>\n<BODY>\n"));
    EXPECT_EQ(project.GetDocumentFooterHTML(), wxT("\n</BODY>\n</HTML>\n"));
    EXPECT_FALSE(project.GetUsePageHeaderFooter());
    EXPECT_TRUE(project.GetUsePreprocessor());
    EXPECT_FALSE(project.GetUseCStyleComments());
    EXPECT_EQ(project.GetQuoteSymbol(), wxT("\\"));
    EXPECT_TRUE(project.GetAutoGenerateFilenames());
    EXPECT_EQ(project.GetHTMLEncoding(), wxT("utf-8"));
    EXPECT_EQ(project.GetCHMContentsEncoding(), 0);
    EXPECT_EQ(project.GetCHMContentsLanguage(), 2057);
    EXPECT_EQ(project.GetTopicIdStart(), 1000);
    EXPECT_EQ(project.GetDocumentBaseName(), wxT("doc"));
    EXPECT_EQ(project.GetCurrentHelpFormat(), 2);
    EXPECT_EQ(project.GetHelpRootNode(), nullptr);
}

TEST(HelpProjectRecord, EnumeratedAttributesFollowTheFrameworkOnesInOrderAndRoundTrip)
{
    heProject source(false);
    source.m_pageHeader = wxT("<H1>_HELP_TITLE</H1>\n");
    source.m_pageFooter = wxT("foot \xe9");
    source.m_pageHeaderSingle = wxT("hs");
    source.m_pageFooterSingle = wxT("fs");
    source.m_documentHeaderHTP = wxT("dh-htp");
    source.m_documentFooterHTP = wxT("df-htp");
    source.m_documentHeaderHTML = wxT("dh-html");
    source.m_documentFooterHTML = wxT("df-html");
    source.m_usePageHeaderFooter = true;
    source.m_usePreprocessor = false;
    source.m_useCStyleComments = true;
    source.m_quoteSymbol = wxT("`");
    source.m_customPreprocessorOptions = wxT("-D X=1");
    source.m_autoGenerateFilenames = false;
    source.SetHTMLEncoding(wxT("utf-8"));
    source.SetCHMContentsEncoding(204);
    source.SetCHMContentsLannguage(1049);
    source.m_topicIdStart = -5;
    source.m_documentBaseName = wxT("chapter");
    source.SetSingleFileTargetFilename(wxT("all.html"));

    pmVariantArray values;
    ASSERT_TRUE(source.EnumerateAttributes(values));
    pmVariantArray base;
    heProject plain(false);
    plain.pmProject::EnumerateAttributes(base);
    static const wxChar* const names[] = {
        wxT("use-preprocessor"), wxT("use-c-style-comments"), wxT("auto-generate-filenames"),
        wxT("quote-symbol"), wxT("custom-preprocessor-options"), wxT("version"), wxT("page-header"),
        wxT("page-footer"), wxT("page-header-single-page-formats"),
        wxT("page-footer-single-page-formats"), wxT("document-header-htp"),
        wxT("document-footer-htp"), wxT("document-header-html"), wxT("document-footer-html"),
        wxT("use-page-header-footer"), wxT("single-page-filename"), wxT("html-encoding"),
        wxT("chm-contents-encoding"), wxT("chm-contents-language"), wxT("topic-id-start"),
        wxT("document-base-name")};
    ASSERT_EQ(values.GetCount(), base.GetCount() + 21);
    for (size_t i = 0; i < 21; ++i)
        EXPECT_EQ(values[base.GetCount() + i].GetName(), names[i]) << i;
    EXPECT_EQ(FindValue(values, wxT("version")).GetType(), wxT("double"));
    EXPECT_DOUBLE_EQ(FindValue(values, wxT("version")).GetDouble(), 1.25);
    EXPECT_EQ(FindValue(values, wxT("use-preprocessor")).GetType(), wxT("long"));

    heProject copy(false);
    for (size_t i = base.GetCount(); i < values.GetCount(); ++i)
        EXPECT_TRUE(copy.RecogniseAttribute(values[i])) << values[i].GetName();
    pmVariantArray again;
    copy.EnumerateAttributes(again);
    ASSERT_EQ(again.GetCount(), values.GetCount());
    for (size_t i = base.GetCount(); i < values.GetCount(); ++i)
        EXPECT_TRUE(again[i] == values[i]) << values[i].GetName();
    EXPECT_EQ(copy.GetSingleFileTargetFilename(), wxT("all.html"));
    EXPECT_EQ(copy.GetTopicIdStart(), -5);
}

TEST(HelpProjectRecord, RecognisedValuesAreNormalisedAsStored)
{
    heProject project(false);
    EXPECT_TRUE(project.RecogniseAttribute(wxVariant(wxString(wxT("")), wxT("html-encoding"))));
    EXPECT_EQ(project.GetHTMLEncoding(), wxT("iso-8859-1"));
    project.SetHTMLEncoding(wxT("utf-8"));
    EXPECT_TRUE(project.RecogniseAttribute(wxVariant(wxString(wxT("<System>")), wxT("html-encoding"))));
    EXPECT_EQ(project.GetHTMLEncoding(), wxT("iso-8859-1"));

    EXPECT_TRUE(project.RecogniseAttribute(wxVariant(7L, wxT("use-page-header-footer"))));
    EXPECT_TRUE(project.GetUsePageHeaderFooter());
    EXPECT_TRUE(project.RecogniseAttribute(wxVariant(0L, wxT("use-preprocessor"))));
    EXPECT_FALSE(project.GetUsePreprocessor());
    EXPECT_FALSE(project.RecogniseAttribute(wxVariant(1L, wxT("Use-Preprocessor"))));
    EXPECT_FALSE(project.GetUsePreprocessor());
    EXPECT_TRUE(project.RecogniseAttribute(wxVariant(9.75, wxT("version"))));
    EXPECT_FALSE(project.RecogniseAttribute(wxVariant(1L, wxT("no-such-attribute"))));
    // A value of the wrong type reads as zero rather than asserting.
    EXPECT_TRUE(project.RecogniseAttribute(wxVariant(wxString(wxT("x")), wxT("use-c-style-comments"))));
    EXPECT_FALSE(project.GetUseCStyleComments());
    pmVariantArray values;
    project.EnumerateAttributes(values);
    EXPECT_DOUBLE_EQ(FindValue(values, wxT("version")).GetDouble(), 1.25);
}

TEST(HelpProjectRecord, DerivedFileNames)
{
    heProject project(false);
    project.SetFilename(wxT("/p/help.qsx"));
    EXPECT_EQ(project.GetKeywordIndexFilename(), wxT("/p/help.hhk"));
    EXPECT_EQ(project.GetKeywordIndexFilenameCHM(), wxT("/p/help.hhk"));
    EXPECT_EQ(project.GetMacroFilename(), project.GetProjectFolder() + wxT("/macros.db"));
    EXPECT_EQ(project.GetMacroHeaderFilename(), project.GetProjectFolder() + wxT("/macros.h"));
}

TEST(HelpProjectRecord, KeywordIndexEncodingComesFromTheCharsetElseTheHTMLEncoding)
{
    heProject project(false);
    project.SetCHMContentsEncoding(204);
    EXPECT_FALSE(project.GetKeywordIndexEncoding().empty());
    EXPECT_NE(project.GetKeywordIndexEncoding(), wxT("iso-8859-1"));
    project.SetCHMContentsEncoding(-77);
    project.SetHTMLEncoding(wxT("koi8-r"));
    EXPECT_EQ(project.GetKeywordIndexEncoding(), wxT("koi8-r"));
    project.SetHTMLEncoding(wxT("<System>"));
    EXPECT_EQ(project.GetKeywordIndexEncoding(), wxLocale::GetSystemEncodingName());
}

using HelpProjectLife = HelpFixture;

TEST_F(HelpProjectLife, NewProjectHasMacroFilesAndLockedSpecialDocuments)
{
    services.appDir = dir.File(wxT("app"));
    services.resources[wxT("helpfiles.htm")] = wxT("<P>current help files page</P>");
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(wxFileExists(project->GetMacroFilename()));
    EXPECT_TRUE(wxFileExists(project->GetMacroHeaderFilename()));

    pmDocument* root = project->GetProjectRootNode();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildren().GetCount(), 2u);
    pmHTMLDocument* help = pmCheckedCast<pmHTMLDocument>(root->GetChildren().Item(0)->GetData());
    pmHTMLDocument* res = pmCheckedCast<pmHTMLDocument>(root->GetChildren().Item(1)->GetData());
    ASSERT_TRUE(help && res);
    EXPECT_EQ(project->GetHelpRootNode(), help);
    EXPECT_EQ(project->GetResourceRootNode(), res);
    EXPECT_EQ(help->GetName(), wxT("Help Files"));
    EXPECT_EQ(res->GetName(), wxT("Resources"));
    EXPECT_TRUE(help->GetLocked());
    EXPECT_TRUE(res->GetLocked());
    EXPECT_EQ(help->GetIconName(), wxT("helproot"));
    EXPECT_EQ(res->GetIconName(), wxT("pushpin"));
    EXPECT_EQ(help->GetCwd(), services.appDir);
    EXPECT_EQ(help->GetContent(), wxT("<P>current help files page</P>"));
    EXPECT_EQ(res->GetContent(), wxT("<HTML><BODY>Resources</BODY></HTML>"));
    EXPECT_TRUE(wxFileName(help->GetFilename()).GetFullName().Matches(wxT("doc-????.htn")));
}

TEST_F(HelpProjectLife, ResetShowsTheCurrentResourceTexts)
{
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    pmHTMLDocument* help = pmCheckedCast<pmHTMLDocument>(project->GetHelpRootNode());
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->GetContent(), wxT("<HTML><BODY>Help Files</BODY></HTML>"));
    services.resources[wxT("helpfiles.htm")] = wxT("new text");
    EXPECT_TRUE(project->ResetSpecialDocuments());
    EXPECT_EQ(help->GetText(), wxT("new text"));
}

TEST_F(HelpProjectLife, OpeningAMissingFileSaysSoAndLoadsNothing)
{
    heProject project(false);
    wxString missing = dir.File(wxT("nothing/here.qsx"));
    project.SetFilename(missing);
    EXPECT_FALSE(project.OpenIndex(missing));
    ASSERT_EQ(prompter->Asked().size(), 1u);
    EXPECT_EQ(prompter->Asked()[0].message, wxT("Sorry, could not find this file."));
    EXPECT_EQ(prompter->Asked()[0].caption, wxT("Quillstack Open File"));
    EXPECT_FALSE(wxFileExists(project.GetMacroHeaderFilename()));
}

TEST_F(HelpProjectLife, OpeningWritesAMissingMacroHeaderFromTheLoadedMacros)
{
    // A database written by one project, then its header removed.
    heProject* first = NewProject();
    ASSERT_NE(first, nullptr);
    const wxString file = first->GetFilename();
    first->GetMacroDb().AddMacro(new heMacroDef(wxT("PRODUCT"), wxT("Widget"), wxEmptyString));
    ASSERT_TRUE(first->SaveMacros());
    first->SetModified(true);
    ASSERT_TRUE(first->Save());
    const wxString header = first->GetMacroHeaderFilename();
    ASSERT_TRUE(first->Close());
    ASSERT_TRUE(wxRemoveFile(header));

    heProject second(false);
    second.SetFilename(file);
    EXPECT_TRUE(second.OpenIndex(file));
    EXPECT_EQ(second.GetMacroDb().GetMacroCount(), 1u);
    ASSERT_TRUE(wxFileExists(second.GetMacroHeaderFilename()));
    EXPECT_NE(qsReadBytes(second.GetMacroHeaderFilename()).find("PRODUCT"), std::string::npos);

    // Beside a file that does not open as a project, nothing is written.
    ASSERT_TRUE(wxRemoveFile(header));
    ASSERT_TRUE(qsWriteBytes(file, "not an index"));
    heProject third(false);
    third.SetFilename(file);
    EXPECT_FALSE(third.OpenIndex(file));
    EXPECT_FALSE(wxFileExists(header));
}

TEST_F(HelpProjectLife, DeletingADocumentTellsTheFindDialog)
{
    heProject project(false);
    pmHTMLDocument doc(wxT("x"));
    project.OnDeleteDocument(&doc);
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0], wxT("forget-find"));
}

TEST_F(HelpProjectLife, UnreadableMacrosAndKeywordIndexAreLoggedAndKeptWhenOpening)
{
    const wxString file = dir.File(wxT("help.qsx"));
    heProject* project = NewProject();
    ASSERT_NE(project, nullptr);
    ASSERT_NE(AddPage(project->GetHelpRootNode(), wxT("Page"), wxT("<P>x</P>")), nullptr);
    ASSERT_TRUE(project->Save());
    const wxString macros = project->GetMacroFilename();
    const wxString header = project->GetMacroHeaderFilename();
    const wxString keywords = project->GetKeywordIndexFilename();
    ASSERT_TRUE(manager->Close(true));

    // Files damaged by another program; the missing header makes opening
    // write the macro files.
    const std::string badMacros = "not a macro database";
    const std::string badIndex = "<HTML>notes, but no keyword list</HTML>";
    ASSERT_TRUE(qsWriteBytes(macros, badMacros));
    ASSERT_TRUE(qsWriteBytes(keywords, badIndex));
    ASSERT_TRUE(wxRemoveFile(header));

    qsLogCapture log;
    project = pmCheckedCast<heProject>(manager->Open(file, false));
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->GetMacroDb().GetLoadFailed());
    EXPECT_TRUE(project->GetKeywordIndex().GetLoadFailed());
    EXPECT_GE(log.errors.size(), 2u) << log.Text();
    EXPECT_TRUE(log.Contains(keywords)) << log.Text();
    EXPECT_TRUE(log.Contains(macros)) << log.Text();

    // Saving the empty database or index later replaces nothing.
    EXPECT_FALSE(project->SaveMacros());
    EXPECT_FALSE(project->GetKeywordIndex().SaveFile(keywords, project->GetKeywordIndexEncoding(),
                                                     project->GetCHMContentsEncoding()));
    ASSERT_TRUE(project->Save());
    EXPECT_EQ(qsReadBytes(macros), badMacros);
    EXPECT_EQ(qsReadBytes(keywords), badIndex);
}
