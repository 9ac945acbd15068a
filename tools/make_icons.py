#!/usr/bin/env python3
"""Draws Quillstack's pictures: the images built into the program (XPM text
under src/pages/art), one picture per formatting-toolbar element of the catalog
(XPM files in resources/archive), the logo and wizard pictures (PNG), and the
program's desktop icons (PNG and SVG under desktop/icons: the two smallest
from the frame icon's pixels, the larger ones and the SVG from a drawing of
their own).

Everything is drawn here from simple shapes; run it again after a change:
    tools/make_icons.py [--sheet contact-sheet.png]
The contact sheet shows every picture enlarged, for looking them over.
"""

import argparse
import math
import os
import struct
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# ---------------------------------------------------------------------------
# Colours

INK = (0x23, 0x2B, 0x38)
WHITE = (0xFF, 0xFF, 0xFF)
PAPER = (0xFB, 0xFB, 0xF7)
SHADE = (0xD5, 0xDB, 0xE3)
LINE = (0x9A, 0xA5, 0xB1)
GREY = (0x7B, 0x87, 0x94)
LGREY = (0xC5, 0xCC, 0xD3)
BLUE = (0x2F, 0x6F, 0xD0)
DBLUE = (0x1C, 0x45, 0x87)
LBLUE = (0x9C, 0xC3, 0xF2)
YELLOW = (0xF2, 0xC1, 0x4E)
DYELLOW = (0xB0, 0x7D, 0x12)
LYELLOW = (0xFC, 0xE5, 0x9E)
GREEN = (0x2E, 0x9E, 0x4F)
DGREEN = (0x1D, 0x6B, 0x34)
LGREEN = (0x9A, 0xD8, 0xA8)
RED = (0xD6, 0x45, 0x41)
DRED = (0x8E, 0x1F, 0x1B)
PURPLE = (0x7A, 0x4F, 0xB5)
DPURPLE = (0x4B, 0x2C, 0x7A)
LPURPLE = (0xC4, 0xAE, 0xE6)
BROWN = (0x8B, 0x5A, 0x2B)
LBROWN = (0xC8, 0x92, 0x55)
ORANGE = (0xE8, 0x83, 0x3A)
SKY = (0xBF, 0xE0, 0xFA)
TEAL = (0x1F, 0x8A, 0x8A)


# ---------------------------------------------------------------------------
# A pixel canvas with a few drawing operations

