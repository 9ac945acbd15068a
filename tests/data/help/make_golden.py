#!/usr/bin/env python3
"""Writes the golden macro database, macro header and keyword index files
from the file layouts alone, so the tests compare our writers with an
independent encoder. Run from this folder."""
import struct


def u32(n):
    return struct.pack('<I', n & 0xFFFFFFFF)


def string(text, encoding='utf-8'):
    data = text.encode(encoding)
    return u32(len(data)) + data


def rec_string(name, value, encoding='utf-8'):
    return string(name) + u32(3) + string(value, encoding)


def rec_long(name, value):
    return string(name) + u32(1) + u32(value)


END = rec_string('END', 'END')
# 1.0 as an 80-bit extended float, most significant byte first.
VERSION_1 = struct.pack('>H', 16383) + struct.pack('>Q', 1 << 63)


def macro_db(macros):
    data = string('macrofile-utf8') + VERSION_1 + rec_long('macro-count', len(macros)) + END
    for name, body, params, desc in macros:
        data += (rec_string('macro-name', name) + rec_string('macro-body', body) +
                 rec_string('macro-parameters', params) +
                 rec_string('macro-description', desc) + END)
    return data


BUILT_IN = (
    '#ifdef _FORMAT_SINGLE_FILE\n'
    '#define _HREF(topicfile,linkedtext) \\\n'
    '  <a href=\\"_HELP_FILE#topicfile\\">linkedtext</a>\n'
    '#else\n'
    '#define _HREF(topicfile,linkedtext) \\\n'
    '  <a href=\\"topicfile.htm\\">linkedtext</a>\n'
    '#endif\n'
    '\n')

# The index file declares the charset it is written in.
HHK_HEAD = (
    '<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">\n'
    '<HTML>\n<HEAD>\n'
    '<meta http-equiv="Content-Type" content="text/html; charset=utf-8">\n'
    '<meta name="GENERATOR" content="Corvantic Quillstack">\n'
    '<!-- Sitemap 1.0 -->\n</HEAD><BODY>\n'
    '<OBJECT type="text/site properties">\n'
    '    <param name="Font" value="MS Sans Serif,8,0">\n'
    '</OBJECT>\n'
    '<UL>\n')
HHK_TAIL = '</UL>\n</BODY></HTML>\n'
PARAM = '             <PARAM NAME="%s" VALUE="%s">\n'


def keyword(name, pairs):
    text = '    <LI> <OBJECT TYPE="text/sitemap">\n' + PARAM % ('Name', name)
    if len(pairs) == 1 and pairs[0][0] == name:
        text += PARAM % ('Local', pairs[0][1])
    else:
        for title, url in pairs:
            text += PARAM % ('Name', title) + PARAM % ('Local', url)
    return text + '         </OBJECT>\n'


files = {
    'macros_empty.db': macro_db([]),
    'macros_two.db': macro_db([
        ('NOTE', 'x(a)\ny(b)', 'a, b', 'A two-line note'),
        ('Caf\u00e9', '<b>caf\u00e9</b>', '', 'Accented name and body'),
    ]),
    'macros_empty.h': BUILT_IN.encode('utf-8'),
    # The example of the header format: a macro with parameters and a
    # two-line body, and a macro without body.
    'macros_note.h': (BUILT_IN +
                      '#define NOTE(a, b) \\\nx(a)\\\ny(b)\n\n\n' +
                      '#define EMPTY \n\n').encode('utf-8'),
    'index_one_title.hhk': (HHK_HEAD +
                            keyword('compost', [('compost', 'soil.htm')]) +
                            keyword('mulch', [('Feeding the soil', 'soil.htm#mulch')]) +
                            HHK_TAIL).encode('utf-8'),
    'index_two_titles.hhk': (HHK_HEAD +
                             keyword('watering', [('Your first bed &amp; border', 'first.htm'),
                                                  ('Tomatoes', 'ref/tomatoes.htm')]) +
                             HHK_TAIL).encode('utf-8'),
}

for name, data in files.items():
    if isinstance(data, str):
        data = data.encode('utf-8')
    with open(name, 'wb') as f:
        f.write(data)
