"""Seven-segment LED glyphs, for the time displays and the greeting animations."""
from . import palette as P
from .paint import Canvas

SEGMENTS = {
    "0": "abcdef", "1": "bc", "2": "abdeg", "3": "abcdg", "4": "bcfg",
    "5": "acdfg", "6": "acdefg", "7": "abc", "8": "abcdefg", "9": "abcdfg",
    "A": "abcefg", "B": "cdefg", "D": "bcdeg", "E": "adefg", "H": "bcefg",
    "L": "def", "O": "abcdef", "P": "abefg", "S": "acdfg", "Y": "bcdfg",
    "-": "g", " ": "",
}


def segment_pixels(x, y, w, h, t):
    """Pixel lists of the seven segments of a glyph box w x h at x, y, strokes t thick.

    With t = 2 the outer line of each stroke is full length and the inner one a pixel
    shorter at each end, which gives the segments their bevelled tips."""
    mid = y + (h - t) // 2
    segs = {k: [] for k in "abcdefg"}

    def horiz(key, top, inner_down):
        for i in range(t):
            shrink = i if inner_down else (t - 1 - i)
            for xx in range(x + t + shrink, x + w - t - shrink):
                segs[key].append((xx, top + i))

    def vert(key, left, y0, y1, inner_right):
        for i in range(t):
            shrink = i if inner_right else (t - 1 - i)
            for yy in range(y0 + shrink, y1 - shrink + 1):
                segs[key].append((left + i, yy))

    horiz("a", y, True)
    horiz("d", y + h - t, False)
    for i in range(t):  # middle bar: both lines full, tips trimmed on the ends
        for xx in range(x + t, x + w - t):
            if t == 1 or i == 0 or (x + t < xx < x + w - t - 1):
                segs["g"].append((xx, mid + i))
    vert("f", x, y + t, mid - 1, True)
    vert("e", x, mid + t, y + h - t - 1, True)
    vert("b", x + w - t, y + t, mid - 1, False)
    vert("c", x + w - t, mid + t, y + h - t - 1, False)
    return segs


def draw_glyph(canvas, ch, x, y, w, h, t, on=P.LED_ON, ghost=P.LED_GHOST, lit=None):
    """Draws one character; `lit` optionally restricts which of its segments are on."""
    segs = segment_pixels(x, y, w, h, t)
    want = SEGMENTS[ch] if lit is None else "".join(s for s in SEGMENTS[ch] if s in lit)
    for key, pixels in segs.items():
        colour = on if key in want else ghost
        if colour is None:
            continue
        for px, py in pixels:
            canvas.put(px, py, colour)


class StripGeometry:
    """Where a glyph sits inside a digit cell of a time-display strip."""

    def __init__(self, digit_w, colon_w, height, glyph_x, glyph_y, glyph_w, glyph_h, stroke,
                 dot):
        self.digit_w, self.colon_w, self.height = digit_w, colon_w, height
        self.glyph_x, self.glyph_y = glyph_x, glyph_y
        self.glyph_w, self.glyph_h, self.stroke = glyph_w, glyph_h, stroke
        self.dot = dot  # (x in the colon cell, dot size, y of upper dot, y of lower dot)


# Label 26: 13-pixel digits, 6-pixel colon, 19 high; label 28: 8, 5, 11 high.
LARGE = StripGeometry(13, 6, 19, 1, 1, 10, 17, 2, (2, 2, 5, 12))
SMALL = StripGeometry(8, 5, 11, 0, 1, 6, 9, 1, (2, 1, 3, 7))


def digit_strip(g):
    """Glyphs 0-9 side by side, then the colon: 10 x digit width + colon width wide.

    Each digit leaves two blank columns at its right: a colon is drawn that far to the
    left over the preceding digit."""
    c = Canvas(10 * g.digit_w + g.colon_w, g.height, P.SCREEN)
    for d in range(10):
        draw_glyph(c, str(d), d * g.digit_w + g.glyph_x, g.glyph_y, g.glyph_w, g.glyph_h,
                   g.stroke)
    dx, size, y_up, y_down = g.dot
    x0 = 10 * g.digit_w + dx
    for yy in (y_up, y_down):
        c.fill(x0, yy, x0 + size - 1, yy + size - 1, P.LED_ON)
    return c.image


def render_text(canvas, text, x, y, cell_w, glyph_w, glyph_h, stroke, on=P.LED_ON,
                ghost=P.LED_GHOST, lit_count=None):
    """LED text with one glyph per cell; lit_count limits how many segments are on overall."""
    left = lit_count
    for i, ch in enumerate(text):
        order = SEGMENTS[ch]
        if left is None:
            lit = None
        else:
            lit = order[:max(0, left)]
            left -= len(order)
        draw_glyph(canvas, ch, x + i * cell_w, y, glyph_w, glyph_h, stroke, on, ghost, lit)
