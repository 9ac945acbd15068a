/*
 * Builds a settings panel whose controls read and write the application's settings record through
 * validators, so most values need no code of their own. The preview size is the exception: the
 * record holds one number, while the radio buttons need a flag each, and the two transfer methods
 * convert between them. On the way back from the window the base class transfer runs first, and
 * then the settings that act at once are applied: tooltips, the default image type and the
 * document tabs. The image format choices are found by trying each format on a small temporary
 * file.
 */
#include "app/generalsettings.h"

#include "app/htmleditor.h"
#include "framework/pmimageblock.h"
#include "framework/pmprojman.h"
#include "ui/fontselector.h"
#include "workspace/pmimage.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/cshelp.h>
#include <wx/filename.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/valgen.h>

wxIMPLEMENT_CLASS(heGeneralSettingsDialog, wxPanel);

namespace
{
// The validators keep addresses of fields in this record, so it must exist before the panel is
// made and stay at the same place in memory for as long as the panel does.
heSettings& Record()
{
    return *heGetAppCore()->GetSettings();
}

// The help text, and the tooltip when tooltips are on; an empty tooltip
// text gives none.
void Describe(wxWindow* window, const wxString& help, const wxString& tip, bool tooltips)
{
    window->SetHelpText(help);
    if (tooltips && !tip.empty())
        window->SetToolTip(tip);
}

// Tries the format for real, because a registered wxImage handler may be able to load a format
// without being able to save it.
bool RoundTrips(const wxString& format)
{
    const int type = pmDetermineImageType(wxT("x.") + format);
    if (!wxImage::FindHandler(static_cast<wxBitmapType>(type)))
        return false;
    // This creates an empty file whose name doesn't carry the format, so the type is passed
    // explicitly to both the save and the load.
    const wxString path = wxFileName::CreateTempFileName(wxT("qsfmt"));
    if (path.empty())
        return false;
    // A failure is an ordinary answer here, so log messages are held back until the function
    // returns.
    wxLogNull quiet;
    wxImage image(4, 4);
    image.SetRGB(wxRect(0, 0, 2, 4), 200, 30, 30);
    wxImage back;
    // The load is tried only after a good save. Sizes are compared, 4 by 4, and not colours, since
    // a lossy format such as JPG may alter the pixels.
    const bool ok = pmSaveImageSafely(image, path, type) &&
                    back.LoadFile(path, static_cast<wxBitmapType>(type)) &&
                    back.GetSize() == image.GetSize();
    // Removed after a failed trial too, because the file exists from the moment its name was made.
    wxRemoveFile(path);
    return ok;
}
} // namespace

wxArrayString heGeneralSettingsDialog::GetImageFormatChoices()
{
    wxArrayString formats;
    for (const wxChar* format : {wxT("PNG"), wxT("JPG"), wxT("GIF"), wxT("PCX"), wxT("XPM"), wxT("TIF")})
        if (RoundTrips(format))
            formats.Add(format);
    return formats;
}

heGeneralSettingsDialog::heGeneralSettingsDialog(wxWindow* parent)
{
    Create(parent, 1507, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
           wxT("panel"));
    // Command events from the controls stop at this panel instead of climbing to the window that
    // holds it.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_BLOCK_EVENTS);
    for (bool& flag : m_previewSize)
        flag = false;
    CreateControls();
}

