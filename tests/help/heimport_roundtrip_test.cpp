// A book through an import and the MS HTML Help project made from it, then
// that project imported and made again: the second time gives the very
// same files. Books as Sphinx and Doxygen write them, and one whose pages
// begin with an XML declaration.

#include "bookfixtures.h"
#include "referencebook.h"

#include <cstring>
#include <functional>

namespace
{
// An XHTML book in UTF-8: every page begins with its XML declaration.
bool WriteXmlBook(const wxString& folder)
{
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.1//EN\" "
                             "\"http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd\">\n"
                             "<html xmlns=\"http://www.w3.org/1999/xhtml\" xml:lang=\"de\">\n<head>\n"
                             "<meta http-equiv=\"Content-Type\" content=\"application/xhtml+xml; charset=UTF-8\" />\n";
    auto page = [&head](const std::string& title, const std::string& body) {
        return head + "<title>" + title + "</title>\n</head>\n<body>\n" + body + "\n</body>\n</html>\n";
    };
    // The && chain stops at the first file that can't be written. Some literals are split because
    // a hex escape takes in every hex digit that follows: without the break in "\xbc" "cher" the c
    // would become part of the escape. One page has a double extension and the other lies in a
    // subfolder, so the links between them have to survive both renaming and "../".
    return WriteFileAt(folder + wxT("/xml.hhp"),
                       "[OPTIONS]\nContents file=xml.hhc\nIndex file=xml.hhk\nDefault topic=start.xhtml.html\n"
                       "Language=0x407 German (Germany)\nTitle=XML-B\xc3\xbc" "cher\n\n[FILES]\nstart.xhtml.html\n"
                       "kapitel/eins.html\n") &&
           WriteFileAt(folder + wxT("/xml.hhc"),
                       "<HTML><BODY><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Start\">"
                       "<param name=\"Local\" value=\"start.xhtml.html\"></OBJECT><UL>"
                       "<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"\xe2\x80\x9e" "Eins\xe2\x80\x9c\">"
                       "<param name=\"Local\" value=\"kapitel/eins.html#a\"></OBJECT></UL></UL></BODY></HTML>\n") &&
           WriteFileAt(folder + wxT("/xml.hhk"),
                       "<HTML><BODY><UL><LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"Gr\xc3\xb6\xc3\x9f" "e\">"
                       "<param name=\"Local\" value=\"kapitel/eins.html#a\"></OBJECT></UL></BODY></HTML>\n") &&
           WriteFileAt(folder + wxT("/start.xhtml.html"),
                       page("Start", "<p>Zu <a href=\"kapitel/eins.html#a\">\xe2\x80\x9e" "Eins\xe2\x80\x9c</a>, "
                                     "\xe4\xb8\xad\xe6\x96\x87.</p>")) &&
           WriteFileAt(folder + wxT("/kapitel/eins.html"),
                       page("Eins", "<h1 id=\"a\">Gr\xc3\xb6\xc3\x9f" "e</h1>\n<p><a href=\"../start.xhtml.html\">"
                                    "zur\xc3\xbc" "ck</a></p>"));
}
} // namespace

class BookRoundTrip : public ImportedBookFixture
{
protected:
    // Imports the project file into a new project named name and makes its
    // MS HTML Help project; the project's folder.
    wxString ImportAndMake(const wxString& hhp, const wxString& name)
    {
        // Stored in the fixture's member because Generate takes no project. The second call
        // replaces it, so the test holds on to the first project by its folder path alone.
        project = NewProject(name + wxT("/help.qsx"));
        if (!project)
            return wxString();
        qsLogCapture log;
        // Generate runs only after a successful import. If either fails, the empty string returned
        // makes the caller's ASSERT_FALSE end the test.
        const bool made = project->ImportFromHHP(hhp) && Generate(3);
        EXPECT_TRUE(made) << log.Text() << generateLog;
        // Logged errors fail the test even when the project was made, but the folder is still
        // returned so that the comparison can go on.
        EXPECT_EQ(log.errors.size(), 0u) << log.Text();
        return made ? project->GetProjectFolder() : wxString();
    }
};

// Each book goes from its source to a first project and from that project's help.hhp to a second
// one. The two made projects are compared with each other and not with the source, whose files the
// first import may rename, as with kapitel/eins.html, which becomes kapitel/eins.htm.
TEST_F(BookRoundTrip, MadeAgainFromWhatItMadeABookGivesTheSameFiles)
{
    struct Case
    {
        const char* name;
        // A std::function, since the writers are plain functions as well as a lambda that carries
        // its shape along.
        std::function<bool(const wxString&)> write;
        const char* hhp;
        const char* firstPage; // an output and what it begins with
        const char* begins;
    };
    // Filled in before the cases because the lambda refers to this object and reads it when
    // called. Five pages are enough for struct_0003.htm to exist.
    referencebook::Shape doxygen;
    doxygen.pages = 5;
    doxygen.anchoredEntries = 12;
    doxygen.plainEntries = 2;
    doxygen.keywords = 9;
    doxygen.pageBytes = 2048;
    const Case cases[] = {
        {"Sphinx", generatedbook::Write, "manual.hhp", "guide/code.htm", "<!DOCTYPE HTML PUBLIC"},
        {"Doxygen", [&doxygen](const wxString& folder) { return referencebook::Make(folder.utf8_string(), doxygen); },
         "index.hhp", "struct_0003.htm", "<!DOCTYPE html PUBLIC"},
        {"XML declarations", WriteXmlBook, "xml.hhp", "kapitel/eins.htm", "<?xml version=\"1.0\""},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The space and the non-ASCII letter put the import's handling of paths to the test too.
        const wxString source = dir.File(wxString::Format(wxT("book %d \xfc"), n));
        ASSERT_TRUE(c.write(source));
        const wxString first = ImportAndMake(source + wxT("/") + c.hhp, wxString::Format(wxT("first%d"), n));
        ASSERT_FALSE(first.empty());
        // The counter moves on only here, after all three names of the pass are formed: book 0,
        // first0 and second0, then book 1, first1 and second1.
        const wxString second = ImportAndMake(first + wxT("/help.hhp"), wxString::Format(wxT("second%d"), n++));
        ASSERT_FALSE(second.empty());

        const std::string hhp = qsReadBytes(first + wxT("/help.hhp"));
        std::vector<std::string> compared = {"help.hhp", "help.hhc", "help.hhk"};
        // The length check comes first because size() - 4 would wrap around for a shorter name.
        // For "kapitel/eins.htm", 16 characters long, the comparison starts at 12 and finds
        // ".htm".
        for (const std::string& listed : ListedFiles(hhp))
            if (listed.size() > 4 && listed.compare(listed.size() - 4, 4, ".htm") == 0)
                compared.push_back(listed);
        // Three names are there from the start, so this asks for at least two pages and keeps an
        // empty file list from passing unnoticed.
        ASSERT_GT(compared.size(), 4u) << hhp;
        for (const std::string& name : compared)
        {
            const wxString file = wxT("/") + wxString::FromUTF8(name);
            EXPECT_EQ(qsReadBytes(second + file), qsReadBytes(first + file)) << name;
        }
        // Looking at the first project is enough, as the loop has compared the listed pages of the
        // second with it. The beginning shows that the doctype or XML declaration still stands at
        // the very start of the page.
        const std::string page = qsReadBytes(first + wxT("/") + wxString::FromUTF8(c.firstPage));
        EXPECT_EQ(page.compare(0, std::strlen(c.begins), c.begins), 0) << page;
    }
}
