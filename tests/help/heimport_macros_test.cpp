/*
 * Runs a project's ImportMacros against macro databases written to a separate folder, with the
 * answers to its questions queued beforehand. The fixture saves a project holding FOO and KEEP,
 * and a test writes another database, imports it and compares the outcome. What counts is the list
 * of names in memory, the bytes of the database and header files, the wording of the prompts and
 * whether a "refresh-macros" call was recorded. The failing imports check that the stored files
 * keep their bytes, whether the import stopped before changing the macros or only when saving
 * them.
 */
#include "importfixture.h"

class MacroImport : public HelpFixture
{
protected:
    void SetUp() override
    {
        HelpFixture::SetUp();
        project = NewProject(wxT("project/help.qsx"));
        ASSERT_NE(project, nullptr);
        // The body "project foo" differs from the "body of ..." text WriteDb gives its macros, so
        // a test can tell which of two clashing macros survived.
        project->GetMacroDb().AddMacro(new heMacroDef(wxT("FOO"), wxT("project foo")));
        project->GetMacroDb().AddMacro(new heMacroDef(wxT("KEEP"), wxT("kept")));
        ASSERT_TRUE(project->SaveMacros());
        // Has to come last: a "refresh-macros" entry found later is then the import's own and not
        // left from this setup.
        services.calls.Clear();
    }

    // A macro database in its own folder (its header is written beside it).
    wxString WriteDb(const wxString& name, std::initializer_list<const wxChar*> macros)
    {
        heMacroDb db;
        for (const wxChar* macro : macros)
            db.AddMacro(new heMacroDef(macro, wxString(wxT("body of ")) + macro, wxT("a,b"), wxT("d")));
        wxString path = dir.File(wxT("other/") + name);
        // The folder must exist before SaveFile writes into it. wxPATH_MKDIR_FULL also accepts a
        // folder that is already there, which matters when a test calls WriteDb twice.
        wxFileName::Mkdir(dir.File(wxT("other")), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        EXPECT_TRUE(db.SaveFile(path));
        return path;
    }

    // Joins the names in the order the database holds them, so one string comparison checks the
    // macros' number, spelling and order.
    wxString Names() const
    {
        wxArrayString names;
        for (heMacroDefList::compatibility_iterator node = project->GetMacroDb().GetMacros().GetFirst();
             node; node = node->GetNext())
            names.Add(node->GetData()->GetName());
        return wxJoin(names, wxT(','));
    }

    heProject* project = nullptr;
};

TEST_F(MacroImport, AppendingSkipsNameClashesAndSaysHowMany)
{
    // Foo and keep differ from the project's FOO and KEEP only in case, and that is enough to
    // clash. Of the four macros two are therefore skipped and Bar and Baz go on the end, giving
    // FOO,KEEP,Bar,Baz and the "2 macros" of the closing message.
    wxString path = WriteDb(wxT("more.db"), {wxT("Foo"), wxT("Bar"), wxT("keep"), wxT("Baz")});
    // Answers are used in the order asked: wxYES chooses appending, wxOK closes the message with
    // the result.
    prompter->Answer(wxYES).Answer(wxOK);
    ASSERT_TRUE(project->ImportMacros(nullptr, path));
    EXPECT_EQ(Names(), wxT("FOO,KEEP,Bar,Baz"));
    EXPECT_EQ(project->GetMacroDb().FindMacro(wxT("foo"))->GetBody(), wxT("project foo"));
    EXPECT_EQ(project->GetMacroDb().FindMacro(wxT("bar"))->GetParameters(), wxT("a,b"));

    ASSERT_EQ(prompter->Asked().size(), 2u);
    EXPECT_EQ(prompter->Asked()[0].message, wxT("Append to the existing macros (Yes) or replace them (No)?"));
    EXPECT_EQ(prompter->Asked()[0].caption, wxT("Macro Import"));
    EXPECT_EQ(prompter->Asked()[0].style, long(wxYES_NO | wxCANCEL | wxICON_QUESTION));
    EXPECT_EQ(prompter->Asked()[1].message,
              wxT("The macros were imported.\n\n2 macros were not imported due to name clases."));
    EXPECT_EQ(prompter->Asked()[1].style, long(wxOK | wxICON_INFORMATION));

    // Saved with the header, and the element tree told.
    heMacroDb saved;
    ASSERT_TRUE(saved.LoadFile(project->GetMacroFilename()));
    EXPECT_TRUE(saved == project->GetMacroDb());
    EXPECT_EQ(qsReadBytes(project->GetMacroHeaderFilename()),
              std::string(project->GetMacroDb().GetMacroHeaderText(project->GetQuoteSymbol()).utf8_str()));
    EXPECT_NE(services.calls.Index(wxT("refresh-macros")), wxNOT_FOUND);
    // The import saves by itself, so nothing is left for the user to save.
    EXPECT_FALSE(project->GetMacroDb().GetModified());
}

TEST_F(MacroImport, ReplacingWithAnEmptyDatabaseLeavesNoMacrosAndRewritesTheHeader)
{
    wxString path = WriteDb(wxT("empty.db"), {});
    // wxNO chooses replacing, so FOO and KEEP go although the imported database has nothing to put
    // in their place.
    prompter->Answer(wxNO).Answer(wxOK);
    ASSERT_TRUE(project->ImportMacros(nullptr, path));
    EXPECT_EQ(project->GetMacroDb().GetMacroCount(), 0u);
    EXPECT_EQ(prompter->Asked().back().message, wxT("The macros were imported."));
    heMacroDb empty;
    // The expected header comes from a database that never had macros, which shows that no
    // definition of FOO or KEEP stays behind.
    EXPECT_EQ(qsReadBytes(project->GetMacroHeaderFilename()),
              std::string(empty.GetMacroHeaderText(project->GetQuoteSymbol()).utf8_str()));
    heMacroDb saved;
    ASSERT_TRUE(saved.LoadFile(project->GetMacroFilename()));
    EXPECT_EQ(saved.GetMacroCount(), 0u);
}

TEST_F(MacroImport, NothingChangesWhenCancelledMissingOrUnreadable)
{
    wxString good = WriteDb(wxT("good.db"), {wxT("NEW")});
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("other/text.db")), "this is not a macro database"));
    // A database cut short: its first macros read, the rest lost.
    wxString whole = WriteDb(wxT("whole.db"), {wxT("ONE"), wxT("TWO"), wxT("THREE")});
    std::string bytes = qsReadBytes(whole);
    ASSERT_TRUE(WriteFileAt(dir.File(wxT("other/cut.db")), bytes.substr(0, bytes.size() - 40)));
    // Read once before the loop and compared after it, so a write by any one of the cases shows
    // up.
    const std::string dbBefore = qsReadBytes(project->GetMacroFilename());
    const std::string headerBefore = qsReadBytes(project->GetMacroHeaderFilename());

    struct Case
    {
        wxString path;
        int answer;             // to the append-or-replace question, 0 when not asked
        const wxChar* failure;  // the import's own message, or null
    };
    // Cancelling ends after the one question. A missing file, an empty path and a folder fail
    // without any prompt, while the two unreadable files bring up the import's own message.
    const Case cases[] = {
        {good, wxCANCEL, nullptr},
        {dir.File(wxT("other/absent.db")), 0, nullptr},
        {wxEmptyString, 0, nullptr},
        {dir.File(wxT("other")), 0, nullptr},
        {dir.File(wxT("other/text.db")), 0, wxT("Sorry, could not open this macro database.")},
        {dir.File(wxT("other/cut.db")), 0, wxT("Sorry, could not open this macro database.")},
    };
    for (const Case& c : cases)
    {
        // A prompter for each case keeps Asked() to that case's prompts. The default wxOK answers
        // the failure message, for which nothing is queued.
        qsScriptedPrompter script;
        script.SetDefaultAnswer(wxOK);
        if (c.answer)
            script.Answer(c.answer);
        qsLogCapture log;
        EXPECT_FALSE(project->ImportMacros(nullptr, c.path)) << c.path;
        EXPECT_EQ(Names(), wxT("FOO,KEEP")) << c.path;
        if (c.failure)
        {
            ASSERT_FALSE(script.Asked().empty()) << c.path;
            EXPECT_EQ(script.Asked().back().message, c.failure) << c.path;
            EXPECT_EQ(script.Asked().back().caption, wxT("Macro Import"));
            EXPECT_EQ(script.Asked().back().style, long(wxOK | wxICON_INFORMATION));
        }
        else
            EXPECT_EQ(script.Asked().size(), c.answer ? 1u : 0u) << c.path;
    }
    EXPECT_EQ(qsReadBytes(project->GetMacroFilename()), dbBefore);
    EXPECT_EQ(qsReadBytes(project->GetMacroHeaderFilename()), headerBefore);
    EXPECT_EQ(services.calls.Index(wxT("refresh-macros")), wxNOT_FOUND);
}

