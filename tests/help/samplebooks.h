#ifndef QS_TESTS_HELP_SAMPLEBOOKS_H
#define QS_TESTS_HELP_SAMPLEBOOKS_H

// The MS HTML Help book of the toolkit's help sample (Debian wx3.2-examples),
// copied for the import tests.

#include "importfixture.h"

#include <sstream>
#include <string>

// The help sample's "doc" book: its project, contents, index and map
// header from the sample's folder, its pages and pictures from doc.zip
// beside them; false when the package is not installed.
inline bool CopyDocBook(const wxString& folder)
{
    std::string listing;
    if (qsRunProgram({"dpkg", "-L", "wx3.2-examples"}, &listing) != 0)
        return false;
    std::istringstream lines(listing);
    std::string line;
    std::string zip;
    int copied = 0;
    while (std::getline(lines, line))
    {
        const std::string marker = "/samples/help/";
        size_t at = line.find(marker);
        if (at == std::string::npos || line.find('/', at + marker.size()) != std::string::npos)
            continue;
        const std::string name = line.substr(at + marker.size());
        if (name == "doc.zip")
            zip = line;
        else if (name == "doc.hhp" || name == "doc.hhc" || name == "doc.hhk" || name == "doc.h")
        {
            std::string bytes;
            if (!qsReadBytes(wxString::FromUTF8(line), bytes) ||
                !WriteFileAt(folder + wxT("/") + wxString::FromUTF8(name), bytes))
                return false;
            ++copied;
        }
    }
    return copied == 4 && !zip.empty() &&
           qsRunProgram({"unzip", "-q", "-o", zip, "*.htm", "*.gif", "-d", folder.utf8_string()}) == 0;
}

#endif
