#ifndef QS_TESTS_TESTENV_H
#define QS_TESTS_TESTENV_H

// Shared helpers for the tests: temporary folders, fixtures, and the scripted
// stand-ins for the prompt and launcher seams.

#include "utils/launcher.h"
#include "utils/prompt.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

// Sets HOME, XDG_CONFIG_HOME, LANG and TZ for the whole test run. Called by the
// test mains before the toolkit starts.
void qsPrepareTestEnvironment();
void qsCleanupTestEnvironment();

// Turns the toolkit's assertion failures into test failures; a GUI assertion
// would otherwise open a dialog and hang the run. Installed by the test mains.
void qsInstallAssertHandler();

// A fresh folder under the run's temporary root, removed with its contents
// when the object goes away.
class qsTempDir
{
public:
    qsTempDir();
    ~qsTempDir();
    qsTempDir(const qsTempDir&) = delete;
    qsTempDir& operator=(const qsTempDir&) = delete;

    const wxString& Path() const { return m_path; }
    // Path of a file or folder inside (relative name with '/' separators).
    wxString File(const wxString& relative) const;

private:
    wxString m_path;
};

// Path of a fixture in tests/data.
wxString qsTestData(const wxString& relative);

// Whole-file byte helpers; Read returns false when the file cannot be read.
bool qsWriteBytes(const wxString& path, const std::string& bytes);
bool qsReadBytes(const wxString& path, std::string& bytes);
std::string qsReadBytes(const wxString& path);

// Every file below folder with its bytes (wxDir::GetAllFiles flags; the
// default takes sub-folders and hidden files), to tell that nothing changed.
std::map<wxString, std::string> qsFilesUnder(const wxString& folder, int flags = -1);

// Runs a command (argument vector, no shell) and returns its exit code; its
// standard output and error are collected when the pointers are given.
int qsRunProgram(const std::vector<std::string>& argv, std::string* out = nullptr,
                 std::string* err = nullptr);

// Lowers this process's file size limit while it lives: a write that would
// make a regular file larger fails with EFBIG (SIGXFSZ is ignored meanwhile),
// as it fails on a full disk. Pipes and terminals are not affected.
class qsFileSizeLimit
{
public:
    explicit qsFileSizeLimit(long bytes);
    ~qsFileSizeLimit();
    qsFileSizeLimit(const qsFileSizeLimit&) = delete;
    qsFileSizeLimit& operator=(const qsFileSizeLimit&) = delete;

private:
    unsigned long long m_previous;
    void (*m_previousHandler)(int);
};

// Makes a file or folder immutable (chattr +i), which stops even root from
// changing it; false where the file system cannot. The guard form takes the
// flag off again.
bool qsMakeImmutable(const wxString& path, bool immutable = true);
class qsImmutable
{
public:
    explicit qsImmutable(const wxString& path) : m_path(path), m_ok(qsMakeImmutable(path)) {}
    ~qsImmutable()
    {
        if (m_ok)
            qsMakeImmutable(m_path, false);
    }
    qsImmutable(const qsImmutable&) = delete;
    qsImmutable& operator=(const qsImmutable&) = delete;
    bool IsOk() const { return m_ok; }

private:
    wxString m_path;
    bool m_ok;
};

// Answers questions from a script. Each question asked is recorded; when the
// script runs out the test fails and the safe default is given.
class qsScriptedPrompter : public qsPrompter
{
public:
    qsScriptedPrompter();               // installs itself
    ~qsScriptedPrompter() override;     // restores the previous prompter

    // Queue an answer (wxYES, wxNO, wxCANCEL, wxOK).
    qsScriptedPrompter& Answer(int answer);
    // When set, questions beyond the script get this answer without failing.
    void SetDefaultAnswer(int answer) { m_default = answer; m_hasDefault = true; }

    int Ask(const wxString& message, const wxString& caption, long style,
            wxWindow* parent) override;

    // Queue the path a file question gets (empty: cancelled). File questions
    // beyond the script are answered empty and recorded like the others.
    qsScriptedPrompter& AnswerFile(const wxString& path);
    wxString AskFileName(const wxString& title, const wxString& defaultPath,
                         const wxString& wildcard, bool save, wxWindow* parent) override;
    // Several files: the next queued file answer, its paths separated by
    // line feeds.
    wxArrayString AskFileNames(const wxString& title, const wxString& folder,
                               const wxString& wildcard, wxWindow* parent) override;

    // Queue the text a text question gets; beyond the script a text
    // question keeps its proposed value. Recorded like the others.
    qsScriptedPrompter& AnswerText(const wxString& text);
    wxString AskText(const wxString& message, const wxString& caption,
                     const wxString& defaultValue, wxWindow* parent) override;

    // Queue the colour a colour question gets (an invalid colour: cancelled);
    // beyond the script a colour question is cancelled. Recorded with the
    // starting colour as "#RRGGBB" in the message.
    qsScriptedPrompter& AnswerColour(const wxColour& colour);
    wxColour AskColour(const wxString& title, const wxColour& start, wxWindow* parent) override;

    struct Question
    {
        wxString message;
        wxString caption;
        long style;
        // The words the Yes and No buttons carried (qsButtonWords), empty
        // where the toolkit's own stood.
        wxString yes = wxString();
        wxString no = wxString();
    };
    const std::vector<Question>& Asked() const { return m_asked; }
    size_t Pending() const { return m_answers.size(); }

private:
    std::deque<int> m_answers;
    std::deque<wxString> m_fileAnswers;
    std::deque<wxString> m_textAnswers;
    std::deque<wxColour> m_colourAnswers;
    std::vector<Question> m_asked;
    qsPrompter* m_previous;
    int m_default = 0;
    bool m_hasDefault = false;
};

// Records every launch instead of starting anything.
class qsRecordingLauncher : public qsLauncher
{
public:
    qsRecordingLauncher();              // installs itself
    ~qsRecordingLauncher() override;    // restores the previous launcher

    bool OpenURL(const wxString& url) override;
    bool Run(const wxArrayString& argv, const std::function<void()>& failed = nullptr) override;

    std::vector<wxString> urls;
    std::vector<wxArrayString> runs;
    bool result = true;

private:
    qsLauncher* m_previous;
};

#endif
