/*
 * Maps the art ids that wxWidgets' help window asks for to the program's built-in pictures, by a
 * table search and then one test that also looks at the client.
 */
#include "app/heartprovider.h"

#include "pages/heimages.h"

wxBitmap heArtProvider::CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize&)
{
    const struct
    {
        const char* id;
        const char* image;
    } answers[] = {
        {"wxART_HELP_SIDE_PANEL", "helpsidepanel"},
        {"wxART_HELP_SETTINGS", "helpoptions"},
        {"wxART_HELP_BOOK", "helpbook"},
        {"wxART_HELP_FOLDER", "helpbook"},
        {"wxART_HELP_PAGE", "helppage"},
        {"wxART_GO_BACK", "helpback"},
        {"wxART_GO_FORWARD", "helpforward"},
        {"wxART_GO_UP", "helpup"},
        {"wxART_GO_DOWN", "helpdown"},
        {"wxART_GO_TO_PARENT", "helpuplevel"},
    };
    for (const auto& answer : answers)
    {
        if (id == answer.id)
            return heGetBuiltInBitmap(answer.image);
    }
    // These two ids are general ones, so they are answered only for the help browser; elsewhere
    // the usual artwork stays in place.
    if ((id == wxART_FRAME_ICON || id == wxART_HELP) && client == wxART_HELP_BROWSER)
        return heGetBuiltInBitmap(wxT("helpicon"));
    return wxNullBitmap;
}
