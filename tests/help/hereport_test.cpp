// Generation reports: collected by the innermost scope, logged otherwise.
#include "help/hereport.h"

#include <gtest/gtest.h>
#include <wx/log.h>

namespace
{
// Keeps what reaches the log, one string per message with its level.
class RecordingLog : public wxLog
{
public:
    std::vector<std::pair<wxLogLevel, wxString>> lines;

protected:
    // Overrides the record level of wxLog, where level and text still come apart, so tests can
    // compare each on its own.
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo&) override
    {
        lines.emplace_back(level, msg);
    }
};

// Puts its log in place for its own lifetime and then the previous target back. SetActiveTarget
// hands over the old target without deleting it.
class LogCapture
{
public:
    LogCapture() : m_old(wxLog::SetActiveTarget(&log)) {}
    ~LogCapture() { wxLog::SetActiveTarget(m_old); }
    // Must stay declared before m_old: members are initialised in this order, and the initialiser
    // of m_old already passes this object's address to wxLog.
    RecordingLog log;

private:
    wxLog* m_old;
};
} // namespace

TEST(HeReport, ItemsAreFormattedWithPageAndLineWhenTheyHaveThem)
{
    const struct
    {
        const wxChar* page;
        int line;
        const wxChar* expected;
    } cases[] = {
        {wxT("doc-0001.htd"), 12, wxT("doc-0001.htd:12: it broke")},
        {wxT("doc-0001.htd"), 0, wxT("doc-0001.htd: it broke")},
        {wxT(""), 7, wxT("it broke")},
    };
    for (const auto& c : cases)
    {
        heReportItem item;
        item.page = c.page;
        item.line = c.line;
        item.text = wxT("it broke");
        EXPECT_EQ(heFormatReportItem(item), c.expected);
    }
}

TEST(HeReport, TheInnermostScopeCollectsAndNothingReachesTheLog)
{
    LogCapture capture;
    heReport outer, inner;
    {
        heReportScope a(outer);
        heReportWarning(wxT("a.htd"), 1, wxT("first"));
        {
            heReportScope b(inner);
            EXPECT_TRUE(heIsReportCollected());
            heReportError(wxT("b.htd"), 2, wxT("second"));
        }
        // With the inner scope closed, reports go to the outer one again, so it holds the first
        // and third.
        heReportWarning(wxT(""), 0, wxT("third"));
    }
    EXPECT_FALSE(heIsReportCollected());
    // Flushed first, so that a message wxLog still holds back would show up in the check.
    wxLog::FlushActive();
    EXPECT_TRUE(capture.log.lines.empty());
    ASSERT_EQ(outer.GetItems().size(), 2u);
    EXPECT_EQ(outer.GetItems()[1].text, wxT("third"));
    EXPECT_EQ(outer.GetCount(heReportLevel::Warning), 2u);
    EXPECT_EQ(outer.GetCount(heReportLevel::Error), 0u);
    ASSERT_EQ(inner.GetItems().size(), 1u);
    EXPECT_EQ(inner.GetItems()[0].level, heReportLevel::Error);
    EXPECT_EQ(inner.GetItems()[0].page, wxT("b.htd"));
}

TEST(HeReport, WithoutAScopeWarningsAndErrorsGoToTheLogAtTheirLevel)
{
    LogCapture capture;
    heReportWarning(wxT("a.htd"), 3, wxT("a link leads nowhere"));
    heReportError(wxT("b.htd"), 0, wxT("an include was refused"));
    // Brings out pending messages before they are counted.
    wxLog::FlushActive();
    ASSERT_EQ(capture.log.lines.size(), 2u);
    EXPECT_EQ(capture.log.lines[0].first, wxLOG_Warning);
    EXPECT_EQ(capture.log.lines[0].second, wxT("a.htd:3: a link leads nowhere"));
    EXPECT_EQ(capture.log.lines[1].first, wxLOG_Error);
    EXPECT_EQ(capture.log.lines[1].second, wxT("b.htd: an include was refused"));
}
