#!/usr/bin/env python3
"""Makes the icons the desktop shows for the suite's programs.

charsmith and glyphsplit already draw their window icon (icon 128) as pixel
art in their own resources; the launcher icon is that same drawing, turned
into an SVG of square pixels so it stays crisp at any size. monocode.svg and
shapeout.svg are drawn by hand in this folder. Every SVG then gets its 48 px
PNG from rsvg-convert (Debian librsvg2-bin).

Run it in this folder after changing a drawing; the SVG and PNG files are
committed.
"""

import pathlib
import subprocess

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent.parent

FROM_PIXEL_ART = {
    'charsmith': ROOT / 'charsmith/resources/icons/icon_128.xpm',
    'glyphsplit': ROOT / 'glyphsplit/resources/icons/icon_128.xpm',
}
DRAWN = ['monocode', 'shapeout']


def read_xpm(path):
    """Returns (width, height, {char: colour or None}, rows) of a one-char-per-pixel XPM."""
    strings = []
    for line in path.read_text().splitlines():
        line = line.strip()
        if line.startswith('"'):
            strings.append(line[1:line.rindex('"')])
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    if cpp != 1:
        raise SystemExit(f'{path}: only one character per pixel is handled')
    colours = {}
    for entry in strings[1:1 + ncolours]:
        key, rest = entry[0], entry[1:].split()
        value = rest[rest.index('c') + 1]
        colours[key] = None if value.lower() == 'none' else value
    rows = strings[1 + ncolours:1 + ncolours + height]
    return width, height, colours, rows


def svg_from_xpm(name, path):
    width, height, colours, rows = read_xpm(path)
    rects = []
    for y, row in enumerate(rows):
        x = 0
        while x < width:
            c = row[x]
            run = x
            while run < width and row[run] == c:
                run += 1
            if colours.get(c):
                rects.append(f'  <rect x="{x}" y="{y}" width="{run - x}" height="1" '
                             f'fill="{colours[c]}"/>')
            x = run
    source = path.relative_to(ROOT)
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             f'<!-- {name}\'s launcher icon: its window icon ({source}), pixel for pixel. -->',
             f'<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" '
             f'viewBox="0 0 {width} {height}" shape-rendering="crispEdges">']
    lines += rects + ['</svg>']
    (HERE / f'{name}.svg').write_text('\n'.join(lines) + '\n')


def main():
    for name, path in FROM_PIXEL_ART.items():
        svg_from_xpm(name, path)
    for name in list(FROM_PIXEL_ART) + DRAWN:
        subprocess.run(['rsvg-convert', '-w', '48', '-h', '48', str(HERE / f'{name}.svg'),
                        '-o', str(HERE / f'{name}_48.png')], check=True)


if __name__ == '__main__':
    main()
