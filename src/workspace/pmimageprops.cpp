#include "workspace/pmimageprops.h"
#include "framework/pmimageblock.h"
#include "framework/pmprojman.h"
#include "utils/prompt.h"
#include "workspace/pmimage.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cshelp.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

wxIMPLEMENT_CLASS(pmImagePropertiesDialog, wxDialog);

namespace
{
const int kTitleId = 850;
const int kFilenameId = 851;
const int kChooseId = 852;
const int kTypeId = 853;
const int kWidthId = 855;
const int kHeightId = 856;
const int kKeepAspectId = 857;

long ReadNumber(const wxTextCtrl* ctrl, bool& ok)
{
    long value = 0;
    ok = ctrl && ctrl->GetValue().Strip(wxString::both).ToLong(&value);
    return value;
}
} // namespace

bool pmImagePropertiesDialog::sm_inAspectChange = false;

void pmImageData::Copy(const pmImageData& other)
{
    m_title = other.m_title;
    m_filename = other.m_filename;
    m_type = other.m_type;
    m_depth = other.m_depth;
    m_width = other.m_width;
    m_height = other.m_height;
    m_keepAspectRatio = other.m_keepAspectRatio;
    m_useFileNameAsTitle = other.m_useFileNameAsTitle;
}

bool pmImageData::operator==(const pmImageData& other) const
{
    return m_title == other.m_title && m_filename == other.m_filename &&
           m_type == other.m_type && m_depth == other.m_depth && m_width == other.m_width &&
           m_height == other.m_height && m_keepAspectRatio == other.m_keepAspectRatio;
}

pmImageData pmImageData::FromDocument(pmImageNoteDocument& doc)
{
    pmImageData data;
    data.m_useFileNameAsTitle = doc.GetUseFileNameAsTitle();
    data.m_type = pmDetermineImageType(doc.GetFilename());
    const wxSize size = doc.GetIcon().IsOk() ? doc.GetIcon().GetSize() : doc.GetBitmap().GetSize();
    data.m_width = size.x;
    data.m_height = size.y;
    data.m_filename = doc.GetFilename();
    data.m_title = doc.GetName();
    data.m_depth = data.m_type == wxBITMAP_TYPE_GIF ? 8 : 24;
    data.m_keepAspectRatio = true;
    return data;
}

wxString pmReplaceImageExtension(const wxString& filename, const wxString& typeName)
{
    if (filename.empty())
        return filename;
    const wxString ext = typeName.Lower();
    const size_t dot = filename.find_last_of(wxT('.'));
    const size_t sep = filename.find_last_of(wxT("/\\"));
    if (dot == wxString::npos || (sep != wxString::npos && dot < sep))
        return filename + wxT(".") + ext;
    return filename.Left(dot + 1) + ext;
}

wxBEGIN_EVENT_TABLE(pmImagePropertiesDialog, wxDialog)
    EVT_TEXT(kWidthId, pmImagePropertiesDialog::OnChangeWidth)
    EVT_TEXT(kHeightId, pmImagePropertiesDialog::OnChangeHeight)
    EVT_TEXT(kFilenameId, pmImagePropertiesDialog::OnChangeFilename)
    EVT_CHOICE(kTypeId, pmImagePropertiesDialog::OnSelType)
    EVT_BUTTON(wxID_HELP, pmImagePropertiesDialog::OnHelp)
    EVT_BUTTON(wxID_OK, pmImagePropertiesDialog::OnOK)
    EVT_BUTTON(kChooseId, pmImagePropertiesDialog::OnChooseImage)
wxEND_EVENT_TABLE()

pmImagePropertiesDialog::pmImagePropertiesDialog(const pmImageData& data, wxWindow* parent,
                                                 wxWindowID id, const wxString& title,
                                                 const wxPoint& pos, const wxSize& size,
                                                 long style)
    : m_data(data)
{
    SetExtraStyle(wxWS_EX_BLOCK_EVENTS | wxDIALOG_EX_CONTEXTHELP);
    Create(parent, id, title, pos, size, style, wxT("dialog"));
    const struct
    {
        const wxChar* name;
        int type;
    } offered[] = {
        {wxT("JPG"), wxBITMAP_TYPE_JPEG}, {wxT("PNG"), wxBITMAP_TYPE_PNG},
        {wxT("BMP"), wxBITMAP_TYPE_BMP},  {wxT("XPM"), wxBITMAP_TYPE_XPM},
        {wxT("PNM"), wxBITMAP_TYPE_PNM},  {wxT("TIFF"), wxBITMAP_TYPE_TIFF},
        {wxT("GIF"), wxBITMAP_TYPE_GIF},  {wxT("PCX"), wxBITMAP_TYPE_PCX},
        {wxT("XBM"), wxBITMAP_TYPE_XBM},
    };
    for (const auto& entry : offered)
    {
        if (wxImage::FindHandler(static_cast<wxBitmapType>(entry.type)))
            AddImageType(entry.name, entry.type);
    }
    CreateControls();
    Centre();
}

