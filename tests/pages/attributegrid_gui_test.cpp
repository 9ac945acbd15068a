// The attribute grid: cells filled by column label, their editors, writing
// the rows back, macro parameter rows, adding and removing attributes, and
// the stretching column.

#include "help/macrodb.h"
#include "pages/attributegrid.h"
#include "pages/tagdb.h"
#include "support/screenshot.h"
#include "support/testenv.h"
#include "utils/checkedcast.h"

#include <gtest/gtest.h>

#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/uiaction.h>

#include <memory>

namespace
{
// The strings are converted from UTF-8 explicitly, so a label does not depend on the encoding of
// the current locale.
wxArrayString Labels(std::initializer_list<const char*> labels)
{
    wxArrayString out;
    for (const char* label : labels)
        out.Add(wxString::FromUTF8(label));
    return out;
}

const wxArrayString& CatalogColumns()
{
    // Built on the first call and shared afterwards. Callers get a reference to the one array,
    // which stays valid for the rest of the run.
    static const wxArrayString columns = Labels(
        {"Name", "Type", "Default", "Constraints", "Description", "Use", "MSIE", "wxHT"});
    return columns;
}

const wxArrayString& PanelColumns()
{
    static const wxArrayString columns = Labels({"Use", "Name", "Value"});
    return columns;
}

// Returns a heap object that the caller must place: the tests pass it to an attribute list and do
// not delete it themselves. The description is derived from the name, so "src" gets "about src"
// and a mixed-up column shows in the cell text.
heTagAttribute* MakeAttribute(const wxString& name, const wxString& value, const wxString& type,
                              const wxString& constraints = wxEmptyString, bool use = true)
{
    heTagAttribute* attr = new heTagAttribute(name, value, wxT("about ") + name, type, use);
    attr->SetConstraints(constraints);
    return attr;
}

// An element with two attributes whose fields all differ from each other.
std::unique_ptr<heTagDef> SampleElement()
{
    std::unique_ptr<heTagDef> def(new heTagDef(wxT("img"), wxT("Picture")));
    heTagAttribute* src = MakeAttribute(wxT("src"), wxT("a.png"), wxT("Image"));
    // The two support flags are set the opposite way round in the two attributes: src ends with
    // MSIE 1 and wxHT 0, align with MSIE 0 and wxHT 1. Reading one flag for the other therefore
    // fails in both rows.
    src->SetSupportedByWxHTML(false);
    def->GetAttributes().AddAttribute(src);
    heTagAttribute* align = MakeAttribute(wxT("align"), wxT("left"), wxT("Choice"),
                                          wxT("left, right"), false);
    align->SetSupportedByIE(false);
    def->GetAttributes().AddAttribute(align);
    return def;
}

// Counts the size events the grid sends itself, and passes them on.
class SizeEventCounter : public wxEvtHandler
{
public:
    int count = 0;
    // Works while pushed on the grid's handler chain: it sees an event first, counts it if it is a
    // size event, and the base class then hands it down the chain to the grid. A test must pop it
    // before the counter goes out of scope, or the grid keeps a dangling handler.
    bool ProcessEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_SIZE)
            count++;
        return wxEvtHandler::ProcessEvent(event);
    }
};

