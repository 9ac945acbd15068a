/*
 * Gives a test run its own temporary root and environment, and puts scripted objects in place of
 * the prompter and launcher. The preparation step has to run first, because the temporary folders
 * are made below the root it creates and the cleanup step removes that root whole. The prompter
 * and launcher install themselves on construction, keep the one they replaced and put it back on
 * destruction, so nested ones must end in reverse order. Questions are recorded before an answer
 * is taken from the front of a queue, so the record also holds those the script did not foresee.
 */
#include "support/testenv.h"

#include "utils/promptwords.h"

#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/debug.h>
#include <wx/ffile.h>
#include <wx/filedlg.h>
#include <wx/filename.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
// Empty until qsPrepareTestEnvironment has made the folder; shared by the temporary folders and
// the final cleanup.
std::string s_root;
int s_counter = 0;

void RemoveTree(const std::string& path)
{
    // The root is still empty when preparation never ran, and then there is nothing to remove.
    if (path.empty())
        return;
    wxFileName::Rmdir(wxString::FromUTF8(path), wxPATH_RMDIR_RECURSIVE);
}
} // namespace

void qsPrepareTestEnvironment()
{
    const char* tmp = std::getenv("TMPDIR");
    std::string tmpl = std::string(tmp && *tmp ? tmp : "/tmp") + "/qstest-XXXXXX";
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable buffer with
    // its own terminating zero.
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data()))
    {
        std::perror("mkdtemp");
        std::exit(2);
    }
    s_root = buf.data();
    std::string home = s_root + "/home";
    std::string config = home + "/.config";
    // mkdir makes one level only, so home must exist before the folder inside it.
    mkdir(home.c_str(), 0700);
    mkdir(config.c_str(), 0700);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    // Recovery copies go to the data folder: never the real user's.
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    setenv("TZ", "UTC", 1);
    // The final 0 keeps a value that is already set, so the caller's environment can choose
    // another data folder; the calls with 1 replace what was there.
    setenv("QS_TEST_DATA", QS_SOURCE_DIR "/tests/data", 0);
    setenv("QS_BUILD_DIR", QS_BINARY_DIR, 0);
    // Makes the C library take up the new TZ value for later local time conversions.
    tzset();
}

namespace
{
void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                  const wxString& msg)
{
    // Records the failure at the place of the assertion without throwing or returning from the
    // test, which runs on after it.
    ADD_FAILURE_AT(file.utf8_str(), line)
        << "toolkit assertion failed in " << func.utf8_str() << ": " << cond.utf8_str()
        << " " << msg.utf8_str();
}
} // namespace

void qsInstallAssertHandler()
{
    wxSetAssertHandler(FailOnAssert);
}

void qsCleanupTestEnvironment()
{
    RemoveTree(s_root);
}

qsTempDir::qsTempDir()
{
    // The counter rises before use, so the first folder in process 812 is "t1-812". The process id
    // keeps names apart when a forked child carries on with the same root and counter.
    std::string path = s_root + "/t" + std::to_string(++s_counter) + "-" +
                       std::to_string(getpid());
    mkdir(path.c_str(), 0700);
    m_path = wxString::FromUTF8(path);
}

qsTempDir::~qsTempDir()
{
    RemoveTree(std::string(m_path.utf8_str()));
}

wxString qsTempDir::File(const wxString& relative) const
{
    return m_path + wxT("/") + relative;
}

wxString qsTestData(const wxString& relative)
{
    const char* data = std::getenv("QS_TEST_DATA");
    wxString base = data ? wxString::FromUTF8(data) : wxString(wxT(QS_SOURCE_DIR "/tests/data"));
    return base + wxT("/") + relative;
}

