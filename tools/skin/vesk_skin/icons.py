"""Program icons (16, 32, 48 px) and the fourteen 16 x 16 menu icons."""
from PIL import Image, ImageDraw

from . import palette as P
from .paint import supersampled
from .windows import emblem_rgba

INK = P.LED_ON + (255,)
HOT = P.LED_HOT + (255,)
FACE = P.TEXT + (255,)
DARK = P.TRACK + (255,)


def outlined(img):
    """Threshold the alpha and add a one-pixel dark outline, so icons read on any menu."""
    w, h = img.size
    src = img.load()
    out = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    dst = out.load()
    solid = [[src[x, y][3] >= 110 for x in range(w)] for y in range(h)]
    for y in range(h):
        for x in range(w):
            if solid[y][x]:
                r, g, b, a = src[x, y]
                dst[x, y] = (r, g, b, 255)
            elif any(0 <= x + dx < w and 0 <= y + dy < h and solid[y + dy][x + dx]
                     for dx in (-1, 0, 1) for dy in (-1, 0, 1)):
                dst[x, y] = P.BORDER + (255,)
    return out


def icon(draw_fn):
    return outlined(supersampled(16, 16, draw_fn, factor=8))


def tri(d, f, x0, y0, x1, y1, right=True, fill=INK):
    if right:
        d.polygon([(x0 * f, y0 * f), (x1 * f, ((y0 + y1) / 2) * f), (x0 * f, y1 * f)], fill=fill)
    else:
        d.polygon([(x1 * f, y0 * f), (x0 * f, ((y0 + y1) / 2) * f), (x1 * f, y1 * f)], fill=fill)


def rect(d, f, x0, y0, x1, y1, fill=INK):
    d.rectangle((x0 * f, y0 * f, x1 * f - 1, y1 * f - 1), fill=fill)


def page(d, f):
    d.polygon([(3 * f, 1 * f), (10 * f, 1 * f), (13 * f, 4 * f), (13 * f, 15 * f),
               (3 * f, 15 * f)], fill=FACE)
    d.polygon([(10 * f, 1 * f), (10 * f, 4 * f), (13 * f, 4 * f)], fill=DARK)
    for y in (6, 9, 12):
        rect(d, f, 5, y, 11, y + 1, DARK)


def folder(d, f, open_flap=False):
    d.polygon([(1 * f, 3 * f), (6 * f, 3 * f), (7.5 * f, 5 * f), (15 * f, 5 * f),
               (15 * f, 14 * f), (1 * f, 14 * f)], fill=DARK)
    if open_flap:
        d.polygon([(3.5 * f, 7.5 * f), (16 * f, 7.5 * f), (13.5 * f, 14 * f), (1 * f, 14 * f)],
                  fill=INK)
    else:
        rect(d, f, 1, 7, 15, 14, INK)


