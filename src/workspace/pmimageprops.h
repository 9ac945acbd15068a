#ifndef QS_WORKSPACE_PMIMAGEPROPS_H
#define QS_WORKSPACE_PMIMAGEPROPS_H

// The image properties dialog: file name (and with it the title and the
// picture's type), width and height. It works on a copy of the values, so
// Cancel changes nothing.

#include <wx/arrstr.h>
#include <wx/dialog.h>
#include <wx/dynarray.h>

#include <vector>

class wxCheckBox;
class wxChoice;
class wxTextCtrl;
class pmImageNoteDocument;

class pmImageData : public wxObject
{
public:
    pmImageData() = default;
    pmImageData(const pmImageData& other) : wxObject() { Copy(other); }
    pmImageData& operator=(const pmImageData& other)
    {
        Copy(other);
        return *this;
    }
    void Copy(const pmImageData& other);
    // Every field but the title-follows-file-name flag.
    bool operator==(const pmImageData& other) const;

    // The values the dialog opens with for a note.
    static pmImageData FromDocument(pmImageNoteDocument& doc);

    wxString m_title;
    wxString m_filename;
    int m_type = 0;
    int m_depth = 0;
    int m_width = 0;
    int m_height = 0;
    bool m_keepAspectRatio = true;
    bool m_useFileNameAsTitle = false;
};

// The file name with its extension replaced by the type name in lower case;
// empty stays empty.
wxString pmReplaceImageExtension(const wxString& filename, const wxString& typeName);

class pmImagePropertiesDialog : public wxDialog
{
    wxDECLARE_CLASS(pmImagePropertiesDialog);

public:
    pmImagePropertiesDialog(const pmImageData& data, wxWindow* parent, wxWindowID id,
                            const wxString& title, const wxPoint& pos = wxDefaultPosition,
                            const wxSize& size = wxDefaultSize,
                            long style = wxDEFAULT_DIALOG_STYLE);

    const pmImageData& GetImageData() const { return m_data; }
    void AddImageType(const wxString& name, int type);
    wxString GetImageName(int type) const;
    int GetImageType(const wxString& name) const;
    const wxArrayString& GetImageNames() const { return m_typeNames; }

    void CreateControls();
    bool TransferDataToWindow() override;
    bool TransferDataFromWindow() override;
    // Why the values cannot be taken; empty when they can.
    wxString CheckValues() const;

    void OnChangeWidth(wxCommandEvent& event);
    void OnChangeHeight(wxCommandEvent& event);
    void OnChangeFilename(wxCommandEvent& event);
    void OnSelType(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnOK(wxCommandEvent& event);
    void OnChooseImage(wxCommandEvent& event);

    wxTextCtrl* GetTitleCtrl() const { return m_titleCtrl; }
    wxTextCtrl* GetFilenameCtrl() const { return m_filenameCtrl; }
    wxChoice* GetTypeCtrl() const { return m_typeCtrl; }
    wxTextCtrl* GetWidthCtrl() const { return m_widthCtrl; }
    wxTextCtrl* GetHeightCtrl() const { return m_heightCtrl; }
    wxCheckBox* GetKeepAspectCtrl() const { return m_keepAspectCtrl; }

private:
    void FollowAspect(wxTextCtrl* changed, wxTextCtrl* other, double ratio);

    pmImageData m_data;
    wxArrayString m_typeNames;
    std::vector<int> m_types;
    wxTextCtrl* m_titleCtrl = nullptr;
    wxTextCtrl* m_filenameCtrl = nullptr;
    wxChoice* m_typeCtrl = nullptr;
    wxTextCtrl* m_widthCtrl = nullptr;
    wxTextCtrl* m_heightCtrl = nullptr;
    wxCheckBox* m_keepAspectCtrl = nullptr;

    static bool sm_inAspectChange;

    wxDECLARE_EVENT_TABLE();
};

#endif