class AttributeGrid : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = new wxFrame(nullptr, wxID_ANY, wxT("grid"), wxPoint(20, 20), wxSize(700, 300));
        // The frame is the parent and deletes the grid along with itself, so no test deletes the
        // grid. It has no table yet; Setup creates that.
        grid = new heAttributeEditorGrid(frame, 2400);
        frame->Show();
    }
    void TearDown() override
    {
        // Destroy only queues a top-level window for deletion at idle time, so the windows are
        // given time to settle before the next test opens its own.
        frame->Destroy();
        qsLetWindowsSettle(2);
    }
    // Gives the grid one column for each label and no rows; Populate adds the rows later. wxGrid
    // accepts CreateGrid once per object, so a test that wants other columns needs a new grid
    // first.
    void Setup(const wxArrayString& columns)
    {
        grid->CreateGrid(0, int(columns.GetCount()));
        grid->SetColumnsToDisplay(columns);
        grid->DisplayLabels();
    }
    // Looks the label up in the grid's own column list, so tests do not depend on column order.
    // The check is an EXPECT because ASSERT cannot be used in a function that returns a value; a
    // missing label therefore still returns wxNOT_FOUND to the caller.
    int Col(const wxString& label) const
    {
        const int col = grid->GetColumnsToDisplay().Index(label);
        EXPECT_NE(col, wxNOT_FOUND) << label;
        return col;
    }
    wxString Cell(int row, const wxString& label) const
    {
        return grid->GetCellValue(row, Col(label));
    }
    // The choices of the editor the writer gets in a cell, empty when the
    // cell has a plain text editor; readOnly tells whether other text is
    // refused.
    wxArrayString EditorChoices(int row, int col, bool* readOnly = nullptr)
    {
        // The editor's control is created when editing starts, and editing applies to the cell
        // under the cursor. Without these two calls GetControl would have nothing to give.
        grid->SetGridCursor(row, col);
        grid->EnableCellEditControl();
        wxArrayString choices;
        wxGridCellEditor* editor = grid->GetCellEditor(row, col);
        // For another kind of control the block is skipped: choices stays empty and readOnly keeps
        // the caller's value, so callers set it to false beforehand.
        if (wxComboBox* combo = pmCheckedCast<wxComboBox>(editor->GetControl()))
        {
            choices = combo->GetStrings();
            if (readOnly)
                *readOnly = combo->HasFlag(wxCB_READONLY);
        }
        // GetCellEditor returns the editor with an added reference, which must be given back. The
        // strings were copied above, so closing the control afterwards does not affect the result.
        editor->DecRef();
        grid->DisableCellEditControl();
        return choices;
    }
    // Both halves must match: the renderer draws the check box and the editor handles the
    // toggling. Each getter adds a reference, released here once the type has been tested.
    bool HasBoolEditor(int row, int col)
    {
        wxGridCellEditor* editor = grid->GetCellEditor(row, col);
        const bool isBool = dynamic_cast<wxGridCellBoolEditor*>(editor) != nullptr;
        editor->DecRef();
        wxGridCellRenderer* renderer = grid->GetCellRenderer(row, col);
        const bool boolRenderer = dynamic_cast<wxGridCellBoolRenderer*>(renderer) != nullptr;
        renderer->DecRef();
        return isBool && boolRenderer;
    }

    wxFrame* frame = nullptr;
    heAttributeEditorGrid* grid = nullptr;
};
} // namespace

TEST_F(AttributeGrid, StartsWithoutLabelsOrStretchingAndIsNamedGrid)
{
    EXPECT_TRUE(grid->GetColumnsToDisplay().IsEmpty());
    EXPECT_EQ(grid->GetStretchableColumn(), -1);
    EXPECT_EQ(grid->GetName(), wxT("grid"));
    EXPECT_TRUE(grid->IsKindOf(wxCLASSINFO(wxGrid)));
    EXPECT_EQ(wxString(grid->GetClassInfo()->GetClassName()), wxT("heAttributeEditorGrid"));
    // The array starts with an entry of its own to show that GetValidAttributeTypes appends to
    // what it is given and does not clear it.
    wxArrayString types;
    types.Add(wxT("kept"));
    heAttributeEditorGrid::GetValidAttributeTypes(types);
    EXPECT_EQ(wxJoin(types, ','),
              wxT("kept,String,YesNo,Integer,Float,Choice,ChoiceReadOnly,Image,Colour,File,URL"));
}

