#!/usr/bin/env python3
"""Writes the golden output files of the small help project that
tests/help/outputfixture.h makes, straight from the file layouts (not from
our writer). Run from this folder after changing the fixture."""

# The fixture's pages in depth-first order: name, output file, topic name,
# icon linked, visible in contents, depth in the contents.
PAGES = {
    "welcome": ("Welcome", "doc-0003.htm", "Main Topic-1: Intro (ver 2.0)", True, True),
    "chapter": ("Chapter", "doc-0004.htm", "A b", False, True),
    "child": ("Child & one", "doc-0005.htm", "A b", True, True),
    "hidden": ("Hidden", "doc-0006.htm", "", True, False),
    "grand": ("Grand", "doc-0007.htm", "Grand", True, True),
}
ORDER = ["welcome", "chapter", "child", "hidden", "grand"]
TREE = {"welcome": [], "chapter": ["child", "hidden"], "child": [], "hidden": ["grand"], "grand": []}
TOP = ["welcome", "chapter"]
BASE = "guide"
TITLE = "Guide"
ID_START = 500
CHARSET_CODE = 0          # the default CHM character set: utf-8
LANGUAGE = (0x809, "English (United Kingdom)")  # the default CHM language
CODE_PAGE = "windows-1252"  # the MS tools read that language's files in it


def clean(topic):
    for ch, to in ((" ", "_"), ('"', ""), ("-", "_"), ("'", "")):
        topic = topic.replace(ch, to)
    for ch in "?!+<>/\\:;.,":
        topic = topic.replace(ch, "")
    return topic


mapping = []  # (cleaned topic, file, id)
next_id = ID_START
for key in ORDER:
    name, out, topic, _, _ = PAGES[key]
    if topic:
        mapping.append((clean(topic), out, next_id))
        next_id += 1

alias = "".join("%s=%s\n" % (t, f) for t, f, _ in mapping)
ids = "".join("#define %s %d\n" % (t, i) for t, _, i in mapping)

default_topic = PAGES["welcome"][1]


def hhp(code):
    lines = [
        "[OPTIONS]",
        "Compatibility=1.1",
        "Full-text search=Yes",
        "Contents file=%s.hhc" % BASE,
        "Compiled file=%s.chm" % BASE,
        "Default Window=Help",
        "Default topic=%s" % default_topic,
    ]
    if code == 3:
        lines.append("Language=0x%x %s" % LANGUAGE)
        lines.append("Default Font=MS Sans Serif,8,%d" % CHARSET_CODE)
    else:
        lines.append("Charset=utf-8")
    lines.append("Index file=%s.hhk" % BASE)
    lines.append("Title=%s" % TITLE)
    lines.append("")
    lines.append("[WINDOWS]")
    lines.append('Help=,"%s.hhc","%s.hhk","%s",,,,,,0x2420,,0x380e,,,,,0,,,' % (BASE, BASE, default_topic))
    lines.append("")
    lines.append("[FILES]")
    lines.extend(PAGES[k][1] for k in ORDER)
    lines.append("")
    lines.append("[ALIAS]")
    lines.append('#include "%s_alias.h"' % BASE)
    lines.append("")
    lines.append("[MAP]")
    lines.append('#include "%s_ids.h"' % BASE)
    return "".join(l + "\n" for l in lines)


def escape(value):
    return value.replace("&", "&amp;").replace('"', "&quot;").replace("<", "&lt;").replace(">", "&gt;")


def entry(code, key, depth, out):
    name, local, topic, linked, visible = PAGES[key]
    if not visible:
        for c in TREE[key]:
            entry(code, c, depth, out)
        return
    ind = "  " * depth
    out.append(ind + '<LI><OBJECT type="text/sitemap">\n')
    out.append(ind + '    <param name="Name" value="%s">\n' % escape(name))
    if linked:
        out.append(ind + '    <param name="Local" value="%s">\n' % escape(local))
    if code == 2 and topic:
        t = clean(topic)
        first = next(i for tt, _, i in mapping if tt == t)
        out.append(ind + '    <param name="ID" value=%d>\n' % first)
    out.append(ind + "    </OBJECT>\n")
    if TREE[key]:
        out.append(ind + "<UL>\n")
        for c in TREE[key]:
            entry(code, c, depth + 1, out)
        out.append(ind + "</UL>\n")


def hhc(code):
    out = ['<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">\n<HTML>\n<HEAD>\n']
    if code == 3:
        out.append('<meta http-equiv="Content-Type" content="text/html; charset=%s">\n' % CODE_PAGE)
    out.append('<meta name="GENERATOR" content="Quillstack">\n<!-- Sitemap 1.0 -->\n'
               '</HEAD><BODY>\n<OBJECT type="text/site properties">\n')
    if code == 3:
        out.append('<param name="Font" value="MS Sans Serif,8,%d">\n' % CHARSET_CODE)
    out.append("</OBJECT>\n<UL>\n")
    for k in TOP:
        entry(code, k, 1, out)
    out.append("</UL>\n</BODY></HTML>\n")
    return "".join(out)


def hhk(declared):
    # The keyword index made from every page title, in the keyword index
    # file's layout: one keyword per page, one title, so only its URL. The
    # values are escaped, as in the contents file. The file in the project
    # folder declares its code page; the book's copy declares nothing.
    out = ['<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">\n<HTML>\n<HEAD>\n']
    if declared:
        out.append('<meta http-equiv="Content-Type" content="text/html; charset=%s">\n' % declared)
    out += ['<meta name="GENERATOR" content="Corvantic Quillstack">\n'
           '<!-- Sitemap 1.0 -->\n</HEAD><BODY>\n<OBJECT type="text/site properties">\n'
           '    <param name="Font" value="MS Sans Serif,8,%d">\n</OBJECT>\n<UL>\n' % CHARSET_CODE]
    for k in ORDER:
        name, local = PAGES[k][0], PAGES[k][1]
        out.append('    <LI> <OBJECT TYPE="text/sitemap">\n')
        out.append('             <PARAM NAME="Name" VALUE="%s">\n' % name.replace("&", "&amp;"))
        out.append('             <PARAM NAME="Local" VALUE="%s">\n' % local)
        out.append("         </OBJECT>\n")
    out.append("</UL>\n</BODY></HTML>\n")
    return "".join(out)


def write(name, text, encoding):
    with open(name, "wb") as f:
        f.write(text.encode(encoding))


write("guide_code3.hhp", hhp(3), "latin-1")
write("guide_code2.hhp", hhp(2), "latin-1")
write("guide_code3.hhc", hhc(3), "cp1252")
write("guide_code2.hhc", hhc(2), "utf-8")
write("guide_alias.h", alias, "latin-1")
write("guide_ids.h", ids, "latin-1")
write("guide.hhk", hhk(CODE_PAGE), "cp1252")
write("guide_book.hhk", hhk(None), "utf-8")