// Here the import gets as far as changing the macros in memory and fails when storing them. It
// must return false, leave the file's bytes alone, show no closing message and keep the database
// marked as modified.
TEST_F(MacroImport, MacrosThatCannotBeSavedMakeTheImportFailWithoutSayingItWorked)
{
    const wxString path = WriteDb(wxT("more.db"), {wxT("NEW")});
    const std::string before = qsReadBytes(project->GetMacroFilename());
    for (const char* cause : {"full disk", "damaged database"})
    {
        SCOPED_TRACE(cause);
        std::unique_ptr<qsFileSizeLimit> full;
        if (std::string(cause) == "full disk")
            full.reset(new qsFileSizeLimit(8));
        else
        {
            // The project's own database could be read only in part: only
            // the user's own save replaces it, not an import.
            const std::string cut = before.substr(0, before.size() - 1);
            ASSERT_TRUE(WriteFileAt(project->GetMacroFilename(), cut));
            qsLogCapture quiet;
            project->GetMacroDb().LoadFile(project->GetMacroFilename());
            ASSERT_TRUE(project->GetMacroDb().GetLoadFailed());
        }
        // Read anew in each pass, since the second pass has just put the shortened database in
        // place and "before" no longer matches the file.
        const std::string kept = qsReadBytes(project->GetMacroFilename());
        // The fixture's prompter keeps its list across both passes, so the check counts from here
        // instead of expecting a total.
        const size_t asked = prompter->Asked().size();
        prompter->Answer(wxYES); // append
        qsLogCapture log;
        EXPECT_FALSE(project->ImportMacros(nullptr, path));
        // Lifts the limit as soon as the import is over, so that it covers nothing but the import.
        full.reset();
        EXPECT_EQ(prompter->Asked().size(), asked + 1) << "only the append question";
        EXPECT_FALSE(log.errors.empty());
        EXPECT_EQ(qsReadBytes(project->GetMacroFilename()), kept);
        EXPECT_TRUE(project->GetMacroDb().GetModified());
    }
}