void heGeneralSettingsDialog::CreateControls()
{
    heSettings& record = Record();
    // Read once, while the controls are built: with tooltips off at this point, Describe attaches
    // none to them.
    const bool tips = record.m_showToolTips;

    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);

    // The validator is given the address of the setting, not its value, so the box is filled and
    // read back by the base class transfers.
    auto check = [this, tips](wxSizer* sizer, int id, const wxString& label, bool* value,
                              const wxString& help, const wxString& tip) {
        wxCheckBox* box = new wxCheckBox(this, id, label, wxDefaultPosition, wxDefaultSize, 0,
                                         wxGenericValidator(value));
        Describe(box, help, tip, tips);
        sizer->Add(box, 0, wxALIGN_LEFT | wxALL, 5);
        return box;
    };

    // General options: two columns.
    wxStaticBoxSizer* general = new wxStaticBoxSizer(wxVERTICAL, this, _("General options"));
    top->Add(general, 0, wxEXPAND | wxALL, 5);
    wxBoxSizer* columns = new wxBoxSizer(wxHORIZONTAL);
    general->Add(columns, 0, wxEXPAND);
    wxBoxSizer* left = new wxBoxSizer(wxVERTICAL);
    columns->Add(left, 0, wxALIGN_TOP);
    columns->Add(20, 20, 0);
    wxBoxSizer* right = new wxBoxSizer(wxVERTICAL);
    columns->Add(right, 0, wxALIGN_TOP);

    wxString text = _("If checked, the last saved project will be loaded on startup.");
    check(left, 2202, _("Load last pro&jects on startup"), &record.m_loadLastDocument, text, text);
    text = _("If checked, you can open multiple projects simultaneously.");
    check(left, 2226, _("View &multiple projects"), &record.m_multipleProjectsOpen, text, text);
    text = _("If checked, the Welcome dialog will be shown on startup.");
    check(left, 2203, _("Show &welcome dialog on startup"), &record.m_showWelcomeDialog, text,
          text);

    wxBoxSizer* formatRow = new wxBoxSizer(wxHORIZONTAL);
    left->Add(formatRow, 0, wxALIGN_LEFT);
    formatRow->Add(new wxStaticText(this, wxID_STATIC, _("Default &image format:")), 0,
                   wxALIGN_CENTER_VERTICAL | wxALL, 5);
    wxChoice* format = new wxChoice(this, 2211, wxDefaultPosition, wxDefaultSize,
                                    GetImageFormatChoices(), 0,
                                    wxGenericValidator(&record.m_defaultImageFormat));
    text = _("Select the image format to use when an image is pasted or created.");
    Describe(format, text, text, tips);
    formatRow->Add(format, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

    text = _("If checked, shows short help messages when you hover over a control.");
    check(right, 1510, _("Show &tooltips"), &record.m_showToolTips, text, text);
    check(right, 2225, _("Show help file after &generating"), &record.m_viewAfterGenerating,
          _("If checked, shows the appropriate help file after it has been generated."),
          wxString());
    text = _("If checked, Quillstack will show a dialog when a page or image is added.");
    check(right, 2210, _("Show &document creation dialog"), &record.m_showDocumentCreationDialog,
          text, text);
    text = _("If checked, each document shown gets a tab of its own above the documents, and "
             "documents can be undocked into windows of their own.");
    check(right, 2228, _("Show documents in t&abs"), &record.m_showDocumentsInTabs, text, text);

    top->Add(10, 10, 0);

    wxStaticBoxSizer* search = new wxStaticBoxSizer(wxHORIZONTAL, this, _("Search options"));
    top->Add(search, 0, wxEXPAND | wxALL, 5);
    check(search, 2230, _("Ig&nore case"), &record.m_searchIgnoreCase,
          _("If checked, ignores case when searching."),
          _("If checked, ignore case when searching."));
    text = _("If checked, searches titles only.");
    check(search, 2231, _("Search titl&es only"), &record.m_searchTitlesOnly, text, text);
    text = _("If checked, searches under the current selection.");
    check(search, 2232, _("Search &under selection"), &record.m_searchUnderSelection, text, text);

    top->Add(10, 10, 0);

    wxStaticBoxSizer* display = new wxStaticBoxSizer(wxVERTICAL, this, _("Display"));
    top->Add(display, 0, wxEXPAND | wxALL, 5);
    display->Add(new wxStaticText(this, wxID_STATIC, _("HTML editor &font:")), 0,
                 wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    wxFontSelectorCtrl* font = new wxFontSelectorCtrl(this, 2227, wxDefaultPosition, wxSize(200, 30));
    // The address is taken, so EditWindowFont() has to return a reference that stays valid; the
    // chosen font is then written there.
    font->SetValidator(wxFontSelectorValidator(&record.EditWindowFont(), nullptr));
    text = _("Click to change the HTML text editor font.");
    Describe(font, text, text, tips);
    display->Add(font, 0, wxEXPAND | wxALL, 5);

    display->Add(new wxStaticText(this, wxID_STATIC, _("HTML &preview text size:")), 0,
                 wxALIGN_LEFT | wxLEFT | wxRIGHT | wxTOP, 5);
    wxBoxSizer* sizes = new wxBoxSizer(wxHORIZONTAL);
    display->Add(sizes, 0, wxALIGN_LEFT | wxALL, 0);
    // The row number is the stored preview size, so the rows must keep this order and match
    // m_previewSize in number. The texts are plain literals, translated when the buttons are made.
    static const struct
    {
        int id;
        const char* label;
        const char* help;
    } radios[] = {
        {2204, "&Very small", "Click to show the HTML preview in a very small font."},
        {2205, "&Small", "Click to show the HTML preview in a small font."},
        {2206, "No&rmal", "Click to show the HTML preview in a normal font."},
        {2207, "&Large", "Click to show the HTML preview in a large font."},
        {2208, "Ver&y large", "Click to show the HTML preview in a very large font."},
    };
    for (size_t i = 0; i < WXSIZEOF(radios); ++i)
    {
        // The first button alone starts the group; a second wxRB_GROUP would split the row into
        // sets that could each have a selection.
        wxRadioButton* radio = new wxRadioButton(
            this, radios[i].id, wxGetTranslation(radios[i].label), wxDefaultPosition,
            wxDefaultSize, i == 0 ? wxRB_GROUP : 0, wxGenericValidator(&m_previewSize[i]));
        const wxString help = wxGetTranslation(radios[i].help);
        Describe(radio, help, help, tips);
        sizes->Add(radio, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }

    SetHelpText(_("The general settings dialog allows you to adjust a variety of settings."));
}

bool heGeneralSettingsDialog::TransferDataToWindow()
{
    const int size = Record().m_htmlPreviewSize;
    // The flags must be set before the base class transfer, which copies them to the radio
    // buttons. A stored size of 2 sets m_previewSize[2] and clears the other four; a value outside
    // 0 to 4 clears all five.
    for (int i = 0; i < 5; ++i)
        m_previewSize[i] = size == i;
    wxPanel::TransferDataToWindow();
    return true;
}

bool heGeneralSettingsDialog::TransferDataFromWindow()
{
    heSettings& record = Record();
    // This has to come first: everything below reads values that the validators have just written.
    wxPanel::TransferDataFromWindow();
    wxToolTip::Enable(record.m_showToolTips);

    // The first flag set gives the size, so with only m_previewSize[3] true the result is 3. With
    // no flag set it stays 0.
    int size = 0;
    for (int i = 0; i < 5; ++i)
        if (m_previewSize[i])
        {
            size = i;
            break;
        }
    record.m_htmlPreviewSize = size;
    for (int i = 1; i < 5; ++i)
        m_previewSize[i] = size == i;

    // Uses the format chosen in this transfer, so image notes follow it without a restart.
    pmImageNoteDocument::SetDefaultImageType(record.GetDefaultImageFormat());
    // The document area follows the tabs setting at once.
    pmProjectManager* manager = pmGetProjectManager();
    // There may be no manager, and the mode is set only when it differs from the setting, so
    // confirming the page with the tabs option unchanged leaves the document area alone.
    if (manager && manager->GetMultiDocumentMode() != record.m_showDocumentsInTabs)
        manager->SetMultiDocumentMode(record.m_showDocumentsInTabs);
    return true;
}
