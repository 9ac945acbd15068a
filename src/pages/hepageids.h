#ifndef QS_PAGES_HEPAGEIDS_H
#define QS_PAGES_HEPAGEIDS_H

// The page editor's fixed window and command ids, shared by its own tables,
// the application frame's table and the tests.

enum
{
    // The page view's notebook of editor, preview and raw output.
    heID_CONTENT_NOTEBOOK = 1407,

    // The page properties dialog.
    heID_PAGE_TITLE = 870,
    heID_PAGE_FILENAME = 871,
    heID_PAGE_FOLDER = 872,
    heID_PAGE_LINK_ICON = 873,
    heID_PAGE_VISIBLE_IN_CONTENTS = 875,
    heID_PAGE_DEFAULT_PAGE = 876,
    heID_PAGE_TOPIC_NAME = 877,
    heID_PAGE_HEADER_FOOTER = 878,
    heID_PAGE_BREAK = 879,

    // The insertion panel.
    heID_TAG_COMBO = 2000,
    heID_INSERT_TAG = 2001,
    heID_ATTRIBUTE_GRID = 2002,
    heID_ATTRIBUTE_DESCRIPTION = 2003,
    heID_EDIT_DETAILS = 2004,

    // The URL selector.
    heID_URL_TREE = 3000,
    heID_URL_ANCHOR = 3001,
    heID_URL_FIELD = 3002,

    // The autocomplete popup's candidates; the frame routes no more than these.
    heID_AUTOCOMPLETE_FIRST = 4000,
    heID_AUTOCOMPLETE_LAST = 4100
};

#endif
