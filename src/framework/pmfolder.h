#ifndef QS_FRAMEWORK_PMFOLDER_H
#define QS_FRAMEWORK_PMFOLDER_H

// A folder: a node that only groups other nodes and has no content file.

#include "framework/pmdocview.h"

class pmFolderDocument : public pmDocument
{
    wxDECLARE_DYNAMIC_CLASS(pmFolderDocument);

public:
    explicit pmFolderDocument(const wxString& title = wxEmptyString);

    bool CreateNewDocument() override;
    pmDocument* Clone() override;
    bool GenerateHTMLHeading(wxTextOutputStream& stream) override;
    bool GenerateHTMLBody(wxTextOutputStream& stream, bool flag) override;
    bool IsFolder() override { return true; }
    wxString GetSmallHTMLIconName() const override;
    virtual bool UseFileNameAsTitle() { return false; }
};

#endif
