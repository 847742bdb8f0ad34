"""Three-state image buttons: normal, hover, pressed."""
from . import palette as P
from .paint import Canvas, centred, glyph_size
from .pixelfont import FONT_5X7, FONT_3X5, text_width

NORMAL, HOVER, PRESSED = 0, 1, 2

FACE = {
    NORMAL: ((54, 130, 157), (31, 95, 120)),
    HOVER: ((74, 156, 184), (42, 116, 143)),
    PRESSED: ((20, 68, 88), (33, 100, 125)),
}
INK = {NORMAL: P.TEXT, HOVER: P.WHITE, PRESSED: (196, 224, 236)}
LIT_INK = {NORMAL: P.LED_ON, HOVER: P.LED_HOT, PRESSED: P.LED_DIM}
INK_SHADOW = (12, 44, 58)

# 5x5 glyphs for the 9x9 window buttons.
PIN_OFF = [".###.", ".#.#.", "#####", "..#..", "..#.."]
PIN_ON = [".###.", ".###.", "#####", "..#..", "..#.."]
GEAR = ["#.#.#", ".###.", "##.##", ".###.", "#.#.#"]
MINIMIZE = [".....", ".....", ".....", ".....", "#####"]
TO_TRAY = ["#####", ".###.", "..#..", ".....", "#####"]
CLOSE = ["#...#", ".#.#.", "..#..", ".#.#.", "#...#"]
SEARCH = ["###..", "#.#..", "###..", "...#.", "....#"]
DIAMOND = ["..#..", ".###.", "#####", ".###.", "..#.."]
EJECT = ["..#..", ".###.", "#####", ".....", "#####"]
PAUSE = ["##.##"] * 7


def triangle(direction, height):
    """Solid arrow head as glyph rows; direction 'l', 'r', 'u' or 'd'."""
    half = height // 2
    if direction in "lr":
        rows = []
        for r in range(height):
            n = half - abs(r - half) + 1
            row = "#" * n + "." * (half + 1 - n)
            rows.append(row[::-1] if direction == "l" else row)
        return rows
    cols = triangle("r", height)
    width = len(cols[0])
    turned = ["".join(cols[r][c] for r in range(height)) for c in range(width)]
    return turned if direction == "d" else turned[::-1]


def join(*parts, gap=0):
    """Places glyphs side by side, bottom-aligned to the tallest."""
    h = max(len(p) for p in parts)
    out = [""] * h
    for i, p in enumerate(parts):
        pad = h - len(p)
        w = len(p[0])
        for r in range(h):
            out[r] += ("." * w if r < pad else p[r - pad]) + ("." * gap if i < len(parts) - 1 else "")
    return out


def centre_join(*parts, gap=0):
    """Places glyphs side by side, vertically centred."""
    h = max(len(p) for p in parts)
    padded = []
    for p in parts:
        top = (h - len(p)) // 2
        w = len(p[0])
        padded.append(["." * w] * top + p + ["." * w] * (h - len(p) - top))
    return join(*padded, gap=gap)


def text_rows(font, s, gap=1):
    h = len(font["A"])
    rows = [""] * h
    for i, ch in enumerate(s):
        g = font[ch]
        for r in range(h):
            rows[r] += g[r] + ("." * gap if i < len(s) - 1 else "")
    return rows


def face(w, h, state, corner_bg=None):
    """Bevelled button body with a dark outline; corner pixels take the colour behind."""
    c = Canvas(w, h)
    top, bottom = FACE[state]
    c.vgradient(1, 1, w - 2, h - 2, top, bottom)
    c.bevel(0, 0, w - 1, h - 1, P.BORDER, P.BORDER)
    if state == PRESSED:
        c.bevel(1, 1, w - 2, h - 2, P.SHADE, (64, 136, 162))
    else:
        c.bevel(1, 1, w - 2, h - 2, P.lighten(top, 0.28), P.darken(bottom, 0.35))
    if corner_bg is not None:
        for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
            c.put(x, y, P.mix(corner_bg(x, y), P.BORDER, 0.45))
    return c


def glyph_button(w, h, state, rows, corner_bg=None, lit=False, shift=True):
    c = face(w, h, state, corner_bg)
    gw, gh = glyph_size(rows)
    x, y = centred(w, gw), centred(h, gh)
    if state == PRESSED and shift:
        x, y = x + 1, y + 1
    ink = (LIT_INK if lit else INK)[state]
    c.pattern(rows, x, y, ink, shadow=None if (w <= 10 and h <= 11) else INK_SHADOW)
    return c.image


def triple(w, h, rows, corner_bg=None, lit=False, shift=True):
    return [glyph_button(w, h, s, rows, corner_bg, lit, shift) for s in (NORMAL, HOVER, PRESSED)]


