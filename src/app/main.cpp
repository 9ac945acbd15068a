#include "app/htmleditor.h"

#include <malloc.h>

// Only the program has this application object as the running one; test
// mains define wxGetApp for their own.
HtmlEditorApp& wxGetApp()
{
    return *static_cast<HtmlEditorApp*>(wxApp::GetInstance());
}

int main(int argc, char** argv)
{
    // A fixed padding when the heap grows: the allocator then keeps large
    // blocks (a big project file, a book's buffers) out of the heap, where
    // the threads of a generation would leave them resident after freeing.
    mallopt(M_TOP_PAD, 2 << 20);
    return heRunApplication(argc, argv);
}
