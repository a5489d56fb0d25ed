#!/usr/bin/env python3
"""Draws glyphsplit's icon 128 as an XPM file: a font file with one character
being lifted out of it into a file of its own.

Run it in this folder after changing the drawing; the XPM file is committed
and compiled into the program through the resources of glyphsplit/.
"""

PALETTE = {
    ' ': 'None',
    'k': '#000000',
    'w': '#FFFFFF',
    'l': '#C0C0C0',
    'g': '#808080',
    'n': '#000080',
    'r': '#C00000',
    'y': '#FFFF80',
}

W = H = 32
px = [[' '] * W for _ in range(H)]


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


def fill(x0, y0, x1, y1, c):
    for y in range(y0, y1 + 1):
        for x in range(x0, x1 + 1):
            put(x, y, c)


def frame(x0, y0, x1, y1, c):
    for x in range(x0, x1 + 1):
        put(x, y0, c)
        put(x, y1, c)
    for y in range(y0, y1 + 1):
        put(x0, y, c)
        put(x1, y, c)


# The library font: a sheet with a grid of characters, one cell empty.
fill(1, 3, 19, 28, 'w')
frame(1, 3, 19, 28, 'k')
fill(2, 29, 20, 29, 'g')
fill(20, 4, 20, 29, 'g')
for row in range(4):
    for col in range(3):
        x, y = 3 + col * 5, 6 + row * 5
        if (row, col) == (1, 2):
            frame(x, y, x + 3, y + 3, 'l')
            continue
        fill(x, y + 1, x + 3, y + 1, 'n')
        fill(x + 1, y, x + 1, y + 3, 'n')
        put(x + 3, y + 3, 'n')

# The arrow out of the empty cell.
for x in range(17, 23):
    put(x, 12, 'r')
    put(x, 13, 'r')
for d in range(3):
    put(22 - d, 10 + d, 'r')
    put(22 - d, 15 - d, 'r')

# The EUDC file with the character.
fill(22, 6, 30, 19, 'y')
frame(22, 6, 30, 19, 'k')
fill(24, 9, 28, 9, 'n')
fill(24, 13, 28, 13, 'n')
fill(26, 8, 26, 17, 'n')
fill(24, 16, 25, 16, 'n')
fill(27, 15, 28, 16, 'n')

used = sorted({c for row in px for c in row})
lines = ['/* XPM */', 'static const char *icon_128[] = {',
         f'"{W} {H} {len(used)} 1",']
lines += [f'"{c} c {PALETTE[c]}",' for c in used]
lines += [f'"{"".join(row)}",' for row in px[:-1]] + [f'"{"".join(px[-1])}"', '};']
with open('icon_128.xpm', 'w') as out:
    out.write('\n'.join(lines) + '\n')
