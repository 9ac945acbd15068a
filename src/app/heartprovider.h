#ifndef QS_APP_HEARTPROVIDER_H
#define QS_APP_HEARTPROVIDER_H

// Our own pictures for the help viewer's toolbar and frame; anything else is
// left to the next art provider.

#include <wx/artprov.h>

class heArtProvider : public wxArtProvider
{
protected:
    wxBitmap CreateBitmap(const wxArtID& id, const wxArtClient& client, const wxSize& size) override;
};

#endif
