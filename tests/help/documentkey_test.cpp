// The key of a document's attributes: every value the project file holds
// of a document, of every kind, changes it, so that a generation never takes
// files made from the old value for current.

#include "framework/pmfolder.h"
#include "framework/pmroot.h"
#include "help/texteditor.h"
#include "workspace/pmhtmldoc.h"
#include "workspace/pmhtmlfolder.h"
#include "workspace/pmimage.h"
#include "workspace/pmtextfolder.h"
#include "workspace/pmtextnote.h"
#include "workspace/pmurl.h"

#include <gtest/gtest.h>
#include <wx/init.h>

#include <functional>
#include <memory>

namespace
{
size_t KeyOf(const pmDocument& doc)
{
    pmAttributeHash hash;
    doc.HashAttributes(hash);
    return hash.Value();
}

// The listed value of one attribute, as text; some are listed only when set.
wxString ListedValue(pmDocument& doc, const wxString& name)
{
    pmVariantArray values;
    doc.EnumerateAttributes(values);
    for (size_t i = 0; i < values.GetCount(); ++i)
        if (values[i].GetName() == name)
            return values[i].GetType() + wxT(":") + values[i].MakeString();
    return wxT("(not listed)");
}

// Another value of the same type: numbers read as flags go from set to
// clear and back, texts gain German and Chinese letters and quotes.
wxVariant OtherValue(const wxVariant& value)
{
    if (value.GetName() == wxT("created"))
        return wxVariant(value.GetString() == wxT("3/4/2001") ? wxT("5/6/2002") : wxT("3/4/2001"), value.GetName());
    if (value.GetType() == wxT("long"))
        return wxVariant(value.GetLong() ? 0L : 1L, value.GetName());
    if (value.GetType() == wxT("bool"))
        return wxVariant(!value.GetBool(), value.GetName());
    if (value.GetType() == wxT("double"))
        return wxVariant(value.GetDouble() + 1.5, value.GetName());
    return wxVariant(value.MakeString() + wxT("„Grüße“ 新"), value.GetName());
}
} // namespace

TEST(DocumentKey, EveryAttributeTheProjectFileHoldsChangesTheKeyOfEveryKindOfDocument)
{
    wxInitializer init;
    const struct
    {
        const char* kind;
        std::function<pmDocument*()> make;
    } kinds[] = {
        {"folder", [] { return new pmFolderDocument(wxT("Ordner „eins“")); }},
        {"text folder", [] { return new pmTextFolderDocument(wxT("Notizen 笔记")); }},
        {"HTML folder", [] { return new pmHTMLFolderDocument(wxT("Seiten")); }},
        {"HTML document", [] { return new pmHTMLDocument(wxT("Übersicht")); }},
        {"link", [] { return new pmURLDocument(wxT("Verweis 链接")); }},
        {"image note", [] { return new pmImageNoteDocument(wxT("Bild.png")); }},
        {"text note", [] { return new pmTextNoteDocument(wxT("Notiz „wichtig“")); }},
        {"data", [] { return new pmDataDocument(wxT("Daten")); }},
        {"page",
         [] {
             auto* page = new heTextEditorDocument(wxT("Seite 第一页"));
             // Listed only when set.
             page->SetContentsAnchor(wxT("anker"));
             page->SetContextId(7);
             return page;
         }},
    };
    for (const auto& kind : kinds)
    {
        std::unique_ptr<pmDocument> doc(kind.make());
        doc->SetFilename(wxT("Ordner mit Leerzeichen/Datei „ä“.txt"));
        doc->SetCreationDate(wxDateTime(1, wxDateTime::Feb, 2020));
        doc->SetContentsParams(wxT("param"));
        doc->SetContentsHeading(true);
        pmVariantArray values;
        doc->EnumerateAttributes(values);
        for (size_t i = 0; i < values.GetCount(); ++i)
        {
            const wxString name = values[i].GetName();
            // Told by the nesting, not by the document.
            if (name == wxT("parent"))
                continue;
            const size_t before = KeyOf(*doc);
            const wxString was = ListedValue(*doc, name);
            doc->RecogniseAttribute(OtherValue(values[i]));
            const wxString now = ListedValue(*doc, name);
            EXPECT_NE(now, was) << kind.kind << ": " << name << " was not read back";
            EXPECT_NE(KeyOf(*doc), before) << kind.kind << ": " << name << " " << was << " -> " << now;
        }
    }
}

TEST(DocumentKey, DocumentsThatHoldTheSameValuesHaveTheSameKey)
{
    wxInitializer init;
    heTextEditorDocument first(wxT("Seite „1“")), second(wxT("Seite „1“"));
    for (heTextEditorDocument* page : {&first, &second})
    {
        page->SetFilename(wxT("seite 1.htd"));
        page->SetCreationDate(wxDateTime(1, wxDateTime::Feb, 2020));
        page->SetTopicName(wxT("Thema 主题"));
    }
    EXPECT_EQ(KeyOf(first), KeyOf(second));
    second.SetTopicName(wxT("Thema 主題"));
    EXPECT_NE(KeyOf(first), KeyOf(second));
}
