#ifndef QS_UI_AUINOTEBOOKENH_H
#define QS_UI_AUINOTEBOOKENH_H

// An AUI notebook that resizes its panes live and tells whether its pages
// have been split into more than one tab row.

#include <wx/aui/auibook.h>

class wxAuiNotebookEnh : public wxAuiNotebook
{
public:
    wxAuiNotebookEnh() = default;
    wxAuiNotebookEnh(wxWindow* parent, wxWindowID id = wxID_ANY,
                     const wxPoint& position = wxDefaultPosition,
                     const wxSize& size = wxDefaultSize, long style = wxAUI_NB_DEFAULT_STYLE);

    // Whether the pages lie in more than one tab control.
    bool IsSplit();

private:
    wxDECLARE_CLASS(wxAuiNotebookEnh);
};

#endif
