// Draws the larger pictures of the resource archive: the logo "splash.png"
// and the new-project wizard's side picture "newprojwizard.png"; writes the
// small GIFs that folder pages show beside each child, from the tree icons.
// Needs a display for its fonts; run once and commit the result:
//   xvfb-run -a build/tools/make_pictures resources/archive

#include <wx/app.h>
#include <wx/init.h>
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/graphics.h>
#include <wx/image.h>

#include <cstdio>
#include <cstring>

namespace
{
const wxColour kInk(0x23, 0x2B, 0x38);
const wxColour kBlue(0x2F, 0x6F, 0xD0);
const wxColour kDarkBlue(0x1C, 0x45, 0x87);
const wxColour kPaper(0xFB, 0xFB, 0xF7);
const wxColour kShade(0xD5, 0xDB, 0xE3);
const wxColour kLine(0x9A, 0xA5, 0xB1);

// A sheet with a folded corner, its top left at (x, y).
void Sheet(wxGraphicsContext& gc, double x, double y, double w, double h, const wxColour& fill,
           bool lines)
{
    const double fold = w * 0.22;
    wxGraphicsPath path = gc.CreatePath();
    path.MoveToPoint(x, y);
    path.AddLineToPoint(x + w - fold, y);
    path.AddLineToPoint(x + w, y + fold);
    path.AddLineToPoint(x + w, y + h);
    path.AddLineToPoint(x, y + h);
    path.CloseSubpath();
    gc.SetBrush(wxBrush(fill));
    gc.SetPen(wxPen(kInk, w / 40.0));
    gc.DrawPath(path);

    wxGraphicsPath corner = gc.CreatePath();
    corner.MoveToPoint(x + w - fold, y);
    corner.AddLineToPoint(x + w - fold, y + fold);
    corner.AddLineToPoint(x + w, y + fold);
    gc.SetBrush(wxBrush(kShade));
    gc.DrawPath(corner);

    if (!lines)
        return;
    gc.SetPen(wxPen(kBlue, h / 30.0));
    gc.StrokeLine(x + w * 0.15, y + h * 0.2, x + w * 0.45, y + h * 0.2);
    gc.SetPen(wxPen(kLine, h / 45.0));
    for (int i = 0; i < 6; i++)
    {
        const double ly = y + h * (0.34 + 0.1 * i);
        gc.StrokeLine(x + w * 0.15, ly, x + w * (i % 3 == 2 ? 0.6 : 0.8), ly);
    }
}

// The emblem: a stack of pages with a quill across it, in a square of side s.
void Emblem(wxGraphicsContext& gc, double x, double y, double s)
{
    Sheet(gc, x + s * 0.30, y + s * 0.08, s * 0.56, s * 0.74, kShade, false);
    Sheet(gc, x + s * 0.18, y + s * 0.18, s * 0.56, s * 0.74, kPaper, true);

    // The feather: a curved vane along a shaft from the top right to the nib.
    const double nibX = x + s * 0.34, nibY = y + s * 0.80;
    const double tipX = x + s * 0.98, tipY = y + s * 0.02;
    wxGraphicsPath vane = gc.CreatePath();
    vane.MoveToPoint(tipX, tipY);
    vane.AddCurveToPoint(x + s * 0.96, y + s * 0.30, x + s * 0.70, y + s * 0.52, x + s * 0.48,
                         y + s * 0.64);
    vane.AddLineToPoint(x + s * 0.45, y + s * 0.60);
    vane.AddCurveToPoint(x + s * 0.58, y + s * 0.40, x + s * 0.74, y + s * 0.14, tipX, tipY);
    gc.SetBrush(wxBrush(*wxWHITE));
    gc.SetPen(wxPen(kDarkBlue, s / 90.0));
    gc.DrawPath(vane);
    gc.SetPen(wxPen(kBlue, s / 60.0));
    gc.StrokeLine(tipX, tipY, nibX + s * 0.06, nibY - s * 0.08);
    gc.SetPen(wxPen(kInk, s / 35.0));
    gc.StrokeLine(nibX + s * 0.07, nibY - s * 0.09, nibX, nibY);
}

wxImage Draw(int w, int h, void (*paint)(wxGraphicsContext&, int, int))
{
    wxImage image(w, h);
    image.InitAlpha();
    memset(image.GetAlpha(), 0, size_t(w) * h);
    {
        wxGraphicsContext* gc = wxGraphicsContext::Create(image);
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        paint(*gc, w, h);
        delete gc;
    }
    return image;
}

void PaintLogo(wxGraphicsContext& gc, int w, int h)
{
    gc.SetBrush(wxBrush(*wxWHITE));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRoundedRectangle(0, 0, w, h, 12);
    Emblem(gc, 16, 14, h - 28);

    wxFont title(wxFontInfo(34).Family(wxFONTFAMILY_ROMAN).Bold().FaceName(wxT("DejaVu Serif")));
    gc.SetFont(title, kDarkBlue);
    gc.DrawText(wxT("Quillstack"), h + 4, h * 0.22);
    wxFont line(wxFontInfo(13).Family(wxFONTFAMILY_SWISS).FaceName(wxT("DejaVu Sans")));
    gc.SetFont(line, wxColour(0x5A, 0x66, 0x73));
    gc.DrawText(wxT("Writing HTML help, page by page"), h + 8, h * 0.64);
}

void PaintWizard(wxGraphicsContext& gc, int w, int h)
{
    gc.SetBrush(gc.CreateLinearGradientBrush(0, 0, 0, h, wxColour(0xE8, 0xF0, 0xFB),
                                              wxColour(0xB9, 0xCF, 0xF0)));
    gc.SetPen(*wxTRANSPARENT_PEN);
    gc.DrawRectangle(0, 0, w, h);
    Emblem(gc, 8, 24, w - 16);
    // A few more sheets falling into place below: the new project's pages.
    for (int i = 0; i < 3; i++)
        Sheet(gc, 18 + i * 22, h - 110 + i * 18, 40, 52, kPaper, true);
    wxFont font(wxFontInfo(12).Family(wxFONTFAMILY_SWISS).Bold().FaceName(wxT("DejaVu Sans")));
    gc.SetFont(font, kDarkBlue);
    double tw, th;
    gc.GetTextExtent(wxT("Quillstack"), &tw, &th);
    gc.DrawText(wxT("Quillstack"), (w - tw) / 2, w + 24);
}

// Folder pages name these files beside each child; they are the tree's
// pictures so the page and the tree agree.
#include "../src/pages/art/easel.xpm"
#include "../src/pages/art/folder1.xpm"
#include "../src/pages/art/helppage.xpm"
#include "../src/pages/art/hyperlink.xpm"
#include "../src/pages/art/project.xpm"
#include "../src/pages/art/yellowdiamond.xpm"

bool WriteSmallIcons(const wxString& folder)
{
    const struct
    {
        const char* file;
        const char* const* xpm;
    } icons[] = {
        {"folder.gif", folder1_xpm},   {"image.gif", easel_xpm},
        {"text.gif", helppage_xpm},    {"url.gif", hyperlink_xpm},
        {"project.gif", project_xpm},  {"shortcut.gif", hyperlink_xpm},
        {"none.gif", yellowdiamond_xpm},
    };
    for (const auto& icon : icons)
    {
        wxImage image(icon.xpm);
        if (!image.IsOk() ||
            !image.SaveFile(folder + wxT("/") + wxString::FromUTF8(icon.file), wxBITMAP_TYPE_GIF))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make_pictures <folder>\n");
        return 1;
    }
    if (!wxEntryStart(argc, argv))
    {
        std::fprintf(stderr, "make_pictures: no display\n");
        return 1;
    }
    wxInitAllImageHandlers();
    const wxString folder = wxString::FromUTF8(argv[1]);
    int status = 0;
    if (!Draw(470, 150, PaintLogo).SaveFile(folder + wxT("/splash.png"), wxBITMAP_TYPE_PNG) ||
        !Draw(150, 320, PaintWizard).SaveFile(folder + wxT("/newprojwizard.png"), wxBITMAP_TYPE_PNG) ||
        !WriteSmallIcons(folder))
    {
        std::fprintf(stderr, "make_pictures: could not write the pictures\n");
        status = 1;
    }
    wxEntryCleanup();
    return status;
}
