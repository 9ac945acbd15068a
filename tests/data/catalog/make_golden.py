#!/usr/bin/env python3
"""Writes the catalog files of the Elements page tests from the file layout
alone, so the tests compare what the page saves with an independent encoder:
a small catalog as shipped, and the same catalog after the edits the test
makes on the page."""
import struct


def u32(n):
    return struct.pack('<I', n & 0xFFFFFFFF)


def string(text):
    data = text.encode('utf-8')
    return u32(len(data)) + data


def rec_string(name, value):
    return string(name) + u32(3) + string(value)


def rec_long(name, value):
    return string(name) + u32(1) + u32(value)


def rec_bool(name, value):
    return string(name) + u32(4) + u32(1 if value else 0)


END = rec_string('END', 'END')
VERSION = bytes([0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0])


def attribute(name, description='', type_='', value='', constraints='', use=True,
              msie=True, wxhtml=True):
    return (rec_string('attribute-name', name) +
            rec_string('attribute-description', description) +
            rec_string('attribute-type', type_) +
            rec_string('attribute-value', value) +
            rec_string('attribute-constraints', constraints) +
            rec_bool('attribute-use', use) + rec_bool('attribute-msie', msie) +
            rec_bool('attribute-wxhtml', wxhtml) + END)


def element(name, real, description, group, attributes=(), msie=True, wxhtml=True,
            terminator=True, toolbar=False, shortcut=''):
    out = (rec_string('tag-name', name) + rec_string('tag-real-name', real) +
           rec_string('tag-body', '') + rec_string('tag-parameters', '') +
           rec_string('tag-description', description) + rec_bool('tag-msie', msie) +
           rec_bool('tag-wxhtml', wxhtml) + rec_string('tag-group', group) +
           rec_bool('tag-need-terminator', terminator) +
           rec_bool('tag-show-on-toolbar', toolbar) + rec_string('tag-shortcut', shortcut) +
           rec_long('tag-attribute-count', len(attributes)) + END)
    for a in attributes:
        out += a
    return out


def catalog(elements, groups):
    out = string('tagdb-utf8') + VERSION
    out += rec_long('tag-count', len(elements)) + rec_long('group-count', len(groups)) + END
    for e in elements:
        out += e
    for name, description in groups:
        out += rec_string('group-name', name) + rec_string('group-description', description) + END
    return out


CLASS = attribute('class', 'A style class', 'String', use=False)
shipped = catalog(
    [element('Bold', 'b', 'Bold text.', 'Text', [CLASS], toolbar=True, shortcut='Ctrl+B'),
     element('Italic', 'i', 'Italic text.', 'Text'),
     element('List', 'ul', 'A bulleted list.', 'Lists',
             [attribute('type', 'Bullet', 'ChoiceReadOnly', 'disc', 'disc, circle, square')])],
    [('Text', 'Words'), ('Lists', 'Lists of things')])

# The group "Text" described anew, Bold given a used "title" with a value,
# Italic renamed (its inserted name stays) and without its end tag.
edited = catalog(
    [element('Bold', 'b', 'Bold text.', 'Text',
             [CLASS, attribute('title', value='Hint')], toolbar=True, shortcut='Ctrl+B'),
     element('Slanted', 'i', 'Italic text.', 'Text', terminator=False),
     element('List', 'ul', 'A bulleted list.', 'Lists',
             [attribute('type', 'Bullet', 'ChoiceReadOnly', 'disc', 'disc, circle, square')])],
    [('Text', 'Inline words'), ('Lists', 'Lists of things')])

for name, data in (('elements_shipped.db', shipped), ('elements_edited.db', edited)):
    with open(name, 'wb') as f:
        f.write(data)
