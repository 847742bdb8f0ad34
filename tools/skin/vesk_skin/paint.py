"""Pixel-level drawing helpers on Pillow images."""
from PIL import Image, ImageDraw, ImageFont

from . import palette as P
from .pixelfont import draw_text, text_width

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"


class Canvas:
    """An RGB image with the few pixel operations the skin needs."""

    def __init__(self, w, h, fill=(0, 0, 0)):
        self.image = Image.new("RGB", (w, h), fill)
        self.px = self.image.load()
        self.w, self.h = w, h

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[x, y] = tuple(c[:3])

    def get(self, x, y):
        return self.px[x, y]

    def blend(self, x, y, c, a):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[x, y] = P.mix(self.px[x, y], c, a)

    def fill(self, x0, y0, x1, y1, c):
        """Fills the inclusive rectangle."""
        for y in range(max(0, y0), min(self.h, y1 + 1)):
            for x in range(max(0, x0), min(self.w, x1 + 1)):
                self.px[x, y] = c

    def hline(self, x0, x1, y, c):
        self.fill(x0, y, x1, y, c)

    def vline(self, x, y0, y1, c):
        self.fill(x, y0, x, y1, c)

    def vgradient(self, x0, y0, x1, y1, top, bottom):
        for y in range(y0, y1 + 1):
            t = 0 if y1 == y0 else (y - y0) / (y1 - y0)
            self.hline(x0, x1, y, P.mix(top, bottom, t))

    def hgradient(self, x0, y0, x1, y1, left, right):
        for x in range(x0, x1 + 1):
            t = 0 if x1 == x0 else (x - x0) / (x1 - x0)
            self.vline(x, y0, y1, P.mix(left, right, t))

    def bevel(self, x0, y0, x1, y1, light, dark):
        """A one-pixel bevel: light on top and left, dark on bottom and right."""
        self.hline(x0, x1, y0, light)
        self.vline(x0, y0, y1, light)
        self.hline(x0, x1, y1, dark)
        self.vline(x1, y0, y1, dark)

    def inset(self, x0, y0, x1, y1):
        """Outline of a recessed well: its shadow falls on the top and left."""
        self.bevel(x0, y0, x1, y1, P.SHADE, P.LIGHT)
        self.put(x0, y1, P.mix(P.SHADE, P.LIGHT, 0.5))
        self.put(x1, y0, P.mix(P.SHADE, P.LIGHT, 0.5))

    def pattern(self, rows, x, y, colour, shadow=None):
        """Draws a glyph given as strings ('#' set); optional shadow one pixel down-right."""
        if shadow is not None:
            for dy, row in enumerate(rows):
                for dx, ch in enumerate(row):
                    if ch == "#":
                        self.put(x + dx + 1, y + dy + 1, shadow)
        for dy, row in enumerate(rows):
            for dx, ch in enumerate(row):
                if ch == "#":
                    self.put(x + dx, y + dy, colour)

    def text(self, font, s, x, y, colour, shadow=None, gap=1):
        if shadow is not None:
            draw_text(self.put, font, s, x + 1, y + 1, shadow, gap)
        draw_text(self.put, font, s, x, y, colour, gap)

    def paste(self, img, x, y):
        self.image.paste(img, (x, y))
        self.px = self.image.load()


def glyph_size(rows):
    return len(rows[0]), len(rows)


def centred(total, size):
    return (total - size) // 2


def text_size(font, s):
    return text_width(font, s), len(next(iter(font.values())))


def truetype(size, bold=False, condensed=False):
    name = "DejaVuSans"
    if condensed:
        name += "Condensed"
    if bold:
        name += "-Bold"
    return ImageFont.truetype(FONT_DIR + name + ".ttf", size)


def supersampled(w, h, draw_fn, factor=4, background=(0, 0, 0, 0)):
    """Draws at `factor` times the size with ImageDraw and scales down for smooth edges."""
    big = Image.new("RGBA", (w * factor, h * factor), background)
    draw_fn(ImageDraw.Draw(big), factor)
    return big.resize((w, h), Image.LANCZOS)


def over(base_rgb, overlay_rgba, x=0, y=0):
    """Composites an RGBA picture onto an RGB image (returns a new RGB image)."""
    base = base_rgb.convert("RGBA")
    base.alpha_composite(overlay_rgba, (x, y))
    return base.convert("RGB")
