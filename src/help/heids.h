#ifndef QS_HELP_HEIDS_H
#define QS_HELP_HEIDS_H

// The help output format codes that GenerateHelpFile takes and the project
// keeps as its current format while pages are made.

enum heHelpFormat
{
    heFORMAT_SINGLE_HTML = 1, // one HTML file of every page
    heFORMAT_WXHTML = 2,      // wxHTML help book
    heFORMAT_MSHTML = 3,      // MS HTML Help project files
    heFORMAT_PEGHELP = 4      // PegHelp file
};

#endif