void pmImagePropertiesDialog::AddImageType(const wxString& name, int type)
{
    m_typeNames.Add(name);
    m_types.push_back(type);
}

wxString pmImagePropertiesDialog::GetImageName(int type) const
{
    for (size_t i = 0; i < m_types.size(); i++)
    {
        if (m_types[i] == type)
            return m_typeNames[i];
    }
    return wxEmptyString;
}

int pmImagePropertiesDialog::GetImageType(const wxString& name) const
{
    for (size_t i = 0; i < m_types.size(); i++)
    {
        if (m_typeNames[i] == name)
            return m_types[i];
    }
    return -1;
}

void pmImagePropertiesDialog::CreateControls()
{
    pmProjectManager* manager = pmGetProjectManager();
    const wxString term = manager ? manager->GetStandardTerminology(8, false) : wxT("document");

    wxBoxSizer* outer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* column = new wxBoxSizer(wxVERTICAL);
    outer->Add(column, 1, wxEXPAND | wxALL, 5);

    column->Add(new wxStaticText(this, wxID_ANY, wxString::Format(_("Image %s properties"), term)),
                0, wxALL, 5);
    column->Add(5, 5, 0);
    column->Add(new wxStaticText(this, wxID_ANY, _("&Title:")), 0, wxLEFT | wxRIGHT | wxTOP, 5);
    m_titleCtrl = new wxTextCtrl(this, kTitleId, wxEmptyString, wxDefaultPosition,
                                 wxSize(310, -1), wxTE_READONLY,
                                 wxGenericValidator(&m_data.m_title));
    m_titleCtrl->SetHelpText(_("Edit the image title here."));
    column->Add(m_titleCtrl, 0, wxEXPAND | wxALL, 5);

    column->Add(new wxStaticText(this, wxID_ANY, _("&Filename:")), 0, wxLEFT | wxRIGHT | wxTOP,
                5);
    wxBoxSizer* fileRow = new wxBoxSizer(wxHORIZONTAL);
    m_filenameCtrl = new wxTextCtrl(this, kFilenameId, wxEmptyString, wxDefaultPosition,
                                    wxSize(80, -1), 0, wxGenericValidator(&m_data.m_filename));
    m_filenameCtrl->SetHelpText(_("Shows the image filename."));
    fileRow->Add(m_filenameCtrl, 1, wxALL, 5);
    column->Add(fileRow, 0, wxEXPAND);

    wxBoxSizer* sizeRow = new wxBoxSizer(wxHORIZONTAL);
    wxBoxSizer* typeGroup = new wxBoxSizer(wxVERTICAL);
    typeGroup->Add(new wxStaticText(this, wxID_ANY, _("&Image type:")), 0, wxLEFT | wxRIGHT, 5);
    m_typeCtrl = new wxChoice(this, kTypeId, wxDefaultPosition, wxSize(70, -1), m_typeNames);
    m_typeCtrl->SetHelpText(_("Use this to change the image type. Use with caution!"));
    typeGroup->Add(m_typeCtrl, 0, wxALL, 5);
    sizeRow->Add(typeGroup, 0, wxALIGN_BOTTOM);

    wxBoxSizer* widthGroup = new wxBoxSizer(wxVERTICAL);
    widthGroup->Add(new wxStaticText(this, wxID_ANY, _("&Width:")), 0, wxLEFT | wxRIGHT, 5);
    m_widthCtrl = new wxTextCtrl(this, kWidthId, wxEmptyString, wxDefaultPosition, wxSize(50, -1),
                                 0, wxGenericValidator(&m_data.m_width));
    m_widthCtrl->SetHelpText(_("Edit the image width here."));
    widthGroup->Add(m_widthCtrl, 0, wxALL, 5);
    sizeRow->Add(widthGroup, 0, wxALIGN_BOTTOM);
    sizeRow->Add(new wxStaticText(this, wxID_ANY, wxT("X")), 0, wxALIGN_BOTTOM | wxBOTTOM, 10);
    wxBoxSizer* heightGroup = new wxBoxSizer(wxVERTICAL);
    heightGroup->Add(new wxStaticText(this, wxID_ANY, _("Hei&ght:")), 0, wxLEFT | wxRIGHT, 5);
    m_heightCtrl = new wxTextCtrl(this, kHeightId, wxEmptyString, wxDefaultPosition,
                                  wxSize(50, -1), 0, wxGenericValidator(&m_data.m_height));
    m_heightCtrl->SetHelpText(_("Edit the image height here."));
    heightGroup->Add(m_heightCtrl, 0, wxALL, 5);
    sizeRow->Add(heightGroup, 0, wxALIGN_BOTTOM);
    m_keepAspectCtrl = new wxCheckBox(this, kKeepAspectId, _("&Keep aspect ratio"),
                                      wxDefaultPosition, wxDefaultSize, 0,
                                      wxGenericValidator(&m_data.m_keepAspectRatio));
    m_keepAspectCtrl->SetHelpText(_("Check to keep the original aspect ratio."));
    sizeRow->Add(m_keepAspectCtrl, 0, wxALIGN_BOTTOM | wxALL, 10);
    column->Add(sizeRow, 0, wxEXPAND);

    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, wxID_HELP, _("&Help")), 0, wxALL, 5);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, wxID_CANCEL, _("&Cancel")), 0, wxALL, 5);
    wxButton* ok = new wxButton(this, wxID_OK, _("&OK"));
    ok->SetDefault();
    buttons->Add(ok, 0, wxALL, 5);
    column->Add(buttons, 0, wxEXPAND);

    SetSizerAndFit(outer);
}

