#include "app/htmleditor.h"

// Only the program has this application object as the running one; test
// mains define wxGetApp for their own.
HtmlEditorApp& wxGetApp()
{
    return *static_cast<HtmlEditorApp*>(wxApp::GetInstance());
}

int main(int argc, char** argv)
{
    return heRunApplication(argc, argv);
}
