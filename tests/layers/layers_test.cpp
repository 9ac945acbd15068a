// What may include what: every #include "folder/..." of src/ against the
// table of layers. A new arrow is a design decision, not a side effect.

#include "support/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace
{
namespace fs = std::filesystem;

// The folders each folder may include besides its own. The framework and
// the workspace are one library and call each other.
const std::map<std::string, std::set<std::string>>& Layers()
{
    static const std::map<std::string, std::set<std::string>> layers = {
        {"app", {"pages", "generate", "help", "framework", "workspace", "gpp", "ui", "utils"}},
        {"pages", {"generate", "help", "framework", "workspace", "gpp", "ui", "utils"}},
        {"generate", {"help", "framework", "workspace", "gpp", "ui", "utils"}},
        {"help", {"framework", "workspace", "gpp", "ui", "utils"}},
        {"framework", {"workspace", "ui", "utils"}},
        {"workspace", {"framework", "ui", "utils"}},
        {"ui", {"utils"}},
        {"utils", {}},
        {"gpp", {}},
    };
    return layers;
}

// Every include under root (a src/ tree) that the table does not allow, as
// "folder/file: #include "target"", sorted. A folder the table does not know
// is reported once, since nothing says what it may include.
std::vector<std::string> LayerViolations(const fs::path& root)
{
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::vector<std::string> found;
    std::set<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(root))
        if (entry.is_directory())
            folders.insert(entry.path().filename().string());
    for (const std::string& folder : folders)
    {
        auto row = Layers().find(folder);
        if (row == Layers().end())
        {
            found.push_back(folder + ": a folder the table of layers does not know");
            continue;
        }
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder))
        {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".c" && ext != ".inc"))
                continue;
            std::ifstream in(entry.path());
            std::string line;
            while (std::getline(in, line))
            {
                std::smatch match;
                if (!std::regex_search(line, match, include))
                    continue;
                const std::string target = match[1];
                const std::string::size_type slash = target.find('/');
                const std::string head = slash == std::string::npos ? std::string() : target.substr(0, slash);
                // A climb out of the folder would hide the arrow it makes.
                const bool climbs = target.find("..") != std::string::npos;
                if (climbs || (folders.count(head) && head != folder && !row->second.count(head)))
                    found.push_back(fs::relative(entry.path(), root).generic_string() +
                                    ": #include \"" + target + "\"");
            }
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

void Write(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}
} // namespace

TEST(Layers, EveryIncludeOfTheSourcesFollowsTheTable)
{
    const std::vector<std::string> violations = LayerViolations(fs::path(QS_SOURCE_DIR) / "src");
    for (const std::string& v : violations)
        ADD_FAILURE() << v;
}

TEST(Layers, TheCheckNamesTheFileAndTheIncludeOfEachForbiddenArrow)
{
    qsTempDir dir;
    const fs::path root = fs::path(std::string(dir.Path().utf8_str())) / "src";
    const struct
    {
        const char* file;
        const char* include;
        bool allowed;
    } rows[] = {
        {"app/a.cpp", "pages/p.h", true},
        {"pages/p.cpp", "app/a.h", false},
        {"pages/q.cpp", "help/h.h", true},
        {"help/h.cpp", "pages/p.h", false},
        {"help/j.cpp", "generate/g.h", false},
        {"generate/g.cpp", "help/h.h", true},
        {"pages/t.cpp", "generate/g.h", true},
        {"help/i.cpp", "workspace/w.h", true},
        {"framework/f.cpp", "workspace/w.h", true},
        {"workspace/w.cpp", "framework/f.h", true},
        {"workspace/x.cpp", "help/h.h", false},
        {"framework/g.h", "gpp/gpp.h", false},
        {"ui/u.cpp", "utils/s.h", true},
        {"ui/v.cpp", "framework/f.h", false},
        {"utils/s.cpp", "ui/u.h", false},
        {"utils/t.cpp", "utils/s.h", true},
        {"gpp/gpp.cpp", "utils/s.h", false},
        {"utils/sub/deep.inc", "app/a.h", false},
        {"pages/r.cpp", "../app/a.h", false},
        {"pages/s.cpp", "wx/string.h", true},
    };
    std::vector<std::string> expected;
    for (const auto& row : rows)
    {
        Write(root / row.file, std::string("// a unit\n  #  include \"") + row.include + "\"\n");
        if (!row.allowed)
            expected.push_back(std::string(row.file) + ": #include \"" + row.include + "\"");
    }
    // Only code counts; a picture or a note may say anything.
    Write(root / "utils/notes.txt", "#include \"app/a.h\"\n");
    Write(root / "stray/x.cpp", "\n");
    expected.push_back("stray: a folder the table of layers does not know");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(LayerViolations(root), expected);
}
