// A project whose encoding cannot hold what a page holds: the question at
// the save, and the switch of every page source to UTF-8.

#include "help/heproject.h"

#include "framework/pmprojman.h"
#include "help/hewalk.h"
#include "help/texteditor.h"
#include "utils/checkedcast.h"
#include "utils/prompt.h"

#include <wx/intl.h>

#include <string>
#include <vector>

namespace
{
wxString Reference(wxUint32 character)
{
    return wxString::Format(wxT("&#%u;"), unsigned(character));
}

wxString Described(wxUint32 character)
{
    // A control character would not show; its code does.
    const bool visible = character >= 0xA0 && !(character >= 0xD800 && character <= 0xDFFF);
    const wxString code = wxString::Format(wxT("U+%04X"), unsigned(character));
    if (!visible)
        return code;
    return wxString::Format(wxT("\"%s\" (%s)"), wxString(wxUniChar(character)), code);
}
} // namespace

bool heProject::SaveDocuments(bool force)
{
    ++m_documentSaves;
    const bool saved = pmProject::SaveDocuments(force);
    if (--m_documentSaves == 0)
        m_unheldAnswer = 0;
    return saved;
}

bool heProject::AskSwitchToUtf8(const heTextEditorDocument& page, wxUint32 character)
{
    // A close nobody can refuse asks nothing: the references keep the text.
    pmProjectManager* manager = pmGetProjectManager();
    if (manager && manager->IsLeavingAllToRecovery())
        return false;
    if (m_unheldAnswer == 0)
    {
        const wxString encoding = GetEffectiveHTMLEncoding();
        const wxString message = wxString::Format(
            _("The page \"%s\" holds the character %s, which the project's encoding %s "
              "cannot hold.\n\nSwitch the project to UTF-8? Every page source is converted; "
              "nothing is lost.\n\nNo keeps %s: characters it cannot hold are written in the page "
              "source as character references, such as %s."),
            page.GetName(), Described(character), encoding, encoding, Reference(character));
        m_unheldAnswer = qsAsk(message, _("Save Page"), wxYES_NO | wxICON_QUESTION, nullptr);
        if (m_unheldAnswer == wxYES)
        {
            wxString unreadable;
            if (!SwitchToUtf8(&unreadable))
            {
                m_unheldAnswer = wxNO;
                qsAsk(wxString::Format(_("Sorry, the project could not be switched to UTF-8: %s "
                                         "cannot be read.\n\nThe page \"%s\" is saved with "
                                         "character references."),
                                       unreadable, page.GetName()),
                      _("Save Page"), wxOK | wxICON_EXCLAMATION, nullptr);
            }
        }
    }
    // Outside a save of the documents every page save asks again.
    const bool switched = m_unheldAnswer == wxYES;
    if (m_documentSaves == 0)
        m_unheldAnswer = 0;
    return switched;
}

bool heProject::SwitchToUtf8(wxString* unreadable)
{
    const wxString before = GetEffectiveHTMLEncoding();
    const wxString keywordEncoding = GetKeywordIndexEncoding();
    std::vector<heTextEditorDocument*> pages;
    for (pmDocument* root : {GetProjectRootNode(), GetDataRootNode()})
        heWalkDocuments(root, [&pages](pmDocument* doc) {
            if (heTextEditorDocument* page = pmCheckedCast<heTextEditorDocument>(doc))
                pages.push_back(page);
        });

    // Every source is read before anything changes, so that a source that
    // cannot be read leaves the project as it was.
    struct Source
    {
        heTextEditorDocument* page;
        wxString text;
        std::string bytes; // as read, for a page that is not loaded
    };
    std::vector<Source> sources;
    for (heTextEditorDocument* page : pages)
    {
        if (!page->HasFileInProject() || page->GetFilename().empty())
            continue;
        Source source{page, wxString(), std::string()};
        // Edited text is taken as it stands; what is unchanged from the
        // source's own bytes, which a page never written does not have.
        if (page->IsLoaded() && page->IsModified())
        {
            if (page->GetView())
                page->GetView()->TransferDataToDocument(page);
            source.text = page->GetText();
        }
        else
        {
            const pmContentRead read = page->ReadContent(source.bytes);
            if (read == pmCONTENT_MISSING)
                continue;
            if (read != pmCONTENT_READ || !heDecodePageSource(source.bytes, before, source.text))
            {
                if (unreadable)
                    *unreadable = page->GetFullPath();
                return false;
            }
        }
        sources.push_back(std::move(source));
    }

    m_htmlEncoding = wxT("utf-8");
    for (Source& source : sources)
    {
        std::string bytes;
        // A lone surrogate is all UTF-8 cannot hold; it was no character.
        heEncodeUtf8(source.text, bytes, true);
        if (!source.bytes.empty() && bytes == source.bytes)
            continue;
        source.page->StoreContent(std::move(bytes));
    }
    SetModified(true);
    // The keyword index follows the HTML encoding when the contents'
    // character set names none.
    if (GetKeywordIndexEncoding() != keywordEncoding)
        SaveKeywordIndex();
    return true;
}