class Canvas:
    def __init__(self, w, h=None):
        self.w = w
        self.h = h if h is not None else w
        self.px = [[None] * self.w for _ in range(self.h)]

    def put(self, x, y, c):
        if c is not None and 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, fill=None, outline=None):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                edge = x in (x0, x1) or y in (y0, y1)
                self.put(x, y, outline if edge and outline else fill)

    def hline(self, x0, x1, y, c):
        for x in range(x0, x1 + 1):
            self.put(x, y, c)

    def vline(self, x, y0, y1, c):
        for y in range(y0, y1 + 1):
            self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for ox in range(width):
                for oy in range(width):
                    self.put(x0 + ox, y0 + oy, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None):
        """Centre may be a half pixel (x.5) for even sizes."""
        inside = {}
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) / (rx + 0.5)) ** 2 + ((y - cy) / (ry + 0.5)) ** 2
                inside[(x, y)] = d <= 1.0
        for (x, y), ins in inside.items():
            if not ins:
                continue
            edge = any(not inside.get((x + ox, y + oy), False)
                       for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            self.put(x, y, outline if edge and outline else fill)

    def ring(self, cx, cy, r_out, r_in, c):
        for y in range(self.h):
            for x in range(self.w):
                d = math.hypot(x - cx, y - cy)
                if r_in - 0.5 < d <= r_out + 0.5:
                    self.put(x, y, c)

    def poly(self, pts, fill=None, outline=None):
        if fill is not None:
            ys = [p[1] for p in pts]
            for y in range(int(min(ys)), int(max(ys)) + 1):
                yc = y + 0.5
                xs = []
                for i in range(len(pts)):
                    (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                    if (ya <= yc < yb) or (yb <= yc < ya):
                        xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
                xs.sort()
                for i in range(0, len(xs) - 1, 2):
                    for x in range(int(math.ceil(xs[i] - 0.5)), int(math.floor(xs[i + 1] - 0.5)) + 1):
                        self.put(x, y, fill)
        if outline is not None:
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                self.line(int(round(xa)), int(round(ya)), int(round(xb)), int(round(yb)), outline)

    def bitmap(self, x, y, rows, colours):
        """rows: strings; each character a key of colours ('.' and ' ' are empty)."""
        for j, row in enumerate(rows):
            for i, ch in enumerate(row):
                if ch in colours:
                    self.put(x + i, y + j, colours[ch])

    def text(self, x, y, s, c, font=None):
        font = font or FONT5
        for ch in s:
            glyph = font[ch]
            self.bitmap(x, y, glyph, {'#': c})
            x += len(glyph[0]) + 1


# A 3x5 font for digits and a few letters, and bigger letters for the
# formatting tools.
FONT5 = {
    '0': ['###', '#.#', '#.#', '#.#', '###'],
    '1': ['.#.', '##.', '.#.', '.#.', '###'],
    '2': ['##.', '..#', '.#.', '#..', '###'],
    '3': ['##.', '..#', '.#.', '..#', '##.'],
    '<': ['..#', '.#.', '#..', '.#.', '..#'],
    '>': ['#..', '.#.', '..#', '.#.', '#..'],
    '/': ['..#', '..#', '.#.', '#..', '#..'],
    'H': ['#.#', '#.#', '###', '#.#', '#.#'],
    'T': ['###', '.#.', '.#.', '.#.', '.#.'],
    'M': ['#...#', '##.##', '#.#.#', '#...#', '#...#'],
    '?': ['##.', '..#', '.#.', '...', '.#.'],
    '+': ['...', '.#.', '###', '.#.', '...'],
}


# ---------------------------------------------------------------------------
# Shapes used by several pictures

def page(cv, x0, y0, x1, y1, fold=3, fill=PAPER, outline=INK, lines=None):
    """A sheet of paper with a folded top right corner."""
    pts = [(x0, y0), (x1 - fold, y0), (x1, y0 + fold), (x1, y1), (x0, y1)]
    cv.poly([(x + 0.5, y + 0.5) for x, y in pts], fill=fill)
    cv.rect(x0 + 1, y0 + 1, x1 - 1, y1 - 1, fill=fill)
    for y in range(y0, y0 + fold + 1):
        for x in range(x1 - fold + (y - y0) + 1, x1 + 1):
            cv.px[y][x] = None
    cv.line(x0, y0, x1 - fold, y0, outline)
    cv.line(x1 - fold, y0, x1, y0 + fold, outline)
    cv.line(x1, y0 + fold, x1, y1, outline)
    cv.line(x0, y1, x1, y1, outline)
    cv.line(x0, y0, x0, y1, outline)
    cv.line(x1 - fold, y0, x1 - fold, y0 + fold, outline)
    cv.line(x1 - fold, y0 + fold, x1, y0 + fold, outline)
    for y in range(y0 + 1, y0 + fold):
        for x in range(x1 - fold + 1, x1 - fold + (y - y0)):
            cv.put(x, y, SHADE)
    if lines:
        lx0, lx1, ys, c = lines
        for y in ys:
            cv.hline(lx0, lx1, y, c)


def folder(cv, x0, y0, x1, y1, body, dark, light):
    tab_w = max(4, (x1 - x0) // 3)
    cv.rect(x0, y0, x0 + tab_w, y0 + 2, fill=light, outline=dark)
    cv.rect(x0, y0 + 2, x1, y1, fill=body, outline=dark)
    cv.hline(x0 + 1, x1 - 1, y0 + 3, light)


def open_folder(cv, x0, y0, x1, y1, body, dark, light):
    tab_w = max(4, (x1 - x0) // 3)
    cv.rect(x0, y0, x0 + tab_w, y0 + 2, fill=light, outline=dark)
    cv.rect(x0, y0 + 2, x1 - 2, y1, fill=dark, outline=dark)
    h = y1 - y0
    front = [(x0 + 0.5, y1 + 0.5), (x0 + 3.5, y0 + h * 0.45), (x1 + 0.5, y0 + h * 0.45),
             (x1 - 2.5, y1 + 0.5)]
    cv.poly(front, fill=body, outline=dark)


def book(cv, x0, y0, x1, y1, cover, dark, pages=PAPER, mark=None):
    """A closed book seen from the front, pages at the right edge."""
    cv.rect(x0, y0, x1, y1, fill=cover, outline=dark)
    cv.vline(x0 + 2, y0 + 1, y1 - 1, dark)
    cv.rect(x1 - 1, y0 + 2, x1, y1 - 1, fill=pages)
    cv.vline(x1, y0 + 1, y1, dark)
    if mark:
        mark(cv)


def arrow(cv, x0, y0, size, direction, fill, outline):
    """A block arrow inside the square x0..x0+size-1 pointing up/down/left/right."""
    s = size
    h = s / 2.0
    stem = s * 0.2
    pts = [(h, 0.5), (s - 0.5, h), (h + stem, h), (h + stem, s - 0.5), (h - stem, s - 0.5),
           (h - stem, h), (0.5, h)]
    if direction == 'down':
        pts = [(x, s - y) for x, y in pts]
    elif direction == 'left':
        pts = [(y, x) for x, y in pts]
    elif direction == 'right':
        pts = [(s - y, x) for x, y in pts]
    cv.poly([(x0 + x, y0 + y) for x, y in pts], fill=fill, outline=outline)


def magnifier(cv, cx, cy, r, handle_len, width=2):
    cv.ellipse(cx, cy, r, r, fill=SKY)
    cv.ring(cx, cy, r, r - 1, INK)
    x = int(round(cx + r * 0.7)) + 1
    y = int(round(cy + r * 0.7)) + 1
    cv.line(x, y, x + handle_len, y + handle_len, BROWN, width)


def gear(cv, cx, cy, r, fill, outline):
    teeth = 8
    pts = []
    for i in range(teeth * 2):
        ang = math.pi * i / teeth
        rr = r if i % 2 == 0 else r * 0.68
        for k in (-0.45, 0.45):
            a = ang + k * math.pi / teeth
            pts.append((cx + 0.5 + rr * math.cos(a), cy + 0.5 + rr * math.sin(a)))
    cv.poly(pts, fill=fill, outline=outline)
    hole = max(1, int(r * 0.3))
    cv.ellipse(cx, cy, hole, hole, fill=WHITE, outline=outline)


def question(cv, x, y, c, big=False):
    rows = ['.###.', '#...#', '....#', '...#.', '..#..', '.....', '..#..'] if big else \
           ['##.', '..#', '.#.', '...', '.#.']
    cv.bitmap(x, y, rows, {'#': c})


# ---------------------------------------------------------------------------
# 16 x 16 pictures of the program

def draw_project(cv):
    # a ring binder holding the project
    cv.rect(3, 1, 13, 14, fill=BLUE, outline=DBLUE)
    cv.rect(12, 2, 13, 13, fill=PAPER)
    cv.vline(13, 1, 14, DBLUE)
    cv.rect(5, 4, 10, 7, fill=WHITE, outline=DBLUE)
    cv.hline(6, 9, 5, LINE)
    for y in (3, 7, 11):
        cv.hline(1, 4, y, GREY)
        cv.put(1, y, INK)


def draw_journal(cv):
    cv.rect(4, 1, 13, 14, fill=GREEN, outline=DGREEN)
    cv.rect(6, 4, 11, 6, fill=PAPER, outline=DGREEN)
    for y in (2, 4, 6, 8, 10, 12):
        cv.hline(2, 5, y, GREY)
        cv.put(2, y, INK)
    cv.vline(13, 2, 13, LGREEN)


def draw_clock(cv):
    cv.ellipse(7.5, 7.5, 6, 6, fill=WHITE, outline=INK)
    for x, y in ((7, 2), (8, 2), (13, 7), (13, 8), (7, 13), (8, 13), (2, 7), (2, 8)):
        cv.put(x, y, GREY)
    cv.vline(7, 4, 8, INK)
    cv.line(8, 8, 10, 10, RED)
    cv.put(7, 8, INK)


def draw_folder1(cv):
    folder(cv, 1, 3, 14, 13, YELLOW, DYELLOW, LYELLOW)


def draw_bluefolder(cv):
    folder(cv, 1, 3, 14, 13, LBLUE, DBLUE, WHITE)


def draw_helpbook(cv):
    book(cv, 2, 1, 13, 14, PURPLE, DPURPLE)
    cv.rect(5, 4, 10, 6, fill=LPURPLE)
    question(cv, 6, 8, WHITE)


def draw_helppage(cv):
    page(cv, 3, 1, 12, 14, lines=(5, 10, [5, 7, 9, 11], LINE))


def draw_htmldoc(cv):
    page(cv, 3, 1, 12, 14)
    cv.text(4, 6, '<', BLUE)
    cv.text(9, 6, '>', BLUE)
    cv.hline(5, 10, 12, LINE)


def draw_yellowdiamond(cv):
    cv.poly([(7.5, 1.5), (14, 8), (7.5, 14.5), (1, 8)], fill=YELLOW, outline=DYELLOW)
    cv.put(6, 5, LYELLOW)
    cv.put(5, 6, LYELLOW)
    cv.put(7, 4, LYELLOW)


def draw_magnify(cv):
    magnifier(cv, 6, 6, 4, 4)


def draw_pushpin(cv):
    cv.ellipse(9.5, 5, 4, 3, fill=RED, outline=DRED)
    cv.put(8, 3, (0xF2, 0x9A, 0x97))
    cv.put(9, 3, (0xF2, 0x9A, 0x97))
    cv.rect(7, 7, 12, 8, fill=DRED)
    cv.line(8, 9, 3, 14, GREY)
    cv.line(9, 9, 4, 14, LGREY)


def draw_easel(cv):
    cv.line(4, 14, 7, 4, BROWN)
    cv.line(11, 14, 8, 4, BROWN)
    cv.line(7, 14, 7, 11, BROWN)
    cv.rect(2, 2, 13, 10, fill=WHITE, outline=BROWN)
    cv.rect(3, 3, 12, 9, fill=SKY)
    cv.poly([(3, 9.5), (6.5, 5), (9.5, 9.5)], fill=GREEN)
    cv.poly([(7, 9.5), (10, 6.5), (13, 9.5)], fill=DGREEN)
    cv.rect(10, 4, 11, 5, fill=YELLOW)


def draw_hyperlink(cv):
    # two links of a chain
    cv.rect(1, 5, 8, 10, outline=BLUE)
    cv.rect(2, 6, 7, 9, outline=DBLUE)
    cv.rect(7, 5, 14, 10, outline=GREEN)
    cv.rect(8, 6, 13, 9, outline=DGREEN)
    for p in ((1, 5), (8, 5), (1, 10), (8, 10), (7, 5), (14, 5), (7, 10), (14, 10)):
        cv.px[p[1]][p[0]] = None


def draw_helproot(cv):
    cv.ellipse(7.5, 7.5, 6, 6, fill=BLUE, outline=DBLUE)
    question(cv, 5, 4, WHITE, big=True)


def draw_helpicon(cv):
    book(cv, 2, 1, 13, 14, BLUE, DBLUE)
    question(cv, 6, 4, WHITE, big=True)


def draw_edit(cv):
    # a pencil writing a line
    cv.line(3, 12, 12, 3, YELLOW, 2)
    cv.line(4, 13, 13, 4, ORANGE)
    cv.line(3, 11, 11, 3, DYELLOW)
    cv.rect(12, 2, 13, 3, fill=RED)
    cv.put(14, 3, DRED)
    cv.put(2, 13, INK)
    cv.put(3, 13, LBROWN)
    cv.put(2, 12, LBROWN)
    cv.hline(5, 13, 14, LINE)


def draw_dots(cv):
    # three black dots: "more" for the attribute pickers
    for x in (3, 7, 11):
        cv.rect(x, 10, x + 1, 11, fill=INK, outline=INK)


def draw_insert_tag(cv):
    # a black arrow pointing into a white page marked with blue angle brackets
    page(cv, 7, 1, 16, 14, fill=WHITE)
    cv.text(8, 5, '<', BLUE)
    cv.text(13, 5, '>', BLUE)
    cv.hline(9, 14, 12, LINE)
    cv.poly([(0.5, 6.5), (4.5, 6.5), (4.5, 4.5), (8.5, 8), (4.5, 11.5), (4.5, 9.5), (0.5, 9.5)],
            fill=INK, outline=INK)


def draw_preview_html(cv):
    # a browser window with a picture and text
    cv.rect(1, 2, 14, 13, fill=WHITE, outline=INK)
    cv.rect(2, 3, 13, 4, fill=BLUE)
    cv.put(12, 3, WHITE)
    cv.rect(3, 6, 7, 10, fill=SKY, outline=GREY)
    cv.poly([(3, 10.5), (5.5, 7.5), (8, 10.5)], fill=GREEN)
    for y in (6, 8, 10):
        cv.hline(9, 12, y, LINE)
    cv.hline(3, 12, 12, LINE)


def draw_raw_html(cv):
    cv.rect(1, 2, 14, 13, fill=INK, outline=INK)
    cv.text(2, 4, '<', LGREEN)
    cv.hline(6, 9, 6, LGREEN)
    cv.text(10, 4, '>', LGREEN)
    cv.hline(4, 12, 10, LBLUE)
    cv.hline(4, 9, 12, YELLOW)


def draw_tag(cv):
    pts = [(1, 8), (6, 3), (14, 3), (14, 13), (6, 13)]
    cv.poly([(x + 0.5, y + 0.5) for x, y in pts], fill=LYELLOW, outline=DYELLOW)
    cv.ellipse(5, 8, 1, 1, fill=WHITE, outline=DYELLOW)
    cv.hline(8, 12, 7, LBROWN)
    cv.hline(8, 11, 9, LBROWN)


def draw_taggroup(cv):
    pts = [(3, 6), (7, 2), (14, 2), (14, 10), (7, 10)]
    cv.poly([(x + 0.5, y + 0.5) for x, y in pts], fill=LGREEN, outline=DGREEN)
    pts = [(1, 9), (5, 5), (12, 5), (12, 13), (5, 13)]
    cv.poly([(x + 0.5, y + 0.5) for x, y in pts], fill=LYELLOW, outline=DYELLOW)
    cv.ellipse(5, 9, 1, 1, fill=WHITE, outline=DYELLOW)
    cv.hline(7, 10, 8, LBROWN)
    cv.hline(7, 9, 10, LBROWN)


def draw_circle(cv):
    cv.ellipse(7.5, 7.5, 4, 4, fill=BLUE, outline=DBLUE)
    cv.put(6, 5, LBLUE)
    cv.put(5, 6, LBLUE)


def draw_macro(cv):
    cv.rect(1, 1, 14, 14, fill=LPURPLE, outline=DPURPLE)
    # a hash sign: the preprocessor's mark
    for x in (5, 9):
        cv.line(x + 1, 3, x - 1, 12, DPURPLE)
    for y in (5, 10):
        cv.hline(3, 12, y, DPURPLE)


def draw_arrow_up(cv):
    arrow(cv, 1, 1, 14, 'up', GREEN, DGREEN)


def draw_arrow_down(cv):
    arrow(cv, 1, 1, 14, 'down', GREEN, DGREEN)


def draw_helpsidepanel(cv):
    cv.rect(1, 2, 14, 13, fill=WHITE, outline=INK)
    cv.rect(2, 3, 5, 12, fill=LBLUE)
    cv.vline(6, 3, 12, INK)
    for y in (4, 6, 8):
        cv.hline(3, 4, y, DBLUE)
    for y in (4, 6, 8, 10):
        cv.hline(8, 12, y, LINE)


def draw_helpoptions(cv):
    gear(cv, 7.5, 7.5, 7, LGREY, INK)


def draw_helpback(cv):
    arrow(cv, 1, 1, 14, 'left', BLUE, DBLUE)


def draw_helpforward(cv):
    arrow(cv, 1, 1, 14, 'right', BLUE, DBLUE)


def draw_helpup(cv):
    arrow(cv, 1, 1, 14, 'up', BLUE, DBLUE)


def draw_helpdown(cv):
    arrow(cv, 1, 1, 14, 'down', BLUE, DBLUE)


def draw_helpuplevel(cv):
    folder(cv, 1, 6, 14, 14, YELLOW, DYELLOW, LYELLOW)
    cv.poly([(5, 1), (9.5, 5.5), (7, 5.5), (7, 10), (3, 10), (3, 5.5), (0.5, 5.5)],
            fill=GREEN, outline=DGREEN)


def draw_book(cv):
    # the application's own picture: a book with a quill
    book(cv, 1, 3, 11, 14, BLUE, DBLUE)
    cv.rect(4, 6, 9, 8, fill=LBLUE)
    cv.line(14, 0, 6, 11, INK)
    cv.poly([(14.5, 0.5), (15.5, 2), (9, 9), (8, 8)], fill=WHITE, outline=GREY)
    cv.put(6, 11, INK)


# ---------------------------------------------------------------------------
# 24 x 24 pictures of the main toolbar

def draw_new(cv):
    page(cv, 4, 2, 18, 21, fold=5, lines=(7, 15, [10, 13, 16], LINE))
    # a star for "new"
    cx, cy = 17, 6
    pts = []
    for i in range(10):
        r = 5.5 if i % 2 == 0 else 2.3
        a = -math.pi / 2 + i * math.pi / 5
        pts.append((cx + 0.5 + r * math.cos(a), cy + 0.5 + r * math.sin(a)))
    cv.poly(pts, fill=YELLOW, outline=DYELLOW)


def draw_open(cv):
    open_folder(cv, 1, 4, 22, 20, YELLOW, DYELLOW, LYELLOW)
    page(cv, 6, 2, 16, 9, fold=3)


def draw_save(cv):
    cv.rect(2, 2, 21, 21, fill=BLUE, outline=DBLUE)
    cv.rect(6, 2, 17, 9, fill=LGREY, outline=DBLUE)
    cv.rect(13, 3, 15, 8, fill=DBLUE)
    cv.rect(5, 12, 18, 21, fill=PAPER, outline=DBLUE)
    for y in (15, 18):
        cv.hline(7, 16, y, LINE)
    cv.put(2, 2, None)
    cv.put(21, 2, None)


def curved_arrow(cv, flip):
    """Goes left along the top, turns down around the right and comes back
    along the bottom: the arrow head sits at the top left."""
    shape = Canvas(24)
    cx, cy = 13, 12
    for y in range(24):
        for x in range(24):
            d = math.hypot(x - cx, y - cy)
            if x >= cx and 3.5 <= d <= 7.5:
                shape.put(x, y, BLUE)
    shape.rect(8, 5, 12, 8, fill=BLUE)
    shape.rect(6, 16, 12, 19, fill=BLUE)
    shape.poly([(1.5, 6.5), (9, 0.5), (9, 12.5)], fill=BLUE)
    for y in range(24):
        for x in range(24):
            c = shape.px[y][x]
            if c is None:
                continue
            edge = any(not (0 <= x + ox < 24 and 0 <= y + oy < 24) or shape.px[y + oy][x + ox] is None
                       for ox, oy in ((1, 0), (-1, 0), (0, 1), (0, -1)))
            cv.put(23 - x if flip else x, y, DBLUE if edge else BLUE)


def draw_undo(cv):
    curved_arrow(cv, False)


def draw_redo(cv):
    curved_arrow(cv, True)


def draw_copy(cv):
    page(cv, 2, 2, 13, 16, fold=4, lines=(4, 10, [7, 9, 11, 13], LINE))
    page(cv, 9, 7, 20, 21, fold=4, lines=(11, 17, [12, 14, 16, 18], LINE))


def draw_cut(cv):
    # scissors: two blades crossing, two handles
    cv.line(7, 2, 14, 14, GREY, 2)
    cv.line(16, 2, 9, 14, LGREY, 2)
    cv.line(7, 2, 13, 13, INK)
    cv.line(16, 2, 10, 13, INK)
    cv.ellipse(7, 17, 3, 3, fill=None, outline=RED)
    cv.ellipse(16, 17, 3, 3, fill=None, outline=RED)
    cv.ring(7, 17, 3.2, 2.2, RED)
    cv.ring(16, 17, 3.2, 2.2, RED)
    cv.put(11, 12, INK)
    cv.put(12, 12, INK)


def draw_paste(cv):
    cv.rect(3, 4, 18, 21, fill=LBROWN, outline=BROWN)
    cv.rect(7, 2, 14, 6, fill=LGREY, outline=INK)
    page(cv, 9, 8, 21, 22, fold=4, lines=(11, 18, [13, 15, 17, 19], LINE))


def draw_delete(cv):
    cv.line(4, 4, 19, 19, RED, 3)
    cv.line(19, 4, 4, 19, RED, 3)
    cv.line(5, 4, 19, 18, DRED)
    cv.line(18, 4, 4, 18, DRED)


def plus_badge(cv, x, y):
    cv.rect(x, y, x + 8, y + 8, fill=GREEN, outline=DGREEN)
    cv.rect(x + 4, y + 2, x + 4, y + 6, fill=WHITE)
    cv.rect(x + 2, y + 4, x + 6, y + 4, fill=WHITE)


def draw_htmldoc_tool(cv):
    page(cv, 3, 1, 17, 21, fold=5)
    cv.text(5, 8, '<', BLUE)
    cv.text(9, 8, '/', BLUE)
    cv.text(12, 8, '>', BLUE)
    cv.hline(6, 14, 16, LINE)
    plus_badge(cv, 14, 14)


def draw_helpbook_tool(cv):
    book(cv, 2, 1, 17, 21, PURPLE, DPURPLE)
    cv.rect(6, 4, 13, 7, fill=LPURPLE)
    question(cv, 7, 10, WHITE, big=True)
    plus_badge(cv, 14, 14)


def draw_up(cv):
    arrow(cv, 2, 2, 20, 'up', BLUE, DBLUE)


def draw_down(cv):
    arrow(cv, 2, 2, 20, 'down', BLUE, DBLUE)


def draw_find(cv):
    page(cv, 2, 1, 15, 19, fold=4, lines=(4, 12, [6, 8, 10, 12, 14], LINE))
    magnifier(cv, 13, 12, 5, 5, width=3)


def draw_run_wxhtml(cv):
    book(cv, 2, 2, 16, 21, PURPLE, DPURPLE)
    cv.rect(5, 5, 12, 7, fill=LPURPLE)
    gear(cv, 16.5, 16.5, 6.5, LGREEN, DGREEN)


def draw_switch(cv):
    # settings: three sliders
    for i, (y, knob) in enumerate(((5, 14), (12, 7), (19, 16))):
        cv.rect(3, y - 1, 20, y, fill=LGREY, outline=GREY)
        cv.rect(knob - 2, y - 3, knob + 2, y + 2, fill=(BLUE, GREEN, ORANGE)[i], outline=INK)


# ---------------------------------------------------------------------------
# 32 x 32: the frame icon

def draw_htmleditor(cv):
    # a stack of pages with a quill across it
    page(cv, 9, 3, 27, 27, fold=6, fill=SHADE)
    page(cv, 5, 6, 23, 30, fold=6, lines=(8, 19, [13, 16, 19, 22, 25], LINE))
    cv.rect(8, 9, 14, 10, fill=BLUE)
    # the quill: a feather along a shaft, its nib on the page
    feather = [(31.5, 0.5), (29, 8), (22, 16), (16.5, 20.5), (15, 19), (19, 12), (25, 4.5)]
    cv.poly(feather, fill=WHITE, outline=DBLUE)
    cv.line(30, 2, 14, 21, BLUE)
    cv.line(14, 21, 11, 25, INK)
    cv.line(15, 21, 12, 25, INK)
    cv.put(10, 26, INK)


# ---------------------------------------------------------------------------
# 16 x 16 pictures of the formatting toolbar (one per toolbar element)

BIG_B = ['#####.', '##..##', '##..##', '#####.', '##..##', '##..##', '##..##', '#####.']
BIG_I = ['..####', '...##.', '...##.', '..##..', '..##..', '.##...', '.##...', '####..']
BIG_U = ['##...##', '##...##', '##...##', '##...##', '##...##', '##...##', '.#####.']
BIG_H = ['##..##', '##..##', '##..##', '######', '##..##', '##..##', '##..##', '##..##']
BIG_A = ['..##..', '.####.', '##..##', '##..##', '######', '##..##', '##..##']
SMALL_X = ['#...#', '.#.#.', '..#..', '.#.#.', '#...#']
SMALL_2 = ['##.', '..#', '.#.', '###']
BIG_C = ['.###.', '#...#', '#....', '#....', '#...#', '.###.']
PILCROW = ['.#####', '####.#', '####.#', '.###.#', '...#.#', '...#.#', '...#.#', '...#.#',
           '...#.#']


def draw_bold(cv):
    cv.bitmap(5, 4, BIG_B, {'#': INK})


def draw_italic(cv):
    cv.bitmap(5, 4, BIG_I, {'#': INK})


def draw_underline(cv):
    cv.bitmap(4, 3, BIG_U, {'#': INK})
    cv.hline(3, 11, 12, BLUE)
    cv.hline(3, 11, 13, BLUE)


def draw_teletype(cv):
    # a typewriter key with a T on it
    cv.rect(2, 2, 13, 13, fill=LGREY, outline=GREY)
    cv.rect(3, 3, 12, 10, fill=WHITE)
    cv.hline(3, 12, 12, GREY)
    cv.bitmap(5, 4, ['######', '.#..#.', '..##..', '..##..', '..##..', '.####.'], {'#': INK})


def draw_subscript(cv):
    cv.bitmap(3, 5, ['#....#', '.#..#.', '..##..', '..##..', '.#..#.', '#....#'], {'#': INK})
    cv.bitmap(10, 10, SMALL_2, {'#': BLUE})


def draw_superscript(cv):
    cv.bitmap(3, 6, ['#....#', '.#..#.', '..##..', '..##..', '.#..#.', '#....#'], {'#': INK})
    cv.bitmap(10, 2, SMALL_2, {'#': BLUE})


def draw_font(cv):
    cv.bitmap(5, 2, BIG_A, {'#': INK})
    cv.rect(2, 11, 13, 13, fill=RED, outline=DRED)


def draw_paragraph(cv):
    cv.bitmap(5, 3, PILCROW, {'#': INK})


def draw_linebreak(cv):
    cv.vline(12, 3, 9, INK)
    cv.vline(13, 3, 9, INK)
    cv.hline(5, 13, 9, INK)
    cv.hline(5, 13, 10, INK)
    cv.poly([(2, 10), (6, 6), (6, 14)], fill=BLUE, outline=DBLUE)


def draw_heading(cv, digit):
    cv.bitmap(2, 4, BIG_H, {'#': INK})
    cv.text(10, 7, digit, BLUE)


def draw_horizontalrule(cv):
    for y in (2, 4):
        cv.hline(2, 13, y, LINE)
    cv.rect(1, 7, 14, 8, fill=INK)
    for y in (11, 13):
        cv.hline(2, 13, y, LINE)


def draw_preformatted(cv):
    cv.rect(1, 1, 14, 14, fill=WHITE, outline=GREY)
    cv.hline(3, 8, 4, BLUE)
    cv.hline(5, 11, 6, INK)
    cv.hline(5, 9, 8, INK)
    cv.hline(7, 12, 10, GREEN)
    cv.hline(3, 6, 12, BLUE)


def draw_center(cv):
    for y, (a, b) in zip((3, 6, 9, 12), ((2, 13), (4, 11), (1, 14), (5, 10))):
        cv.hline(a, b, y, INK)
        cv.hline(a, b, y + 1, GREY)


def draw_bulletedlist(cv):
    for y in (3, 7, 11):
        cv.rect(2, y, 3, y + 1, fill=BLUE)
        cv.hline(6, 13, y, INK)
        cv.hline(6, 11, y + 1, GREY)


def draw_numberedlist(cv):
    for y, d in ((1, '1'), (6, '2'), (11, '3')):
        cv.text(1, y, d, BLUE)
        cv.hline(6, 14, y + 2, INK)


def draw_listitem(cv):
    cv.hline(6, 13, 3, LGREY)
    cv.rect(1, 6, 14, 9, fill=LYELLOW, outline=DYELLOW)
    cv.rect(3, 7, 4, 8, fill=BLUE)
    cv.hline(7, 12, 7, INK)
    cv.hline(6, 13, 12, LGREY)


def draw_link(cv):
    draw_hyperlink(cv)


def draw_anchor(cv):
    cv.ring(7.5, 2.5, 1.6, 0.6, DBLUE)
    cv.vline(7, 4, 13, DBLUE)
    cv.vline(8, 4, 13, DBLUE)
    cv.hline(5, 10, 6, DBLUE)
    for x in range(2, 14):
        y = int(round(9 + 4 * math.sqrt(max(0.0, 1 - ((x - 7.5) / 6.0) ** 2))))
        cv.put(x, y, DBLUE)
    cv.poly([(1, 8), (3.5, 10.5), (1, 11)], fill=DBLUE)
    cv.poly([(15, 8), (12.5, 10.5), (15, 11)], fill=DBLUE)


def draw_image(cv):
    cv.rect(1, 2, 14, 13, fill=SKY, outline=GREY)
    cv.poly([(2, 12.5), (6.5, 6), (10.5, 12.5)], fill=GREEN, outline=DGREEN)
    cv.poly([(8, 12.5), (11, 8.5), (14, 12.5)], fill=DGREEN)
    cv.ellipse(11, 5, 1, 1, fill=YELLOW)


def grid(cv, highlight=None):
    cv.rect(1, 2, 14, 13, fill=WHITE, outline=INK)
    cv.rect(2, 3, 13, 5, fill=LBLUE)
    if highlight == 'row':
        cv.rect(2, 7, 13, 9, fill=LYELLOW)
    elif highlight == 'cell':
        cv.rect(6, 7, 9, 9, fill=LYELLOW)
    for y in (6, 10):
        cv.hline(1, 14, y, INK)
    for x in (5, 10):
        cv.vline(x, 2, 13, INK)


def draw_table(cv):
    grid(cv)


def draw_tablerow(cv):
    grid(cv, 'row')
    cv.rect(1, 6, 14, 10, outline=ORANGE)


def draw_tablecell(cv):
    grid(cv, 'cell')
    cv.rect(5, 6, 10, 10, outline=ORANGE)


def draw_nbsp(cv):
    # the open-box sign for a blank, between two tiny words
    cv.rect(0, 4, 2, 9, fill=GREY)
    cv.rect(13, 4, 15, 9, fill=GREY)
    cv.rect(4, 6, 5, 12, fill=BLUE)
    cv.rect(10, 6, 11, 12, fill=BLUE)
    cv.rect(4, 11, 11, 12, fill=BLUE)
    cv.hline(4, 11, 13, DBLUE)


def draw_copyright(cv):
    cv.ellipse(7.5, 7.5, 6, 6, fill=WHITE)
    cv.ring(7.5, 7.5, 6.3, 5.3, INK)
    cv.bitmap(5, 5, BIG_C, {'#': INK})


# ---------------------------------------------------------------------------
# What is made, and where

BUILT_IN = [  # name, size, drawing
    ('project', 16, draw_project), ('journal', 16, draw_journal), ('clock', 16, draw_clock),
    ('folder1', 16, draw_folder1), ('bluefolder', 16, draw_bluefolder),
    ('helpbook', 16, draw_helpbook), ('helppage', 16, draw_helppage),
    ('htmldoc', 16, draw_htmldoc), ('yellowdiamond', 16, draw_yellowdiamond),
    ('magnify', 16, draw_magnify), ('pushpin', 16, draw_pushpin), ('easel', 16, draw_easel),
    ('hyperlink', 16, draw_hyperlink), ('helproot', 16, draw_helproot),
    ('edit', 16, draw_edit), ('preview_html', 16, draw_preview_html),
    ('raw_html', 16, draw_raw_html), ('tag', 16, draw_tag), ('taggroup', 16, draw_taggroup),
    ('circle', 16, draw_circle), ('macro', 16, draw_macro), ('arrow_up', 16, draw_arrow_up),
    ('arrow_down', 16, draw_arrow_down), ('helpsidepanel', 16, draw_helpsidepanel),
    ('helpoptions', 16, draw_helpoptions), ('helpback', 16, draw_helpback),
    ('helpforward', 16, draw_helpforward), ('helpup', 16, draw_helpup),
    ('helpdown', 16, draw_helpdown), ('helpuplevel', 16, draw_helpuplevel),
    ('helpicon', 16, draw_helpicon), ('book', 16, draw_book),
    ('new', 24, draw_new), ('open', 24, draw_open), ('save', 24, draw_save),
    ('undo', 24, draw_undo), ('redo', 24, draw_redo), ('copy', 24, draw_copy),
    ('cut', 24, draw_cut), ('paste', 24, draw_paste), ('delete', 24, draw_delete),
    ('htmldoc_tool', 24, draw_htmldoc_tool), ('helpbook_tool', 24, draw_helpbook_tool),
    ('up', 24, draw_up), ('down', 24, draw_down), ('find', 24, draw_find),
    ('run_wxhtml', 24, draw_run_wxhtml), ('switch', 24, draw_switch),
    ('htmleditor', 32, draw_htmleditor),
    ('dots', 16, draw_dots), ('insert_tag', (18, 16), draw_insert_tag),
]

TOOLBAR = [  # file name (the element's icon name), drawing
    ('bold', draw_bold), ('italic', draw_italic), ('underline', draw_underline),
    ('teletype', draw_teletype), ('subscript', draw_subscript),
    ('superscript', draw_superscript), ('font', draw_font), ('paragraph', draw_paragraph),
    ('linebreak', draw_linebreak), ('heading1', lambda cv: draw_heading(cv, '1')),
    ('heading2', lambda cv: draw_heading(cv, '2')), ('heading3', lambda cv: draw_heading(cv, '3')),
    ('horizontalrule', draw_horizontalrule), ('preformatted', draw_preformatted),
    ('center', draw_center), ('bulletedlist', draw_bulletedlist),
    ('numberedlist', draw_numberedlist), ('listitem', draw_listitem), ('link', draw_link),
    ('anchor', draw_anchor), ('image', draw_image), ('table', draw_table),
    ('tablerow', draw_tablerow), ('tablecell', draw_tablecell),
    ('non-breakingspace', draw_nbsp), ('copyrightsign', draw_copyright),
]

XPM_CHARS = '.#abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789@$%&*=-+:;<>,~^'


def xpm_text(name, cv):
    colours = []
    for row in cv.px:
        for c in row:
            if c is not None and c not in colours:
                colours.append(c)
    if len(colours) > len(XPM_CHARS):
        raise SystemExit('%s: too many colours' % name)
    key = {None: ' '}
    for i, c in enumerate(colours):
        key[c] = XPM_CHARS[i]
    ident = name.replace('-', '_') + '_xpm'
    out = ['/* XPM */', 'static const char* const %s[] = {' % ident,
           '"%d %d %d 1",' % (cv.w, cv.h, len(colours) + 1), '"  c None",']
    for c in colours:
        out.append('"%s c #%02X%02X%02X",' % ((key[c],) + c))
    rows = ['"%s"' % ''.join(key[c] for c in row) for row in cv.px]
    out.append(',\n'.join(rows))
    out.append('};')
    return '\n'.join(out) + '\n'


def write_png(path, width, height, rgba):
    """rgba: rows of (r, g, b, a) tuples."""
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in rgba)

    def chunk(kind, data):
        body = kind + data
        return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)

    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
    with open(path, 'wb') as f:
        f.write(png)


def desktop_icon(cv, size):
    """The frame icon as RGBA rows at size. Each pixel is the mean of the
    picture's pixels under a 4 x 4 grid of points in it (colour of the solid
    ones, alpha by coverage): whole multiples repeat pixels, 16 averages each
    2 x 2 block, 48 blends the pixels it cuts through."""
    grid = 4
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            block = [cv.px[(y * grid + j) * cv.h // (size * grid)][(x * grid + i) * cv.w // (size * grid)]
                     for j in range(grid) for i in range(grid)]
            solid = [c for c in block if c is not None]
            if not solid:
                row.append((0, 0, 0, 0))
                continue
            mean = tuple(sum(c[n] for c in solid) // len(solid) for n in range(3))
            row.append(mean + (255 * len(solid) // len(block),))
        rows.append(row)
    return rows


# ---------------------------------------------------------------------------
# The program's icon as a drawing of its own, for the desktop's larger sizes
# and its scalable icon: the shapes of the frame icon in a 256-unit square,
# with round joins and curves, rasterised with exact coverage at each size.
# The 16 and 32 pixel icons stay the hand-set pixels above.

def bezier(p0, p1, p2, p3, steps=24):
    """Points along a cubic curve, p0 left out."""
    out = []
    for i in range(1, steps + 1):
        t = i / steps
        u = 1 - t
        out.append((u * u * u * p0[0] + 3 * u * u * t * p1[0] + 3 * u * t * t * p2[0] + t * t * t * p3[0],
                    u * u * u * p0[1] + 3 * u * u * t * p1[1] + 3 * u * t * t * p2[1] + t * t * t * p3[1]))
    return out


def sheet_outline(x0, y0, x1, y1, fold, r):
    """A sheet with a folded top right corner and rounded other corners."""
    pts = []

    def arc(cx, cy, a0, a1):
        for i in range(9):
            a = math.radians(a0 + (a1 - a0) * i / 8)
            pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    arc(x0 + r, y0 + r, 180, 270)
    pts += [(x1 - fold, y0), (x1, y0 + fold)]
    arc(x1 - r, y1 - r, 0, 90)
    arc(x0 + r, y1 - r, 90, 180)
    return pts


FEATHER_TIP, FEATHER_BASE = (246.0, 8.0), (122.0, 160.0)
FEATHER_LEFT = (FEATHER_TIP, (196, 8), (132, 76), (112, 150))
FEATHER_RIGHT = (FEATHER_BASE, (150, 150), (214, 96), FEATHER_TIP)


def bezier_at(curve, t):
    return bezier(curve[0], curve[1], curve[2], curve[3], 1) if t >= 1 else \
        [((1 - t) ** 3 * curve[0][0] + 3 * (1 - t) ** 2 * t * curve[1][0] + 3 * (1 - t) * t * t * curve[2][0] +
          t ** 3 * curve[3][0],
          (1 - t) ** 3 * curve[0][1] + 3 * (1 - t) ** 2 * t * curve[1][1] + 3 * (1 - t) * t * t * curve[2][1] +
          t ** 3 * curve[3][1])]


def feather_outline():
    left = [FEATHER_TIP] + bezier(*FEATHER_LEFT) + bezier((112, 150), (114, 156), (118, 160), FEATHER_BASE, 6)
    right = bezier(*FEATHER_RIGHT)
    return left + right[:-1]


def icon_shapes():
    """(kind, colour, data): ('fill', colour, points) or
    ('stroke', colour, (width, points))."""
    shapes = []
    back = sheet_outline(76, 20, 220, 216, 48, 10)
    shapes.append(('fill', SHADE, back))
    shapes.append(('stroke', INK, (9, back + [back[0]])))
    front = sheet_outline(36, 48, 184, 244, 48, 10)
    shapes.append(('fill', PAPER, front))
    shapes.append(('stroke', INK, (9, front + [front[0]])))
    fold = [(136, 48), (136, 88), (184, 96)]
    shapes.append(('fill', SHADE, [(136, 48), (184, 96), (142, 96), (136, 90)]))
    shapes.append(('stroke', INK, (7, [(136, 50), (136, 88), (140, 94), (182, 96)])))
    del fold
    # the page's heading and its lines of text
    shapes.append(('stroke', BLUE, (12, [(66, 82), (114, 82)])))
    for y, x1 in ((116, 154), (140, 150), (164, 146), (188, 154), (212, 126)):
        shapes.append(('stroke', LINE, (7, [(66, y), (x1, y)])))
    # the quill: its vanes, their barbs, the shaft and the nib
    feather = feather_outline()
    shapes.append(('fill', WHITE, feather))
    # barbs from the shaft most of the way to each edge, slanting to the tip
    for i in range(1, 7):
        t = i / 7.0
        sx = FEATHER_TIP[0] + (FEATHER_BASE[0] - FEATHER_TIP[0]) * t
        sy = FEATHER_TIP[1] + (FEATHER_BASE[1] - FEATHER_TIP[1]) * t
        for curve, at in ((FEATHER_LEFT, t - 0.08), (FEATHER_RIGHT, 1 - t + 0.06)):
            ex, ey = bezier_at(curve, max(0.0, min(1.0, at)))[0]
            shapes.append(('stroke', LBLUE, (4, [(sx, sy), (sx + (ex - sx) * 0.72, sy + (ey - sy) * 0.72)])))
    shapes.append(('stroke', DBLUE, (6, feather + [feather[0]])))
    shapes.append(('stroke', BLUE, (7, [(240, 14), (118, 166)])))
    nib = [(118, 158), (128, 168), (96, 208), (86, 216), (88, 204)]
    shapes.append(('fill', INK, nib))
    return shapes


def stroke_rings(width, pts):
    """A stroke with round caps and joins as rings to fill together."""
    h = width / 2.0
    rings = []
    for (xa, ya), (xb, yb) in zip(pts, pts[1:]):
        dx, dy = xb - xa, yb - ya
        n = math.hypot(dx, dy)
        if n == 0:
            continue
        px, py = -dy / n * h, dx / n * h
        rings.append([(xa + px, ya + py), (xb + px, yb + py), (xb - px, yb - py), (xa - px, ya - py)])
    for x, y in pts:
        rings.append([(x + h * math.cos(2 * math.pi * i / 20), y + h * math.sin(2 * math.pi * i / 20))
                      for i in range(20)])
    return rings


def coverage(rings, size, scale, sub=16):
    """Each pixel's covered share (0..1) of the union of rings (non-zero
    winding), from sub sample lines a pixel and exact spans along them."""
    edges = []
    for ring in rings:
        area = sum(ring[i][0] * ring[(i + 1) % len(ring)][1] - ring[(i + 1) % len(ring)][0] * ring[i][1]
                   for i in range(len(ring)))
        ring = ring if area > 0 else ring[::-1]
        for i in range(len(ring)):
            (xa, ya), (xb, yb) = ring[i], ring[(i + 1) % len(ring)]
            if ya != yb:
                edges.append((xa * scale, ya * scale, xb * scale, yb * scale))
    cov = [[0.0] * size for _ in range(size)]
    if not edges:
        return cov
    top = max(0, int(min(min(e[1], e[3]) for e in edges)))
    bottom = min(size, int(math.ceil(max(max(e[1], e[3]) for e in edges))))
    for py in range(top, bottom):
        row = cov[py]
        run = [0.0] * (size + 2)
        for s in range(sub):
            yc = py + (s + 0.5) / sub
            cross = []
            for xa, ya, xb, yb in edges:
                if (ya <= yc < yb) or (yb <= yc < ya):
                    cross.append((xa + (yc - ya) * (xb - xa) / (yb - ya), 1 if yb > ya else -1))
            cross.sort()
            wind = 0
            start = 0.0
            for x, d in cross:
                before = wind
                wind += d
                if before == 0 and wind != 0:
                    start = x
                elif before != 0 and wind == 0:
                    a, b = max(0.0, start), min(float(size), x)
                    if b <= a:
                        continue
                    ia, ib = int(a), int(b)
                    if ia == ib:
                        row[ia] += (b - a) / sub
                        continue
                    row[ia] += (ia + 1 - a) / sub
                    run[ia + 1] += 1.0 / sub
                    run[ib] -= 1.0 / sub
                    if ib < size:
                        row[ib] += (b - ib) / sub
        full = 0.0
        for x in range(size):
            full += run[x]
            row[x] += full
    return cov


def vector_icon(size):
    """The drawing at size as RGBA rows."""
    scale = size / 256.0
    px = [[(0.0, 0.0, 0.0, 0.0)] * size for _ in range(size)]
    for kind, colour, data in icon_shapes():
        if kind == 'fill':
            rings = [data]
        else:
            width, pts = data
            # never thinner than a pixel, so that small sizes keep their lines
            rings = stroke_rings(max(width, 1.0 / scale), pts)
        cov = coverage(rings, size, scale)
        for y in range(size):
            for x in range(size):
                a = min(1.0, cov[y][x])
                if a <= 0:
                    continue
                r, g, b, da = px[y][x]
                oa = a + da * (1 - a)
                mix = lambda c, d: (c * a + d * da * (1 - a)) / oa
                px[y][x] = (mix(colour[0], r), mix(colour[1], g), mix(colour[2], b), oa)
    return [[(int(round(r)), int(round(g)), int(round(b)), int(round(a * 255))) for r, g, b, a in row]
            for row in px]


def vector_svg():
    """The drawing as a scalable picture."""
    def path(pts, close):
        d = 'M' + ' L'.join('%.2f,%.2f' % p for p in pts)
        return d + (' Z' if close else '')
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">',
           '<title>Quillstack</title>']
    for kind, colour, data in icon_shapes():
        hexc = '#%02X%02X%02X' % colour
        if kind == 'fill':
            out.append('<path d="%s" fill="%s"/>' % (path(data, True), hexc))
        else:
            width, pts = data
            out.append('<path d="%s" fill="none" stroke="%s" stroke-width="%g" stroke-linecap="round" '
                       'stroke-linejoin="round"/>' % (path(pts, False), hexc, width))
    out.append('</svg>')
    return '\n'.join(out) + '\n'


# Sizes drawn from the hand-set pixels; the larger ones are drawn as vectors.
PIXEL_ICON_SIZES = (16, 32)
DESKTOP_ICON_SIZES = (16, 32, 48, 64, 128, 256)


def contact_sheet(path, pictures):
    scale, cell = 4, 36 * 4
    cols = 10
    rows = (len(pictures) + cols - 1) // cols
    w, h = cols * cell, rows * cell
    img = [[(0xEE, 0xEE, 0xEE, 255)] * w for _ in range(h)]
    for i, (name, cv) in enumerate(pictures):
        ox, oy = (i % cols) * cell + 8, (i // cols) * cell + 8
        for y in range(cv.h):
            for x in range(cv.w):
                c = cv.px[y][x]
                checker = (0xFF, 0xFF, 0xFF) if ((x + y) % 2) else (0xE4, 0xE4, 0xE4)
                col = c if c is not None else checker
                for dy in range(scale):
                    for dx in range(scale):
                        img[oy + y * scale + dy][ox + x * scale + dx] = col + (255,)
        # the picture at its real size too, below right
        for y in range(cv.h):
            for x in range(cv.w):
                c = cv.px[y][x]
                if c is not None:
                    img[oy + 32 * scale // 1 - cv.h + y - 0][ox + cell - 16 - cv.w + x] = c + (255,)
    write_png(path, w, h, img)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument('--sheet', help='also write a contact sheet PNG here')
    args = parser.parse_args()

    art = os.path.join(ROOT, 'src', 'pages', 'art')
    archive = os.path.join(ROOT, 'resources', 'archive')
    os.makedirs(art, exist_ok=True)
    pictures = []
    for name, size, draw in BUILT_IN:
        cv = Canvas(*size) if isinstance(size, tuple) else Canvas(size)
        draw(cv)
        pictures.append((name, cv))
        with open(os.path.join(art, name + '.xpm'), 'w') as f:
            f.write(xpm_text(name, cv))
    for name, draw in TOOLBAR:
        cv = Canvas(16)
        draw(cv)
        pictures.append((name, cv))
        with open(os.path.join(archive, name + '.xpm'), 'w') as f:
            f.write(xpm_text(name, cv))
    # The desktop's icons of the program (installed into the hicolor theme).
    icons = os.path.join(ROOT, 'desktop', 'icons')
    os.makedirs(icons, exist_ok=True)
    frame = dict(pictures)['htmleditor']
    for size in DESKTOP_ICON_SIZES:
        rows = desktop_icon(frame, size) if size in PIXEL_ICON_SIZES else vector_icon(size)
        write_png(os.path.join(icons, 'quillstack-%d.png' % size), size, size, rows)
    with open(os.path.join(icons, 'quillstack.svg'), 'w') as f:
        f.write(vector_svg())
    if args.sheet:
        contact_sheet(args.sheet, pictures)


if __name__ == '__main__':
    main()
