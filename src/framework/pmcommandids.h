#ifndef QS_FRAMEWORK_PMCOMMANDIDS_H
#define QS_FRAMEWORK_PMCOMMANDIDS_H

// The framework's fixed command and window ids. The framework's event tables,
// the document context menu, the application's menus and toolbars and the
// tests all use these names, so one number never drifts from another.

enum
{
    // Windows the framework's tables are bound to.
    pmID_TREE_CTRL = 503,
    pmID_DOCUMENT_NOTEBOOK = 504,
    pmID_BLANK_CLIENT = 505,
    pmID_SEARCH_FIELD = 610,
    pmID_SEARCH_LIST = 615,
    pmID_DOCUMENT_TAB_CTRL = 675,

    // Search commands.
    pmID_ONE_OFF_SEARCH = 616,
    pmID_SEARCH_FIRST = 617,
    pmID_SEARCH_LAST = 618,
    pmID_SEARCH_PREVIOUS = 619,
    pmID_SEARCH_NEXT = 620,
    pmID_SEARCH_OPTIONS = 621,

    // Project commands.
    pmID_PROJECT_PROPERTIES = 623,
    pmID_CLEAN_PROJECT = 624,
    pmID_DOCUMENT_PROPERTIES = 625,

    // Document commands.
    pmID_NEW_DOCUMENT = 700,
    pmID_PREVIOUS_DOCUMENT = 701,
    pmID_NEXT_DOCUMENT = 702,
    pmID_DELETE_DOCUMENT = 703,
    pmID_EDIT_TITLE = 704,
    pmID_PASTE_NEW_DOCUMENT = 705,
    pmID_TOGGLE_DOCKING = 706,
    pmID_ADD_PROJECT = 707,
    pmID_CLOSE_ALL = 708,
    pmID_IMPORT = 750,
    pmID_CLOSE_DOCUMENT = 753,
    pmID_TOGGLE_MULTIPLE_DOCUMENTS = 754,
    pmID_CLOSE_FRAME = 755,

    // Tree commands, in the order of the project tree's table.
    pmID_TREE_PASTE_BEFORE = 800,
    pmID_TREE_PASTE_AFTER = 801,
    pmID_TREE_PASTE_AS_CHILD = 802,
    pmID_TREE_SWAP_PREVIOUS = 803,
    pmID_TREE_SWAP_NEXT = 804,
    pmID_TREE_CUT = 805,
    pmID_TREE_COPY = 806,
    pmID_TREE_DELETE = 807,
    pmID_TREE_RENAME = 808,
    pmID_TREE_FIRST = pmID_TREE_PASTE_BEFORE,
    pmID_TREE_LAST = pmID_TREE_RENAME,
    pmID_TREE_DISABLED = 812,
    pmID_SORT_CHILDREN = 816
};

// The answers of the save-failure question (OnDocumentSaveFailure,
// OnProjectSaveFailure).
enum
{
    pmSAVE_RETRY = 1,
    pmSAVE_CANCEL = 2,
    pmSAVE_CONTINUE = 3
};

#endif
