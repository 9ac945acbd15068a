#ifndef QS_APP_HEPREVIEWVIEW_H
#define QS_APP_HEPREVIEWVIEW_H

// A page's view while the page editor is not part of the program: the
// page's title above its preview (its output file, brought up to date when
// shown).

#include "framework/pmdocview.h"

class heHtmlWindow;

class hePreviewView : public pmView
{
    wxDECLARE_DYNAMIC_CLASS(hePreviewView);

public:
    hePreviewView();

    bool CreateWindows(pmContainerWindow* container) override;
    bool DestroyWindows(pmContainerWindow* container) override;
    bool Activate() override;
    bool Deactivate(bool hide) override;
    bool SetFocus() override;

    heHtmlWindow* GetHtmlWindow() const { return m_html; }

private:
    heHtmlWindow* m_html;
};

#endif