def title_bar_bg(top_y):
    def bg(x, y):
        return P.title_profile(top_y + y)
    return bg


def body_bg(top_y):
    def bg(x, y):
        return P.body_colour(top_y + y)
    return bg


def transport_glyphs():
    prev = join(["##"] * 9, triangle("l", 9), triangle("l", 9))
    nxt = join(triangle("r", 9), triangle("r", 9), ["##"] * 9)
    stop = ["########"] * 8
    return prev, stop, nxt


def side_strip(state, arrow):
    """9x100 edge handle of the main and info windows, with an arrow in the middle."""
    w, h = 9, 100
    c = Canvas(w, h)
    top, bottom = FACE[state]
    for y in range(h):
        c.hline(1, w - 2, y, P.mix(top, bottom, abs(y - 50) / 50))
    c.vline(0, 0, h - 1, P.BORDER)
    c.vline(w - 1, 0, h - 1, P.BORDER)
    c.hline(0, w - 1, 0, P.BORDER)
    c.hline(0, w - 1, h - 1, P.BORDER)
    if state == PRESSED:
        c.bevel(1, 1, w - 2, h - 2, P.SHADE, (64, 136, 162))
    else:
        c.bevel(1, 1, w - 2, h - 2, P.lighten(top, 0.28), P.darken(bottom, 0.35))
    ink = INK[state]
    # grip ridges above and below the arrow
    for y in list(range(22, 38, 3)) + list(range(63, 79, 3)):
        c.hline(3, 5, y, P.darken(bottom, 0.4))
        c.hline(3, 5, y + 1, P.lighten(top, 0.2))
    rows = triangle(arrow, 7)
    gw, gh = glyph_size(rows)
    dx = 1 if state == PRESSED else 0
    c.pattern(rows, centred(w, gw) + dx, 47 + dx, ink)
    return c.image


def strip_triple(arrow):
    return [side_strip(s, arrow) for s in (NORMAL, HOVER, PRESSED)]


def label_button(w, h, state, glyph, label, font, lit=False, gap=4):
    c = face(w, h, state, body_bg(15))
    rows = centre_join(glyph, text_rows(font, label), gap=gap)
    gw, gh = glyph_size(rows)
    x, y = centred(w, gw), centred(h, gh)
    if state == PRESSED:
        x, y = x + 1, y + 1
    ink = (LIT_INK if lit else INK)[state]
    c.pattern(rows, x, y, ink, shadow=INK_SHADOW)
    if lit:
        # a small lit lamp at the left end tells "playing" at a glance
        lamp = P.LED_HOT if state == HOVER else P.LED_ON
        c.fill(5, h // 2 - 1, 6, h // 2, lamp)
    return c.image


def make_buttons():
    """Returns {image number: RGB image} for every button triple."""
    out = {}

    def put(first, images):
        for i, img in enumerate(images):
            out[first + i] = img

    title = title_bar_bg(4)
    put(24, triple(9, 9, PIN_OFF, title))
    put(27, triple(9, 9, PIN_ON, title, lit=True))
    put(39, triple(9, 9, GEAR, title))
    put(42, triple(9, 9, MINIMIZE, title))
    put(45, triple(9, 9, TO_TRAY, title))
    put(96, triple(9, 9, CLOSE, title))
    put(99, triple(9, 9, SEARCH, title))

    play = [label_button(64, 20, s, triangle("r", 9), "PLAY", FONT_5X7) for s in range(3)]
    playing = [label_button(64, 20, s, triangle("r", 9), "PLAYING", FONT_5X7, lit=True, gap=3)
               for s in range(3)]
    paused = [label_button(64, 20, s, PAUSE, "PAUSED", FONT_5X7) for s in range(3)]
    put(30, play)
    put(33, playing)
    put(36, paused)

    put(48, triple(10, 11, DIAMOND, body_bg(72)))
    put(51, strip_triple("l"))   # show info: it slides out to the left
    put(54, strip_triple("r"))   # hide info
    put(57, strip_triple("r"))   # show playlist: it opens to the right
    put(60, strip_triple("l"))   # hide playlist
    put(105, strip_triple("r"))  # info window's own hide handle
    put(63, triple(20, 11, triangle("u", 7), body_bg(15)))
    put(66, triple(20, 11, triangle("d", 7), body_bg(59)))
    prev, stop, nxt = transport_glyphs()
    put(69, triple(20, 20, prev, body_bg(37)))
    put(72, triple(20, 20, stop, body_bg(37)))
    put(75, triple(20, 20, nxt, body_bg(37)))
    put(78, [label_button(64, 11, s, EJECT, "OPEN", FONT_3X5, gap=4) for s in range(3)])
    return out