def menu_icons():
    def info(d, f):
        d.ellipse((1 * f, 1 * f, 15 * f - 1, 15 * f - 1), fill=P.HIGHLIGHT + (255,))
        rect(d, f, 7, 4, 9, 6, HOT)
        rect(d, f, 7, 7, 9, 12, HOT)

    def restart(d, f):
        d.arc((2 * f, 2 * f, 14 * f, 14 * f), 40, 330, fill=INK, width=int(2.2 * f))
        d.polygon([(9 * f, 0 * f), (15 * f, 3.5 * f), (9.5 * f, 7.5 * f)], fill=INK)

    def stop(d, f):
        rect(d, f, 3, 3, 13, 13)

    def playpause(d, f):
        tri(d, f, 1, 3, 8, 13)
        rect(d, f, 9.5, 3, 11.5, 13, HOT)
        rect(d, f, 13, 3, 15, 13, HOT)

    def forw(d, f):
        tri(d, f, 1, 3, 7, 13)
        tri(d, f, 7, 3, 13, 13)
        rect(d, f, 13, 3, 15, 13)

    def back(d, f):
        rect(d, f, 1, 3, 3, 13)
        tri(d, f, 3, 3, 9, 13, right=False)
        tri(d, f, 9, 3, 15, 13, right=False)

    def rand(d, f):
        w = int(1.8 * f)
        d.line((1 * f, 12 * f, 4 * f, 12 * f, 10 * f, 4.5 * f, 12 * f, 4.5 * f), fill=INK, width=w)
        d.line((1 * f, 4.5 * f, 4 * f, 4.5 * f, 10 * f, 12 * f, 12 * f, 12 * f), fill=HOT, width=w)
        d.polygon([(11.5 * f, 1.5 * f), (15.5 * f, 4.5 * f), (11.5 * f, 7.5 * f)], fill=INK)
        d.polygon([(11.5 * f, 9 * f), (15.5 * f, 12 * f), (11.5 * f, 15 * f)], fill=HOT)

    def exit_(d, f):
        d.arc((2 * f, 3 * f, 14 * f, 15 * f), -60, 240, fill=INK, width=int(2.2 * f))
        rect(d, f, 7, 1, 9, 9, HOT)

    def add(d, f):
        rect(d, f, 6.5, 2, 9.5, 14)
        rect(d, f, 2, 6.5, 14, 9.5)

    def clear(d, f):
        page(d, f)
        d.line((3 * f, 3 * f, 13 * f, 14 * f), fill=P.WHITE + (255,), width=int(2 * f))
        d.line((13 * f, 3 * f, 3 * f, 14 * f), fill=P.WHITE + (255,), width=int(2 * f))

    def delete(d, f):
        page(d, f)
        rect(d, f, 5, 8, 16, 12, HOT)

    def dir_(d, f):
        folder(d, f)

    def open_(d, f):
        folder(d, f, open_flap=True)

    def save(d, f):
        rect(d, f, 1, 1, 15, 15, P.HIGHLIGHT + (255,))
        rect(d, f, 4, 1, 12, 6, FACE)
        rect(d, f, 9, 2, 11, 5, DARK)
        rect(d, f, 3, 9, 13, 15, P.SCREEN + (255,))
        rect(d, f, 4, 10, 12, 11, INK)

    table = {"info": info, "restart": restart, "stop": stop, "playpause": playpause,
             "forw": forw, "back": back, "rand": rand, "exit": exit_, "add": add,
             "clear": clear, "del": delete, "dir": dir_, "open": open_, "save": save}
    return {name: icon(fn) for name, fn in table.items()}


def document_icon(size):
    """The icon of media files associated with Vesk: a page carrying the badge."""
    def draw(d, f):
        s = size * f
        d.polygon([(s * 0.16, s * 0.04), (s * 0.64, s * 0.04), (s * 0.86, s * 0.26),
                   (s * 0.86, s * 0.96), (s * 0.16, s * 0.96)], fill=P.TEXT + (255,),
                  outline=P.BORDER + (255,), width=max(1, int(f * size / 32)))
        d.polygon([(s * 0.64, s * 0.04), (s * 0.64, s * 0.26), (s * 0.86, s * 0.26)],
                  fill=P.LIGHT + (255,))
    base = supersampled(size, size, draw, factor=8)
    badge = emblem_rgba(int(size * 0.62))
    base.alpha_composite(badge, (int(size * 0.08), int(size * 0.36)))
    return base


def small_emblem(size):
    """The badge reduced to what survives at 16 px: a lit V on a dark disc."""
    def draw(d, f):
        s = size * f
        d.ellipse((0, 0, s - 1, s - 1), fill=P.LIGHT + (255,))
        d.ellipse((f, f, s - 1 - f, s - 1 - f), fill=P.SCREEN + (255,))
        pts = [(0.2, 0.24), (0.38, 0.24), (0.5, 0.56), (0.62, 0.24), (0.8, 0.24),
               (0.58, 0.80), (0.42, 0.80)]
        d.polygon([(x * s, y * s) for x, y in pts], fill=P.LED_HOT + (255,))
    return supersampled(size, size, draw, factor=8)


def program_icons():
    """Two groups of 16, 32 and 48 px images: the player, and its media files."""
    player = [small_emblem(16), emblem_rgba(32), emblem_rgba(48)]
    return [player, [document_icon(s) for s in (16, 32, 48)]]
