#ifndef QS_APP_HECOMMANDIDS_H
#define QS_APP_HECOMMANDIDS_H

// The application's fixed command and window ids. The frame's event table,
// the menu bar, the toolbars and the tests all use these names; the
// framework's own ids are in framework/pmcommandids.h and the page editor's
// in pages/hepageids.h.

#include "framework/pmcommandids.h"
#include "pages/hepageids.h"

enum
{
    // New documents: 1001-1006 make a document of one class each.
    heID_NEW_TEXT_NOTE = 1001,
    heID_NEW_IMAGE_NOTE = 1002,
    heID_NEW_URL_NOTE = 1003,
    heID_NEW_FOLDER = 1004,
    heID_NEW_HTML_PAGE = 1005,
    heID_NEW_HTML_FOLDER = 1006,
    heID_NEW_FIRST = heID_NEW_TEXT_NOTE,
    heID_NEW_LAST = heID_NEW_HTML_FOLDER,
    heID_NEW_DOCUMENT = 1007,
    heID_NEW_MENU = 1008,
    heID_PROPERTIES = 1009,

    // File > Import and Export.
    heID_IMPORT_IMAGES = 1015,
    heID_IMPORT_MACROS = 1016,
    heID_IMPORT_MENU = 1017,
    heID_EXPORT_MENU = 1018,
    heID_EXPORT_TEMPLATE = 1019,
    heID_EXPORT_PAGE_TEMPLATE = 1020,
    heID_EXPORT_HTML_SITE = 1021, // Project Listing as HTML
    heID_IMPORT_HTML_FILES = 1022,
    heID_IMPORT_HHP = 1023,       // MS HTML Help Project: the wizard's import

    heID_TOGGLE_FOLDER = 1030,
    heID_SEARCH_SETTINGS = 1050,

    // View.
    heID_SETTINGS = 1080,
    heID_SHOW_MAIN_TOOLBAR = 1081,
    heID_SHOW_FORMATTING_TOOLBAR = 1082,
    heID_SHOW_ATTRIBUTE_DESCRIPTION = 1083,
    heID_TOGGLE_ATTRIBUTE_EDITOR = 1084,
    heID_SHOW_STATUS_BAR = 1085,
    heID_SHOW_EDITOR_TAB = 1086,
    heID_SHOW_PREVIEW_TAB = 1087,
    heID_SHOW_RAW_HTML_TAB = 1088,

    // Tools: generating and showing the outputs.
    heID_GENERATE_WXHTML = 1090,
    heID_GENERATE_MSHTML = 1091,
    heID_REBUILD_HTML = 1092,
    heID_SHOW_MSHTML = 1093,
    heID_SHOW_WXHTML = 1094,
    heID_GENERATE_HTML = 1095,
    heID_GENERATE_HTP = 1096,
    heID_SHOW_HTML = 1097,

    heID_VISIT_WEB_SITE = 1101,

    // Edit and Find.
    heID_AUTOCOMPLETE = 1250,
    heID_FIND = 1251,
    heID_FIND_REPLACE = 1252,
    heID_WORD_WRAP = 1253,

    // Windows of the main frame.
    heID_TOOL_NOTEBOOK = 614,
    heID_TAG_TREE = 1408,

    // The Insert menu and the formatting toolbar: each catalog element one id,
    // groups in catalog order from 1700 (see heinsertids.h); 1981 on belong
    // to the fixed pickers.
    heID_INSERT_FIRST = 1700,
    heID_INSERT_LAST = 1980,
    heID_INSERT_URL = 1981,
    heID_INSERT_COLOUR = 1982,
    heID_INSERT_IMAGE = 1983,

    // The project settings page.
    heID_PROJECT_TITLE = 2400,
    heID_PROJECT_AUTHOR = 2401,
    heID_PROJECT_DESCRIPTION = 2402,
    heID_PROJECT_FILENAME = 2407,
    heID_PROJECT_ENCODINGS = 2408,
    heID_PROJECT_SAVE_AS_XML = 2409,
    heID_PROJECT_TOPIC_ID_START = 2410,
    heID_PROJECT_BASE_NAME = 2411,
    heID_ENCODINGS_DIALOG = 3400
};

#endif