bool qsWriteBytes(const wxString& path, const std::string& bytes)
{
    FILE* f = std::fopen(path.utf8_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // fclose comes first in the expression so that the file is closed even after a short write. It
    // also flushes the buffer, so a write error may show only here.
    return std::fclose(f) == 0 && ok;
}

bool qsReadBytes(const wxString& path, std::string& bytes)
{
    bytes.clear();
    FILE* f = std::fopen(path.utf8_str(), "rb");
    if (!f)
        return false;
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        bytes.append(buf, n);
    // fread returns 0 both at the end and on an error; only ferror tells them apart. After an
    // error, bytes keeps what was read until then.
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

std::string qsReadBytes(const wxString& path)
{
    std::string bytes;
    qsReadBytes(path, bytes);
    // The result is dropped, so a file that cannot be opened looks the same as an empty one.
    return bytes;
}

std::map<wxString, std::string> qsFilesUnder(const wxString& folder, int flags)
{
    std::map<wxString, std::string> files;
    wxArrayString names;
    wxDir::GetAllFiles(folder, &names, wxEmptyString, flags < 0 ? wxDIR_FILES | wxDIR_DIRS | wxDIR_HIDDEN : flags);
    for (const wxString& name : names)
        files[name] = qsReadBytes(name);
    return files;
}

namespace
{
std::string DrainFd(int fd)
{
    std::string s;
    char buf[4096];
    ssize_t n;
    while ((n = read(fd, buf, sizeof buf)) > 0)
        s.append(buf, static_cast<size_t>(n));
    return s;
}
} // namespace

int qsRunProgram(const std::vector<std::string>& argv, std::string* out, std::string* err)
{
    if (argv.empty())
        return -1;
    // Output goes to temporary files so large outputs cannot dead-lock pipes.
    char outName[] = "/tmp/qsrun-out-XXXXXX";
    char errName[] = "/tmp/qsrun-err-XXXXXX";
    int outFd = mkstemp(outName);
    int errFd = mkstemp(errName);
    pid_t pid = fork();
    if (pid == 0)
    {
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        std::vector<char*> args;
        // The pointers refer to the strings in argv, which the child's copy of memory keeps alive
        // until execvp replaces it.
        for (const std::string& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers
        // inherited from the parent, which would otherwise run and be flushed twice.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // The child's descriptors share their file offset with these, so it stands after the output
    // just written; without rewinding, nothing would be read.
    lseek(outFd, 0, SEEK_SET);
    lseek(errFd, 0, SEEK_SET);
    if (out)
        *out = DrainFd(outFd);
    if (err)
        *err = DrainFd(errFd);
    close(outFd);
    close(errFd);
    unlink(outName);
    unlink(errName);
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    // A program ended by a signal gives 128 plus its number, so SIGKILL (9) becomes 137.
    return 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

qsScriptedPrompter::qsScriptedPrompter()
    : m_previous(qsSetPrompter(this))
{
}

qsScriptedPrompter::~qsScriptedPrompter()
{
    qsSetPrompter(m_previous);
}

qsScriptedPrompter& qsScriptedPrompter::Answer(int answer)
{
    m_answers.push_back(answer);
    return *this;
}

qsScriptedPrompter& qsScriptedPrompter::AnswerFile(const wxString& path)
{
    m_fileAnswers.push_back(path);
    return *this;
}

wxString qsScriptedPrompter::AskFileName(const wxString& title, const wxString& defaultPath,
                                         const wxString&, bool save, wxWindow*)
{
    // Recorded as a question: the title as caption, the proposed path as text.
    m_asked.push_back({defaultPath, title, save ? long(wxFD_SAVE) : long(wxFD_OPEN)});
    if (m_fileAnswers.empty())
        return wxString();
    wxString path = m_fileAnswers.front();
    m_fileAnswers.pop_front();
    return path;
}

qsScriptedPrompter& qsScriptedPrompter::AnswerText(const wxString& text)
{
    m_textAnswers.push_back(text);
    return *this;
}

wxString qsScriptedPrompter::AskText(const wxString& message, const wxString& caption,
                                     const wxString& defaultValue, wxWindow*)
{
    m_asked.push_back({message, caption, 0});
    if (m_textAnswers.empty())
        return defaultValue;
    wxString text = m_textAnswers.front();
    m_textAnswers.pop_front();
    return text;
}

qsScriptedPrompter& qsScriptedPrompter::AnswerColour(const wxColour& colour)
{
    m_colourAnswers.push_back(colour);
    return *this;
}

wxColour qsScriptedPrompter::AskColour(const wxString& title, const wxColour& start, wxWindow*)
{
    m_asked.push_back({start.GetAsString(wxC2S_HTML_SYNTAX), title, 0});
    if (m_colourAnswers.empty())
        return wxColour();
    const wxColour colour = m_colourAnswers.front();
    m_colourAnswers.pop_front();
    return colour;
}

wxArrayString qsScriptedPrompter::AskFileNames(const wxString& title, const wxString& folder,
                                               const wxString&, wxWindow*)
{
    m_asked.push_back({folder, title, long(wxFD_OPEN | wxFD_MULTIPLE)});
    wxArrayString paths;
    if (m_fileAnswers.empty())
        return paths;
    // An empty queued answer means cancelled: it is used up but yields no paths. The zero escape
    // character turns off wxSplit's escaping, so backslashes in a path stay as they are.
    if (!m_fileAnswers.front().empty())
        paths = wxSplit(m_fileAnswers.front(), wxT('\n'), wxT('\0'));
    m_fileAnswers.pop_front();
    return paths;
}

int qsScriptedPrompter::Ask(const wxString& message, const wxString& caption, long style,
                            wxWindow*)
{
    m_asked.push_back({message, caption, style});
    if (const qsButtonWords* words = qsButtonWords::Current())
    {
        // Goes into the record just pushed, keeping the words in force at the moment of asking.
        m_asked.back().yes = words->GetYes();
        m_asked.back().no = words->GetNo();
    }
    if (m_answers.empty())
    {
        if (!m_hasDefault)
            ADD_FAILURE() << "unexpected question: " << message.utf8_str();
        // The failure does not stop the test, so the code under test still needs an answer to
        // continue with.
        return m_hasDefault ? m_default : qsDefaultAnswer(style);
    }
    int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

qsRecordingLauncher::qsRecordingLauncher()
    : m_previous(qsSetLauncher(this))
{
}

qsRecordingLauncher::~qsRecordingLauncher()
{
    qsSetLauncher(m_previous);
}

bool qsRecordingLauncher::OpenURL(const wxString& url)
{
    urls.push_back(url);
    return result;
}

bool qsRecordingLauncher::Run(const wxArrayString& argv, const std::function<void()>&)
{
    runs.push_back(argv);
    // The callback is not called, even when result is false.
    return result;
}

qsFileSizeLimit::qsFileSizeLimit(long bytes)
{
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    m_previous = limit.rlim_cur;
    // Ignored before the limit drops, since the signal's default action would end the process
    // instead of letting the write fail.
    m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit changes; the hard one stays, which lets an unprivileged process raise
    // the soft limit again later.
    limit.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &limit);
}

qsFileSizeLimit::~qsFileSizeLimit()
{
    struct rlimit limit;
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(m_previous);
    setrlimit(RLIMIT_FSIZE, &limit);
    // The old handler returns only after the limit is back up, the reverse of the constructor's
    // order.
    std::signal(SIGXFSZ, m_previousHandler);
}

bool qsMakeImmutable(const wxString& path, bool immutable)
{
    std::string quiet;
    // A chattr that cannot be started gives 127, so that too counts as false.
    return qsRunProgram({"chattr", immutable ? "+i" : "-i", std::string(path.utf8_str())}, &quiet,
                        &quiet) == 0;
}