bool pmImagePropertiesDialog::TransferDataToWindow()
{
    const wxString name = GetImageName(m_data.m_type);
    if (!name.empty())
    {
        for (unsigned i = 0; i < m_typeCtrl->GetCount(); i++)
        {
            if (m_typeCtrl->GetString(i).IsSameAs(name, false))
                m_typeCtrl->SetSelection(int(i));
        }
    }
    sm_inAspectChange = true;
    bool ok = wxDialog::TransferDataToWindow();
    sm_inAspectChange = false;
    return ok;
}

bool pmImagePropertiesDialog::TransferDataFromWindow()
{
    m_data.m_type = GetImageType(m_typeCtrl->GetStringSelection());
    return wxDialog::TransferDataFromWindow();
}

void pmImagePropertiesDialog::FollowAspect(wxTextCtrl* changed, wxTextCtrl* other, double ratio)
{
    if (sm_inAspectChange || !changed || !other || !m_keepAspectCtrl ||
        !m_keepAspectCtrl->GetValue())
        return;
    bool ok = false;
    const long value = ReadNumber(changed, ok);
    if (!ok)
        return;
    sm_inAspectChange = true;
    other->SetValue(wxString::Format(wxT("%d"), int(ratio * value)));
    sm_inAspectChange = false;
}

void pmImagePropertiesDialog::OnChangeWidth(wxCommandEvent&)
{
    FollowAspect(m_widthCtrl, m_heightCtrl,
                 m_data.m_width ? double(m_data.m_height) / m_data.m_width : 1.0);
}

void pmImagePropertiesDialog::OnChangeHeight(wxCommandEvent&)
{
    FollowAspect(m_heightCtrl, m_widthCtrl,
                 m_data.m_height ? double(m_data.m_width) / m_data.m_height : 1.0);
}

void pmImagePropertiesDialog::OnChangeFilename(wxCommandEvent&)
{
    if (m_titleCtrl && m_filenameCtrl && m_data.m_useFileNameAsTitle)
        m_titleCtrl->ChangeValue(m_filenameCtrl->GetValue());
}

void pmImagePropertiesDialog::OnSelType(wxCommandEvent&)
{
    if (!m_filenameCtrl || !m_typeCtrl)
        return;
    m_filenameCtrl->SetValue(
        pmReplaceImageExtension(m_filenameCtrl->GetValue(), m_typeCtrl->GetStringSelection()));
}

void pmImagePropertiesDialog::OnHelp(wxCommandEvent&)
{
    pmProjectManager* manager = pmGetProjectManager();
    if (manager)
        manager->OnHelp(wxString::Format(_("Image %s properties dialog"),
                                         manager->GetStandardTerminology(8, false)),
                        this);
}

wxString pmImagePropertiesDialog::CheckValues() const
{
    const wxString filename = m_filenameCtrl ? m_filenameCtrl->GetValue() : wxString();
    if (filename.empty() || pmDetermineImageType(filename) == -1)
        return _("Please choose a valid image filename.");
    bool widthOk = false;
    bool heightOk = false;
    const long width = ReadNumber(m_widthCtrl, widthOk);
    const long height = ReadNumber(m_heightCtrl, heightOk);
    // The picture is never resampled to nothing.
    if (!widthOk || !heightOk || width <= 0 || height <= 0)
        return _("Please enter a width and height greater than zero.");
    return wxEmptyString;
}

void pmImagePropertiesDialog::OnOK(wxCommandEvent& event)
{
    const wxString problem = CheckValues();
    if (!problem.empty())
    {
        qsAsk(problem, _("Image properties"), wxOK | wxICON_EXCLAMATION, nullptr);
        return;
    }
    event.Skip();
}

void pmImagePropertiesDialog::OnChooseImage(wxCommandEvent&)
{
    wxString path = qsAskFileName(_("Choose image filename"), m_filenameCtrl->GetValue(),
                                  wxT("All files (*.*)|*.*"), false, this);
    if (!path.empty())
        m_filenameCtrl->SetValue(path);
}