TEST_F(AttributeGrid, CellsAreFilledByTheLabelOfTheirColumn)
{
    // Each column set lists, for the two sample rows, what every column shows.
    struct Case
    {
        wxArrayString columns;
        std::vector<std::vector<const char*>> rows;
    };
    // The third set covers the other spellings of the labels. "Default value" and "Value" both
    // show the value, while lower-case "name" and the unknown "Other" leave their cells empty, so
    // labels are matched with their case.
    const Case cases[] = {
        {CatalogColumns(),
         {{"src", "Image", "a.png", "", "about src", "1", "1", "0"},
          {"align", "Choice", "left", "left, right", "about align", "0", "0", "1"}}},
        {PanelColumns(), {{"1", "src", "a.png"}, {"0", "align", "left"}}},
        {Labels({"Present", "Default value", "MS IE", "wxHTML", "Value", "name", "Other"}),
         {{"1", "a.png", "1", "0", "a.png", "", ""}, {"0", "left", "0", "1", "left", "", ""}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(wxJoin(c.columns, ',').utf8_str().data());
        // A child window is deleted at once by Destroy, unlike the frame, so the pointer must be
        // replaced before anything else uses it. The new grid can then be given a different number
        // of columns.
        grid->Destroy();
        grid = new heAttributeEditorGrid(frame, 2400);
        Setup(c.columns);
        std::unique_ptr<heTagDef> def = SampleElement();
        ASSERT_TRUE(grid->Populate(def.get(), frame, false));
        ASSERT_EQ(grid->GetNumberRows(), 2);
        for (int row = 0; row < 2; row++)
            for (size_t col = 0; col < c.columns.GetCount(); col++)
            {
                EXPECT_EQ(grid->GetCellValue(row, int(col)), wxString::FromUTF8(c.rows[row][col]))
                    << "row " << row << " column " << c.columns[col];
                EXPECT_EQ(grid->GetCellBackgroundColour(row, int(col)), *wxWHITE);
                EXPECT_EQ(grid->GetColLabelValue(int(col)), c.columns[col]);
                const wxString& label = c.columns[col];
                // Compared with the exact label again: "Name" is locked, but the unrecognised
                // "name" of the third set stays editable.
                EXPECT_EQ(grid->IsReadOnly(row, int(col)), label == wxT("Name"));
                const bool checkBox = label == wxT("Use") || label == wxT("Present") ||
                                      label == wxT("MSIE") || label == wxT("MS IE") ||
                                      label == wxT("wxHT") || label == wxT("wxHTML");
                EXPECT_EQ(HasBoolEditor(row, int(col)), checkBox) << label;
            }
    }
}

TEST_F(AttributeGrid, TypeCellsOfferTheValidTypesAndShowUnknownTypesAsString)
{
    Setup(CatalogColumns());
    heTagDef def(wxT("p"));
    // Five stored types against what their cells show. "string" is shown as "String" because it is
    // not a valid type in that case, not because it was recognised.
    const char* stored[] = {"Colour", "", "Weird", "string", "ChoiceReadOnly"};
    const char* shown[] = {"Colour", "String", "String", "String", "ChoiceReadOnly"};
    // The type is part of the name, giving "aColour", "a", "aWeird" and so on. The names must
    // differ because rows are matched to attributes by name when they are written back.
    for (const char* type : stored)
        def.GetAttributes().AddAttribute(
            MakeAttribute(wxString::Format(wxT("a%s"), type), wxEmptyString, type));
    grid->Populate(&def, frame, false);
    wxArrayString types;
    heAttributeEditorGrid::GetValidAttributeTypes(types);
    for (int row = 0; row < 5; row++)
    {
        EXPECT_EQ(Cell(row, wxT("Type")), wxString(shown[row])) << stored[row];
        bool readOnly = false;
        // Besides checking the list, this opens and closes the editor in each Type cell, which is
        // the "looking" that must leave the stored types alone.
        EXPECT_EQ(EditorChoices(row, Col(wxT("Type")), &readOnly), types);
        EXPECT_TRUE(readOnly);
    }
    // Looking at a row changes no stored type; choosing one does.
    grid->SetCellValue(2, Col(wxT("Type")), wxT("URL"));
    // A plain copy of the cells would fail here: row 1 shows "String" but its stored type must
    // remain empty, and row 3 must keep "string". Row 2 was set to "URL", so that one replaces
    // "Weird".
    grid->TransferToTagDef(&def);
    const heTagAttributeList& list = def.GetAttributes().GetList();
    EXPECT_EQ(list[0]->GetType(), wxT("Colour"));
    EXPECT_EQ(list[1]->GetType(), wxT(""));
    EXPECT_EQ(list[2]->GetType(), wxT("URL"));
    EXPECT_EQ(list[3]->GetType(), wxT("string"));
}

TEST_F(AttributeGrid, ConstraintsSplitIntoTrimmedChoices)
{
    struct Case
    {
        const char* constraints;
        const char* joined; // choices joined by '|'
        size_t count;
    };
    // An empty piece between two commas is kept as a choice, so "top,,bottom" gives three. Nothing
    // after a final comma is not, so "top,bottom," gives two. Tabs are trimmed like spaces.
    const Case cases[] = {
        {"left, center,right", "left|center|right", 3},
        {"top,,bottom", "top||bottom", 3},
        {"top,bottom,", "top|bottom", 2},
        {"\tone ,  two\t", "one|two", 2},
        {"single", "single", 1},
        {"", "", 0},
    };
    for (const Case& c : cases)
    {
        const wxArrayString choices = heAttributeEditorGrid::SplitChoices(c.constraints);
        // The count is checked separately because the joined text cannot tell an empty list from a
        // list with one empty string; both join to "". The '\0' below turns off wxJoin's escaping.
        EXPECT_EQ(choices.GetCount(), c.count) << c.constraints;
        EXPECT_EQ(wxJoin(choices, '|', '\0'), wxString(c.joined)) << c.constraints;
    }
}

TEST_F(AttributeGrid, ValueEditorsFollowTheAttributeType)
{
    Setup(PanelColumns());
    struct Case
    {
        const char* type;
        const char* constraints;
        const char* value;
        const char* shown;   // the Value cell with value editors
        const char* choices; // of its drop-down, '|'-joined; empty: text editor
    };
    // An empty value shows the first choice when there is a drop-down: "YES" for YesNo, "left" for
    // "left, right". Constraints are ignored for String and Colour, a Choice without constraints
    // falls back to a text editor, and "yesno" in lower case is not the YesNo type.
    const Case cases[] = {
        {"String", "a,b", "", "", ""},
        {"Integer", "", "3", "3", ""},
        {"Float", "", "", "", ""},
        {"YesNo", "", "", "YES", "YES|NO"},
        {"YesNo", "", "NO", "NO", "YES|NO"},
        {"Choice", "left, right", "", "left", "left|right"},
        {"ChoiceReadOnly", "a,,b", "b", "b", "a||b"},
        {"Choice", "", "", "", ""},
        {"Colour", "red,blue", "", "", ""},
        {"yesno", "", "", "", ""},
    };
    heTagDef def(wxT("x"));
    // Numbers the attributes a0 to a9 so that their names differ.
    int n = 0;
    for (const Case& c : cases)
        def.GetAttributes().AddAttribute(
            MakeAttribute(wxString::Format(wxT("a%d"), n++), c.value, c.type, c.constraints));

    // The second pass reuses the same element. It must show the stored values again, so the "YES"
    // displayed for an empty YesNo value in the first pass must not have reached the attribute,
    // and the drop-downs must be gone.
    for (bool editors : {true, false})
    {
        grid->Populate(&def, frame, editors);
        // An ASSERT, because the row number is used below as an index into cases.
        ASSERT_EQ(grid->GetNumberRows(), int(WXSIZEOF(cases)));
        for (int row = 0; row < grid->GetNumberRows(); row++)
        {
            const Case& c = cases[row];
            SCOPED_TRACE(wxString::Format(wxT("%s '%s' editors %d"), c.type, c.constraints,
                                          int(editors))
                             .utf8_str()
                             .data());
            EXPECT_EQ(Cell(row, wxT("Value")), wxString(editors ? c.shown : c.value));
            bool readOnly = false;
            const wxArrayString choices = EditorChoices(row, Col(wxT("Value")), &readOnly);
            // Tests the first character, so an empty string stands for a row that should have a
            // plain text editor even with value editors on.
            if (editors && *c.choices)
            {
                EXPECT_EQ(wxJoin(choices, '|', '\0'), wxString(c.choices));
                EXPECT_TRUE(readOnly);
            }
            else
                EXPECT_TRUE(choices.IsEmpty());
        }
    }
}

TEST_F(AttributeGrid, EveryRecognisedColumnIsReadBack)
{
    // "Default" and "Value" are both present, with "Value" further right, so the test can tell
    // which one decides when they disagree.
    Setup(Labels({"Name", "Type", "Default", "Constraints", "Description", "Use", "MSIE", "wxHT",
                  "Other", "Value"}));
    std::unique_ptr<heTagDef> def = SampleElement();
    grid->Populate(def.get(), frame, false);
    // Rows are found by name, so a row moved out of list order still lands.
    const int row = grid->FindRowForAttribute(def.get(), wxT("align"));
    ASSERT_EQ(row, 1);
    // The Name cell is read-only for the user, but SetCellValue from code still changes it. From
    // here on, no row carries the name "align".
    grid->SetCellValue(row, Col(wxT("Name")), wxT("renamed"));
    grid->SetCellValue(0, Col(wxT("Type")), wxT("URL"));
    grid->SetCellValue(0, Col(wxT("Default")), wxT("left of value"));
    grid->SetCellValue(0, Col(wxT("Value")), wxT("b.png"));
    grid->SetCellValue(0, Col(wxT("Constraints")), wxT("x,y"));
    grid->SetCellValue(0, Col(wxT("Description")), wxT("new words"));
    grid->SetCellValue(0, Col(wxT("Other")), wxT("ignored"));
    grid->SetCellValue(0, Col(wxT("Use")), wxT("0"));
    grid->SetCellValue(0, Col(wxT("MSIE")), wxT(""));
    grid->SetCellValue(0, Col(wxT("wxHT")), wxT("1"));
    // The transfer reports success even though one attribute has no matching row.
    ASSERT_TRUE(grid->TransferToTagDef(def.get()));

    const heTagAttribute* src = def->GetAttributes().FindAttribute(wxT("src"));
    ASSERT_NE(src, nullptr);
    // Row 0 was given two values, "left of value" under Default and "b.png" under Value; the
    // latter is expected. The empty MSIE cell counts as unticked.
    EXPECT_EQ(src->GetType(), wxT("URL"));
    EXPECT_EQ(src->GetValue(), wxT("b.png")) << "the right-most value column wins";
    EXPECT_EQ(src->GetConstraints(), wxT("x,y"));
    EXPECT_EQ(src->GetDescription(), wxT("new words"));
    EXPECT_FALSE(src->GetUseAttribute());
    EXPECT_FALSE(src->GetSupportedByIE());
    EXPECT_TRUE(src->GetSupportedByWxHTML());
    // The renamed row no longer matches its attribute, which stays as it was.
    const heTagAttribute* align = def->GetAttributes().FindAttribute(wxT("align"));
    ASSERT_NE(align, nullptr);
    EXPECT_EQ(align->GetValue(), wxT("left"));
    EXPECT_FALSE(align->GetSupportedByIE());
}

TEST_F(AttributeGrid, CheckBoxCellsAreTrueOnlyForOne)
{
    Setup(CatalogColumns());
    heTagDef def(wxT("x"));
    def.GetAttributes().AddAttribute(MakeAttribute(wxT("a"), wxEmptyString, wxT("String")));
    grid->Populate(&def, frame, false);
    heTagAttribute* attr = def.GetAttributes().FindAttribute(wxT("a"));
    // Only the exact text "1" counts as ticked. Neither a leading space nor words such as "true"
    // or "yes" are accepted.
    const struct
    {
        const char* text;
        bool flag;
    } cases[] = {{"1", true}, {"0", false}, {"", false}, {"true", false}, {" 1", false}, {"yes", false}};
    for (const auto& c : cases)
    {
        for (const char* label : {"Use", "MSIE", "wxHT"})
            grid->SetCellValue(0, Col(label), c.text);
        // Writes back one row into the given attribute, without the search by name that
        // TransferToTagDef depends on.
        grid->TransferToAttribute(0, &def, attr);
        EXPECT_EQ(attr->GetUseAttribute(), c.flag) << c.text;
        EXPECT_EQ(attr->GetSupportedByIE(), c.flag) << c.text;
        EXPECT_EQ(attr->GetSupportedByWxHTML(), c.flag) << c.text;
    }
}

TEST_F(AttributeGrid, AClickOnACheckBoxTurnsItEitherWay)
{
    Setup(PanelColumns());
    std::unique_ptr<heTagDef> def = SampleElement(); // src used, align not
    grid->Populate(def.get(), frame, true);
    // The simulated mouse acts on whatever window lies under the pointer, so the frame has to be
    // on top and drawn before the first click.
    frame->Raise();
    qsLetWindowsSettle(5);
    const int col = Col(wxT("Use"));
    wxUIActionSimulator mouse;
    // Row 1 (align) starts at "0" and row 0 (src) at "1", so the two clicks cover turning on and
    // turning off.
    for (int row : {1, 0})
    {
        SCOPED_TRACE(row);
        const wxString before = grid->GetCellValue(row, col);
        // With the cell current, as after the writer's first click, a
        // click turns it.
        grid->SetGridCursor(row, col);
        const wxRect cell = grid->CellToRect(row, col);
        int x = 0, y = 0;
        // CellToRect gives unscrolled coordinates inside the grid window. They are first converted
        // for scrolling and then, from that window and not from the whole grid with its labels, to
        // screen coordinates.
        grid->CalcScrolledPosition(cell.x + cell.width / 2, cell.y + cell.height / 2, &x, &y);
        mouse.MouseMove(grid->GetGridWindow()->ClientToScreen(wxPoint(x, y)));
        mouse.MouseClick();
        // The click arrives through the system's event queue, so the cell changes only after the
        // events have been processed.
        qsLetWindowsSettle(5);
        EXPECT_EQ(grid->GetCellValue(row, col), before == wxT("1") ? wxT("0") : wxT("1"));
    }
    grid->TransferToTagDef(def.get());
    EXPECT_FALSE(def->GetAttributes().FindAttribute(wxT("src"))->GetUseAttribute());
    EXPECT_TRUE(def->GetAttributes().FindAttribute(wxT("align"))->GetUseAttribute());
}

TEST_F(AttributeGrid, AnOpenCellEditorIsSavedBeforeWritingBack)
{
    Setup(CatalogColumns());
    std::unique_ptr<heTagDef> def = SampleElement();
    grid->Populate(def.get(), frame, false);
    const int col = Col(wxT("Description"));
    grid->SetGridCursor(0, col);
    grid->EnableCellEditControl();
    // Without a shown editor there would be no control to type into on the next lines.
    ASSERT_TRUE(grid->IsCellEditControlShown());
    wxGridCellEditor* editor = grid->GetCellEditor(0, col);
    // Changes the text control alone; the cell behind it still holds "about src" until the editor
    // is closed. TransferToTagDef has to close it first, or the typed words would be lost.
    pmCheckedCast<wxTextCtrl>(editor->GetControl())->SetValue(wxT("typed, not yet entered"));
    editor->DecRef();
    grid->TransferToTagDef(def.get());
    EXPECT_FALSE(grid->IsCellEditControlShown());
    EXPECT_EQ(def->GetAttributes().FindAttribute(wxT("src"))->GetDescription(),
              wxT("typed, not yet entered"));
}

TEST_F(AttributeGrid, WithoutANameColumnNothingIsWrittenBackAndEachAttributeIsReported)
{
    Setup(Labels({"Use", "Value"}));
    std::unique_ptr<heTagDef> def = SampleElement();
    grid->Populate(def.get(), frame, false);
    // Column 1 is Value here. The change gives the transfer something it could write, so the
    // unchanged "a.png" below proves that nothing was.
    grid->SetCellValue(0, 1, wxT("changed"));
    qsScriptedPrompter prompter;
    prompter.SetDefaultAnswer(wxOK);
    grid->TransferToTagDef(def.get());
    EXPECT_EQ(def->GetAttributes().FindAttribute(wxT("src"))->GetValue(), wxT("a.png"));
    // One message for each of the two attributes, since the row is looked up separately for each.
    ASSERT_EQ(prompter.Asked().size(), 2u);
    for (const auto& q : prompter.Asked())
    {
        EXPECT_EQ(q.message, wxT("Could not find the Name column"));
        EXPECT_EQ(q.caption, wxT("FindRowForAttribute"));
        EXPECT_EQ(q.style, long(wxOK | wxICON_EXCLAMATION));
    }
    // The cursor is on a valid row, yet without a Name cell that row cannot be traced to an
    // attribute.
    grid->SetGridCursor(0, 0);
    EXPECT_EQ(grid->GetAttributeSelection(def.get()), nullptr);
}

TEST_F(AttributeGrid, FindsRowsByExactNameAndTheSelectionByTheCursorRow)
{
    Setup(CatalogColumns());
    std::unique_ptr<heTagDef> def = SampleElement();
    EXPECT_EQ(grid->FindRowForAttribute(def.get(), wxT("src")), -1) << "no rows";
    grid->Populate(def.get(), frame, false);
    EXPECT_EQ(grid->FindRowForAttribute(def.get(), wxT("src")), 0);
    EXPECT_EQ(grid->FindRowForAttribute(def.get(), wxT("align")), 1);
    EXPECT_EQ(grid->FindRowForAttribute(def.get(), wxT("ALIGN")), -1);
    // Column 3 is Constraints: the selection depends on the cursor's row, not on its being in the
    // Name column.
    grid->SetGridCursor(1, 3);
    EXPECT_EQ(grid->GetAttributeSelection(def.get()),
              def->GetAttributes().FindAttribute(wxT("align")));
    // The selection goes through the name shown in the row, not the row's position in the list, so
    // a renamed row selects nothing.
    grid->SetCellValue(1, Col(wxT("Name")), wxT("gone"));
    EXPECT_EQ(grid->GetAttributeSelection(def.get()), nullptr);
}

TEST_F(AttributeGrid, AddingRefusesADuplicateNameAndShowsTheNewRow)
{
    Setup(CatalogColumns());
    std::unique_ptr<heTagDef> def = SampleElement();
    grid->Populate(def.get(), frame, false);
    SizeEventCounter counter;
    // Pushed after Populate, so the counts below come from AddAttribute alone.
    grid->PushEventHandler(&counter);
    qsScriptedPrompter prompter;
    prompter.Answer(wxOK);

    // Held by a unique_ptr because a refused attribute is not taken over and stays the test's to
    // delete.
    std::unique_ptr<heTagAttribute> twin(MakeAttribute(wxT("src"), wxT("other"), wxT("URL")));
    EXPECT_FALSE(grid->AddAttribute(def.get(), twin.get(), frame));
    ASSERT_EQ(prompter.Asked().size(), 1u);
    EXPECT_EQ(prompter.Asked()[0].message, wxT("Sorry, this attribute name already exists."));
    EXPECT_EQ(prompter.Asked()[0].caption, wxT("Add attribute"));
    EXPECT_EQ(prompter.Asked()[0].style, long(wxOK | wxICON_EXCLAMATION));
    EXPECT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(def->GetAttributes().GetCount(), 2u);
    EXPECT_EQ(counter.count, 0);

    // A name differing only in case is another attribute.
    heTagAttribute* added = new heTagAttribute(wxT("SRC"), wxT(""), wxT(""), wxT("YesNo"), true);
    EXPECT_TRUE(grid->AddAttribute(def.get(), added, frame));
    EXPECT_EQ(counter.count, 1);
    ASSERT_EQ(grid->GetNumberRows(), 3);
    // The element holds the very object that was passed in, not a copy, so the test must not
    // delete it after a successful add.
    EXPECT_EQ(def->GetAttributes().GetList().GetLast()->GetData(), added);
    EXPECT_EQ(Cell(2, wxT("Name")), wxT("SRC"));
    EXPECT_EQ(Cell(2, wxT("Type")), wxT("YesNo"));
    EXPECT_EQ(Cell(2, wxT("Default")), wxT("")) << "no value editors on the catalog page";
    EXPECT_EQ(Cell(2, wxT("Use")), wxT("1"));
    // The counter is a local object and the grid outlives it, so it has to leave the handler chain
    // before the test ends.
    grid->PopEventHandler();
}

TEST_F(AttributeGrid, RemovingNeedsTheAttributeAndItsRow)
{
    Setup(CatalogColumns());
    std::unique_ptr<heTagDef> def = SampleElement();
    grid->Populate(def.get(), frame, false);
    qsScriptedPrompter prompter;
    prompter.SetDefaultAnswer(wxOK);

    // Was not added to the element, so the removal fails at the first of the two checks, before a
    // row is looked for.
    heTagAttribute stranger(wxT("href"));
    EXPECT_FALSE(grid->RemoveAttribute(def.get(), &stranger, frame));
    // The row of "align" renamed: the attribute exists but no row shows it.
    heTagAttribute* align = def->GetAttributes().FindAttribute(wxT("align"));
    grid->SetCellValue(1, Col(wxT("Name")), wxT("elsewhere"));
    EXPECT_FALSE(grid->RemoveAttribute(def.get(), align, frame));
    ASSERT_EQ(prompter.Asked().size(), 2u);
    EXPECT_EQ(prompter.Asked()[0].message, wxT("Sorry, cannot find this attribute."));
    EXPECT_EQ(prompter.Asked()[1].message, wxT("Sorry, cannot find the row for this attribute."));
    for (const auto& q : prompter.Asked())
        EXPECT_EQ(q.caption, wxT("Remove attribute"));
    EXPECT_EQ(grid->GetNumberRows(), 2);
    EXPECT_EQ(def->GetAttributes().GetCount(), 2u);

    // Restores the name, so that both rows match their attributes again before the removal that
    // should work.
    grid->SetCellValue(1, Col(wxT("Name")), wxT("align"));
    EXPECT_TRUE(grid->RemoveAttribute(def.get(), def->GetAttributes().FindAttribute(wxT("src")),
                                      frame));
    ASSERT_EQ(grid->GetNumberRows(), 1);
    // Removing row 0 moves align up from row 1.
    EXPECT_EQ(Cell(0, wxT("Name")), wxT("align"));
    EXPECT_EQ(def->GetAttributes().GetCount(), 1u);
    EXPECT_EQ(def->GetAttributes().FindAttribute(wxT("src")), nullptr);
    // Still the two messages from the failed attempts: a removal that works asks nothing.
    EXPECT_EQ(prompter.Asked().size(), 2u);
}

TEST_F(AttributeGrid, MacroParametersFillReadOnlyNameAndUseCells)
{
    Setup(PanelColumns());
    // The parameter text splits into "url", "text" and an empty name: the blank between the last
    // two commas counts as a parameter, but nothing after the final comma does. That gives three
    // rows.
    heMacroDef macro(wxT("LINK"), wxT("<a href=\"url\">text</a>"), wxT(" url ,text, ,"));
    SizeEventCounter counter;
    grid->PushEventHandler(&counter);
    ASSERT_TRUE(grid->Populate(&macro, frame));
    EXPECT_EQ(counter.count, 1);
    ASSERT_EQ(grid->GetNumberRows(), 3);
    const char* names[] = {"url", "text", ""};
    for (int row = 0; row < 3; row++)
    {
        EXPECT_EQ(Cell(row, wxT("Name")), wxString(names[row]));
        EXPECT_TRUE(grid->IsReadOnly(row, Col(wxT("Name"))));
        EXPECT_EQ(Cell(row, wxT("Use")), wxT("1"));
        // Unlike the rows of an element, where Use can be edited, a macro's Use cell is fixed at
        // "1".
        EXPECT_TRUE(grid->IsReadOnly(row, Col(wxT("Use"))));
        EXPECT_TRUE(HasBoolEditor(row, Col(wxT("Use"))));
        EXPECT_EQ(Cell(row, wxT("Value")), wxT(""));
        EXPECT_FALSE(grid->IsReadOnly(row, Col(wxT("Value"))));
    }
    grid->SetCellValue(0, 2, wxT("page.htm"));
    grid->SetCellValue(2, 2, wxT("third"));
    wxArrayString values;
    // An old entry, to show that TransferToMacroDef empties the array before filling it.
    values.Add(wxT("stale"));
    ASSERT_TRUE(grid->TransferToMacroDef(&macro, values));
    // One value per row, in row order. The untouched second row gives an empty string, so
    // positions still match the parameters, and the nameless third one is returned too.
    EXPECT_EQ(wxJoin(values, '|', '\0'), wxT("page.htm||third"));

    // A macro without parameters still sends the size event; an element
    // without attributes does not.
    heMacroDef bare(wxT("DATE"));
    grid->Populate(&bare, frame);
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_EQ(counter.count, 2);
    heTagDef br(wxT("br"));
    grid->Populate(&br, frame, true);
    EXPECT_EQ(grid->GetNumberRows(), 0);
    EXPECT_EQ(counter.count, 2);
    grid->PopEventHandler();
}

TEST_F(AttributeGrid, ShowingAnotherElementReplacesEveryRowAndItsEditors)
{
    // Row 0 first has a YES/NO drop-down and is then reused for a String attribute. An editor left
    // over from the first element would show up as a non-empty list of choices.
    Setup(PanelColumns());
    heTagDef first(wxT("a"));
    first.GetAttributes().AddAttribute(MakeAttribute(wxT("x"), wxT(""), wxT("YesNo")));
    first.GetAttributes().AddAttribute(MakeAttribute(wxT("y"), wxT(""), wxT("YesNo")));
    grid->Populate(&first, frame, true);
    heTagDef second(wxT("b"));
    second.GetAttributes().AddAttribute(MakeAttribute(wxT("z"), wxT("free"), wxT("String")));
    grid->Populate(&second, frame, true);
    ASSERT_EQ(grid->GetNumberRows(), 1);
    EXPECT_EQ(Cell(0, wxT("Name")), wxT("z"));
    EXPECT_EQ(Cell(0, wxT("Value")), wxT("free"));
    EXPECT_TRUE(EditorChoices(0, Col(wxT("Value"))).IsEmpty());
    EXPECT_TRUE(grid->ClearAttributes());
    EXPECT_EQ(grid->GetNumberRows(), 0);
}

TEST_F(AttributeGrid, TheStretchableColumnTakesTheSpareWidthButNeverLessThanFive)
{
    Setup(PanelColumns());
    // The two fixed columns take 40 + 100 = 140 pixels; with one more pixel kept free, 141 is what
    // the tests subtract from the client width.
    grid->SetColSize(0, 40);
    grid->SetColSize(1, 100);
    grid->SetStretchableColumn(2);
    const struct
    {
        int width;
        int expected; // client width - 140 - 1, at least 5
    } cases[] = {{600, -1}, {300, -1}, {120, 5}, {20, 5}};
    // An expected value of -1 means it is worked out from the real client width, which depends on
    // the platform's borders and scroll bars. At a width of 120 the remainder is negative, so the
    // minimum of 5 applies.
    for (const auto& c : cases)
    {
        grid->SetSize(c.width, 200);
        // Sent by hand so that the column is fitted at this point, without waiting for the system
        // to deliver its own size event.
        wxSizeEvent event(grid->GetSize(), grid->GetId());
        grid->GetEventHandler()->ProcessEvent(event);
        const int expected =
            c.expected > 0 ? c.expected : std::max(5, grid->GetClientSize().x - 141);
        EXPECT_EQ(grid->GetColSize(2), expected) << c.width;
        EXPECT_EQ(grid->GetColSize(0), 40);
        EXPECT_EQ(grid->GetColSize(1), 100);
    }
    // Populating fits the column too.
    grid->SetSize(500, 200);
    // Set to a wrong width first, so that the check after Populate can succeed only if Populate
    // fitted the column again.
    grid->SetColSize(2, 10);
    std::unique_ptr<heTagDef> def = SampleElement();
    grid->Populate(def.get(), frame, true);
    EXPECT_EQ(grid->GetColSize(2), grid->GetClientSize().x - 141);
    qsSaveScreenshot(frame, wxT("attribute_grid_panel_columns"));
}
