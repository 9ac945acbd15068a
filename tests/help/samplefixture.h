/*
 * Gives each test its own writable Taletracks project: the base fixture's setup comes first, then
 * the document templates, then the copy into the test's folder, and last the opening of that copy
 * through the manager. Tests work on the results through the folder and project members.
 */
#ifndef QS_TESTS_HELP_SAMPLEFIXTURE_H
#define QS_TESTS_HELP_SAMPLEFIXTURE_H

// A copy of the sample project, opened with the note types it holds
// registered (what is written goes beside the sources, never into them).

#include "helpfixture.h"

#include "utils/checkedcast.h"

#include "workspace/pmhtmldoc.h"
#include "workspace/pmimage.h"
#include "workspace/pmtextnote.h"
#include "workspace/pmurl.h"

class SampleFixture : public HelpFixture
{
protected:
    void SetUp() override
    {
        // Must run first: the manager and dir used below come from the base fixture.
        HelpFixture::SetUp();
        manager->AddTemplate(new pmDocumentTemplate(wxCLASSINFO(pmHTMLDocument), nullptr,
                                                    wxT("HTML information document"),
                                                    wxT("html-document"), wxT("htn"), false));
        manager->AddTemplate(new pmTextNoteTemplate(wxCLASSINFO(pmTextNoteDocument), nullptr,
                                                    wxT("Text document"), wxT("text-document"),
                                                    wxT("txt")));
        manager->AddTemplate(new pmURLNoteTemplate(wxCLASSINFO(pmURLDocument), nullptr,
                                                   wxT("URL document"), wxT("url-document"),
                                                   wxT("qsu")));
        manager->AddTemplate(new pmImageNoteTemplate(wxCLASSINFO(pmImageNoteDocument), nullptr,
                                                     wxT("Image document"),
                                                     wxT("image-document"), wxT("qsi")));
        folder = dir.File(wxT("Taletracks"));
        // The target must not exist yet: cp -r would otherwise nest the copy as
        // Taletracks/Taletracks, and the Open below would miss taletracks.qsx.
        ASSERT_EQ(qsRunProgram({"cp", "-r", QS_SOURCE_DIR "/resources/Samples/Taletracks",
                                std::string(folder.utf8_str())}),
                  0);
        project = pmCheckedCast<heProject>(manager->Open(folder + wxT("/taletracks.qsx"), false));
        // A failed ASSERT leaves only this SetUp; a derived SetUp still runs on, with project
        // null, before the test body is skipped.
        ASSERT_NE(project, nullptr);
    }

    // Has no trailing slash, so callers append "/name".
    wxString folder;
    heProject* project = nullptr;
};

#endif
