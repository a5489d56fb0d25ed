#!/usr/bin/env python3
"""Draws the editor's tool bar, window and effects-menu icons as XPM files.

Run it in this folder after changing a drawing; the XPM files are committed
and compiled into the program through icons.qrc.
"""

import math

PALETTE = {
    ' ': 'None',
    'k': '#000000',
    'w': '#FFFFFF',
    'g': '#808080',
    'l': '#C0C0C0',
    'r': '#FF0000',
    'b': '#0000FF',
    'n': '#000080',
    't': '#008080',
    'y': '#FFFF00',
    'o': '#808000',
    'd': '#404040',
}


class Canvas:
    def __init__(self, width, height):
        self.w, self.h = width, height
        self.px = [[' '] * width for _ in range(height)]

    def set(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x] if 0 <= x < self.w and 0 <= y < self.h else ' '

    def line(self, x0, y0, x1, y1, c):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            self.set(x0, y0, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def poly(self, pts, c, closed=False):
        seq = pts + ([pts[0]] if closed else [])
        for (a, b) in zip(seq, seq[1:]):
            self.line(a[0], a[1], b[0], b[1], c)

    def rect(self, x0, y0, x1, y1, c):
        self.poly([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], c, True)

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.set(x, y, c)

    def circle(self, cx, cy, r, c, filled=None):
        for y in range(cy - r - 1, cy + r + 2):
            for x in range(cx - r - 1, cx + r + 2):
                d = math.hypot(x - cx, y - cy)
                if filled and d < r - 0.5:
                    self.set(x, y, filled)
                elif abs(d - r) < 0.5:
                    self.set(x, y, c)

    def arc(self, cx, cy, r, a0, a1, c):
        steps = max(8, int(abs(a1 - a0) * r))
        prev = None
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            p = (round(cx + r * math.cos(a)), round(cy - r * math.sin(a)))
            if prev:
                self.line(prev[0], prev[1], p[0], p[1], c)
            prev = p
        return prev

    def blit(self, other, ox, oy):
        for y in range(other.h):
            for x in range(other.w):
                if other.px[y][x] != ' ':
                    self.set(ox + x, oy + y, other.px[y][x])

    def xpm(self, name):
        used = sorted({c for row in self.px for c in row})
        out = ['/* XPM */', 'static const char *%s[] = {' % name,
               '"%d %d %d 1",' % (self.w, self.h, len(used))]
        out += ['"%s c %s",' % (c, PALETTE[c]) for c in used]
        out += ['"%s",' % ''.join(row) for row in self.px]
        out[-1] = out[-1].rstrip(',')
        out.append('};')
        return '\n'.join(out) + '\n'


def save(canvas, name):
    with open(name + '.xpm', 'w') as f:
        f.write(canvas.xpm('icon_' + name))


# A stroke shape that shows which way it was turned: the letter F.
F_ROWS = ['kkkkk', 'k    ', 'kkkk ', 'k    ', 'k    ', 'k    ']


def shape_canvas(rows, c):
    s = Canvas(len(rows[0]), len(rows))
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != ' ':
                s.set(x, y, c)
    return s


def mirror_lr(s):
    t = Canvas(s.w, s.h)
    for y in range(s.h):
        for x in range(s.w):
            t.set(s.w - 1 - x, y, s.get(x, y))
    return t


def mirror_tb(s):
    t = Canvas(s.w, s.h)
    for y in range(s.h):
        for x in range(s.w):
            t.set(x, s.h - 1 - y, s.get(x, y))
    return t


def rotate_cw(s):
    t = Canvas(s.h, s.w)
    for y in range(s.h):
        for x in range(s.w):
            t.set(s.h - 1 - y, x, s.get(x, y))
    return t


def scaled(s, k):
    t = Canvas(s.w * k, s.h * k)
    for y in range(t.h):
        for x in range(t.w):
            t.set(x, y, s.get(x // k, y // k))
    return t


def transformed(command, s):
    if command == 32781:
        return mirror_lr(s)
    if command == 32782:
        return mirror_tb(s)
    turns = {32783: 1, 32784: 2, 32785: 3}[command]
    for _ in range(turns):
        s = rotate_cw(s)
    return s


def arrow_head(c, x, y, direction, colour):
    """A small filled arrow head pointing in direction (dx, dy)."""
    dx, dy = direction
    for i in range(3):
        for j in range(-i, i + 1):
            if dx:
                c.set(x - dx * i, y + j, colour)
            else:
                c.set(x + j, y - dy * i, colour)


# ---- tool bar buttons, 16 x 15 ------------------------------------------

def tool_select():
    c = Canvas(16, 15)
    arrow = ['k         ',
             'kk        ',
             'kwk       ',
             'kwwk      ',
             'kwwwk     ',
             'kwwwwk    ',
             'kwwwwwk   ',
             'kwwwwwwk  ',
             'kwwwwkkkk ',
             'kwkwwk    ',
             'kk kwwk   ',
             'k  kwwk   ',
             '    kwwk  ',
             '    kkk   ']
    for y, row in enumerate(arrow):
        for x, ch in enumerate(row):
            if ch != ' ':
                c.set(4 + x, 1 + y, ch)
    return c


def tool_nodes():
    c = Canvas(16, 15)
    c.arc(8, 14, 7, 175, 5, 'k')
    for (x, y) in [(1, 13), (8, 7), (15, 13)]:
        c.rect(x - 1, y - 1, x + 1, y + 1, 'b')
    c.fill(3, 4, 4, 5, 'k')
    c.fill(12, 4, 13, 5, 'k')
    c.line(4, 5, 8, 7, 'g')
    c.line(12, 5, 8, 7, 'g')
    return c


def tool_cut_fuse():
    c = Canvas(16, 15)
    c.poly([(1, 2), (6, 2), (6, 12), (1, 12)], 'k')
    c.poly([(14, 2), (9, 2), (9, 12), (14, 12)], 'k')
    for (x, y) in [(6, 2), (6, 12), (9, 2), (9, 12)]:
        c.fill(x - 1, y - 1, x + 1, y + 1, 'b')
    for y in range(4, 11, 2):
        c.set(7, y, 'r')
        c.set(8, y + 1, 'r')
    return c


def tool_zoom(plus):
    c = Canvas(16, 15)
    c.circle(6, 6, 5, 'k', filled='w')
    c.line(5, 6, 7, 6, 'k')
    c.line(3, 6, 9, 6, 'k')
    if plus:
        c.line(6, 3, 6, 9, 'k')
    for i in range(4):
        c.line(10 + i, 10 + i, 11 + i, 10 + i, 'o')
        c.set(10 + i, 11 + i, 'o')
    return c


def tool_cut():
    c = Canvas(16, 15)
    c.line(5, 1, 9, 8, 'k')
    c.line(10, 1, 6, 8, 'k')
    c.circle(5, 11, 2, 'n')
    c.circle(10, 11, 2, 'n')
    c.set(7, 7, 'g')
    c.set(8, 7, 'g')
    return c


def page(c, x0, y0, x1, y1):
    c.fill(x0, y0, x1, y1, 'w')
    c.rect(x0, y0, x1, y1, 'k')
    for y in range(y0 + 2, y1 - 1, 2):
        c.line(x0 + 2, y, x1 - 2, y, 'g')


def tool_copy():
    c = Canvas(16, 15)
    page(c, 1, 1, 8, 10)
    page(c, 6, 4, 14, 14)
    return c


def tool_paste():
    c = Canvas(16, 15)
    c.fill(1, 2, 10, 13, 'o')
    c.rect(1, 2, 10, 13, 'k')
    c.fill(4, 1, 7, 3, 'l')
    c.rect(4, 1, 7, 3, 'k')
    page(c, 7, 6, 14, 14)
    return c


def tool_undo():
    c = Canvas(16, 15)
    c.arc(8, 9, 5, 150, -90, 'n')
    c.arc(8, 9, 4, 150, -90, 'n')
    c.line(2, 3, 2, 8, 'n')
    c.line(2, 8, 7, 8, 'n')
    c.line(3, 7, 3, 4, 'n')
    return c


def tool_effect(command):
    c = Canvas(16, 15)
    base = shape_canvas(F_ROWS, 'k')
    if command in (32781, 32782):
        if command == 32781:
            c.blit(shape_canvas(F_ROWS, 'g'), 1, 4)
            c.blit(mirror_lr(base), 10, 4)
            for y in range(1, 15, 2):
                c.set(7, y, 'b')
                c.set(8, y, 'b')
        else:
            c.blit(shape_canvas(F_ROWS, 'g'), 5, 0)
            c.blit(mirror_tb(base), 5, 9)
            for x in range(1, 16, 2):
                c.set(x, 7, 'b')
        return c
    t = transformed(command, base)
    c.blit(t, 8 - t.w // 2, 8 - t.h // 2)
    # A turning arrow around the shape, its head on the turn's side.
    if command == 32785:
        end = c.arc(8, 8, 6, 100, 260, 'b')
    else:
        end = c.arc(8, 8, 6, 80, -80 if command == 32783 else -170, 'b')
    c.set(end[0], end[1], 'b')
    return c


def tool_about():
    c = Canvas(16, 15)
    c.circle(7, 7, 6, 'n', filled='b')
    q = ['  www  ', ' w   w ', '     w ', '    w  ', '   w   ', '   w   ', '       ', '   w   ']
    for y, row in enumerate(q):
        for x, ch in enumerate(row):
            if ch != ' ':
                c.set(4 + x, 3 + y, ch)
    return c


# ---- effects menu items, 32 x 32, normal and disabled ------------------

def effect_big(command):
    c = Canvas(32, 32)
    base = scaled(shape_canvas(F_ROWS, 'k'), 3)
    ghost = scaled(shape_canvas(F_ROWS, 'l'), 3)
    if command == 32781:
        c.blit(ghost, 0, 7)
        c.blit(mirror_lr(base), 17, 7)
        for y in range(2, 31, 3):
            c.set(15, y, 'r')
            c.set(16, y, 'r')
    elif command == 32782:
        c.blit(ghost, 8, 0)
        c.blit(mirror_tb(base), 8, 17)
        for x in range(0, 32, 3):
            c.set(x, 15, 'r')
            c.set(x, 16, 'r')
    else:
        t = transformed(command, base)
        c.blit(t, 16 - t.w // 2, 16 - t.h // 2)
        if command == 32785:
            end = c.arc(16, 16, 14, 100, 250, 'r')
        else:
            end = c.arc(16, 16, 14, 80, -70 if command == 32783 else -160, 'r')
        c.fill(end[0] - 1, end[1] - 1, end[0] + 1, end[1] + 1, 'r')
    return c


def disabled(c):
    """The grey, embossed look of an unavailable item."""
    t = Canvas(c.w, c.h)
    for y in range(c.h):
        for x in range(c.w):
            if c.get(x, y) not in (' ', 'w', 'l'):
                t.set(x + 1, y + 1, 'w')
    for y in range(c.h):
        for x in range(c.w):
            if c.get(x, y) not in (' ', 'w', 'l'):
                t.set(x, y, 'g')
    return t


# ---- window icons, 32 x 32 ---------------------------------------------

def window_frame():
    c = Canvas(32, 32)
    c.fill(1, 1, 30, 30, 't')
    c.fill(4, 4, 27, 27, 'w')
    c.rect(4, 4, 27, 27, 'r')
    # A brush stroke glyph: a hook and two strokes.
    c.fill(9, 8, 22, 9, 'k')
    c.fill(15, 8, 16, 24, 'k')
    c.line(16, 24, 12, 21, 'k')
    c.line(15, 24, 11, 21, 'k')
    c.fill(8, 15, 23, 16, 'k')
    c.rect(1, 1, 30, 30, 'k')
    return c


def window_editor():
    c = Canvas(32, 32)
    c.fill(2, 2, 29, 29, 'w')
    c.rect(2, 2, 29, 29, 'k')
    c.rect(6, 6, 25, 25, 'r')
    c.arc(16, 26, 10, 170, 10, 'k')
    for (x, y) in [(6, 24), (16, 16), (26, 24)]:
        c.rect(x - 2, y - 2, x + 2, y + 2, 'b')
    return c


def window_image():
    # A scanned sheet: grey ink of a character with the blue traced outline.
    c = Canvas(32, 32)
    c.fill(2, 2, 29, 29, 'w')
    c.rect(2, 2, 29, 29, 'k')
    c.fill(8, 7, 23, 11, 'l')
    c.fill(14, 7, 17, 25, 'l')
    c.fill(7, 17, 24, 20, 'l')
    c.poly([(8, 7), (23, 7), (23, 11), (17, 11), (17, 17), (24, 17), (24, 20), (17, 20),
            (17, 25), (14, 25), (14, 20), (7, 20), (7, 17), (14, 17), (14, 11), (8, 11)], 'b', True)
    c.fill(30, 3, 30, 30, 't')
    c.fill(3, 30, 30, 30, 't')
    return c


def window_reference():
    # The outline of a font's character in the blue em frame.
    c = Canvas(32, 32)
    c.fill(2, 2, 29, 29, 'w')
    c.rect(2, 2, 29, 29, 'k')
    c.rect(6, 6, 25, 25, 'b')
    c.rect(9, 11, 22, 19, 'k')
    c.rect(11, 13, 20, 17, 'k')
    c.rect(14, 8, 17, 23, 'k')
    return c


def main():
    tools = {
        32786: tool_select(), 32787: tool_nodes(), 32788: tool_cut_fuse(),
        32789: tool_zoom(True), 32790: tool_zoom(False),
        57635: tool_cut(), 57634: tool_copy(), 57637: tool_paste(), 57643: tool_undo(),
        57664: tool_about(),
    }
    for command in range(32781, 32786):
        tools[command] = tool_effect(command)
    for command, canvas in tools.items():
        save(canvas, 'tool_%d' % command)
    for k, command in enumerate(range(32781, 32786)):
        big = effect_big(command)
        save(big, 'icon_%d' % (133 + 2 * k))
        save(disabled(big), 'icon_%d' % (134 + 2 * k))
    save(window_frame(), 'icon_128')
    save(window_editor(), 'icon_129')
    save(window_reference(), 'icon_130')
    save(window_image(), 'icon_131')


if __name__ == '__main__':
    main()
