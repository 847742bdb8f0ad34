"""Window backgrounds, the title strip, the emblem, the links and the About picture."""
from PIL import Image, ImageDraw

from . import palette as P
from .paint import Canvas, supersampled, truetype, over
from .pixelfont import FONT_5X7, FONT_3X5, text_width

MAIN_W, MAIN_H = 326, 100

# Recessed wells of the main window (inclusive outline rectangles).
SCREEN_WELL = (37, 19, 191, 70)    # time displays, title, repeat and shuffle toggles
VOLUME_WELL = (12, 14, 33, 84)     # volume steps, level bar, mute toggle
METER_WELL = (34, 71, 247, 83)     # the two level meters and the balance reset
EMBLEM_AT = (194, 17)


def emblem_rgba(size, detail=1.0):
    """The Vesk badge: a bevelled ring around a dark disc with a lit V.

    `detail` widens the bevels and the level dots (in pixels of the result), so a large
    icon keeps the proportions the badge has at 48 px instead of hairlines."""
    def draw(d, f):
        s = size * f
        u = f * detail
        d.ellipse((0, 0, s - 1, s - 1), fill=P.BORDER + (255,))
        d.ellipse((u * 0.6, u * 0.6, s - 1 - u * 0.6, s - 1 - u * 0.6), fill=P.LIGHT + (255,))
        d.ellipse((u * 1.6, u * 1.6, s - 1 - u * 0.6, s - 1 - u * 0.6), fill=P.SHADE + (255,))
        d.ellipse((u * 1.6, u * 1.6, s - 1 - u * 1.6, s - 1 - u * 1.6), fill=P.HIGHLIGHT + (255,))
        ring = s * 0.13
        d.ellipse((ring, ring, s - 1 - ring, s - 1 - ring), fill=P.SHADE + (255,))
        ring2 = ring + u * 0.8
        d.ellipse((ring2, ring2, s - 1 - ring2, s - 1 - ring2), fill=P.SCREEN + (255,))
        pts = [(0.27, 0.30), (0.39, 0.30), (0.5, 0.60), (0.61, 0.30), (0.73, 0.30),
               (0.555, 0.74), (0.445, 0.74)]
        d.polygon([(x * s, y * s) for x, y in pts], fill=P.LED_ON + (255,))
        inner = [(0.30, 0.315), (0.37, 0.315), (0.5, 0.66), (0.5, 0.70), (0.46, 0.70)]
        d.polygon([(x * s, y * s) for x, y in inner], fill=P.LED_HOT + (255,))
        for i, h in enumerate((0.05, 0.09, 0.06)):   # three level dots under the V
            cx = s * (0.42 + 0.08 * i)
            d.rectangle((cx - u * 0.7, s * 0.8 - h * s * 0.5, cx + u * 0.7, s * 0.8),
                        fill=P.LED_DIM + (255,))
    return supersampled(size, size, draw, factor=8)


def title_strip():
    """326 x 13 title bar of the main window."""
    c = Canvas(MAIN_W, 13)
    for y in range(13):
        c.hline(0, MAIN_W - 1, y, P.title_profile(y))
    label = "VESK"
    tw = text_width(FONT_5X7, label, gap=2)
    x = (MAIN_W - tw) // 2
    c.text(FONT_5X7, label, x, 3, P.TEXT, shadow=P.BORDER, gap=2)
    for x0, x1 in ((50, x - 8), (x + tw + 7, 276)):
        for y in (5, 8):
            c.hline(x0, x1, y, P.SHADE)
            c.hline(x0, x1, y + 1, P.TITLE_TOP)
    for lx in (x - 5, x + tw + 4):
        c.fill(lx, 5, lx, 6, P.LED_ON)
    c.hline(0, MAIN_W - 1, 0, P.BORDER)
    return c.image


def caption(c, text, x, y, colour=P.LED_DIM):
    c.text(FONT_3X5, text, x, y, colour)


def main_background():
    """326 x 100 body of the main window; the controls sit in its wells."""
    c = Canvas(MAIN_W, MAIN_H)
    for y in range(MAIN_H):
        c.hline(0, MAIN_W - 1, y, P.title_profile(y) if y < 13 else P.body_colour(y))
    for x0, y0, x1, y1 in (SCREEN_WELL, VOLUME_WELL, METER_WELL):
        c.fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, P.SCREEN)
        c.inset(x0, y0, x1, y1)
    # display captions, dim so the lit readouts stand out
    caption(c, "ELAPSED", 42, 20 + 0)
    caption(c, "LENGTH", 123, 27)
    caption(c, "TITLE", 41, 48)
    # transport column: a shallow groove around the buttons
    c.inset(247, 13, 314, 84)
    c.vline(248, 14, 83, P.body_colour(40))
    # separator above the position slider
    c.hline(12, 313, 85, P.SHADE)
    c.hline(12, 313, 86, P.mix(P.LIGHT, P.body_colour(86), 0.5))
    c.hline(0, MAIN_W - 1, MAIN_H - 1, P.BORDER)
    c.hline(1, MAIN_W - 2, MAIN_H - 2, P.SHADE)
    c.hline(0, MAIN_W - 1, 12, P.SHADE)
    img = c.image
    # the emblem's square corners take the body colour behind it
    return img


def emblem_link():
    """51 x 51 image link of the main window: the badge on the window body."""
    x, y = EMBLEM_AT
    c = Canvas(51, 51)
    for yy in range(51):
        c.hline(0, 50, yy, P.body_colour(y + yy))
    return over(c.image, emblem_rgba(51))


def info_background():
    """140 x 100 info panel: a fixed level picture over the name and what Vesk plays."""
    w, h = 140, 100
    c = Canvas(w, h)
    for y in range(h):
        c.hline(0, w - 1, y, P.title_profile(y) if y < 13 else P.body_colour(y))
    c.hline(0, w - 1, 0, P.BORDER)
    c.hline(0, w - 1, 12, P.SHADE)
    tw = text_width(FONT_5X7, "INFO", gap=2)
    c.text(FONT_5X7, "INFO", 9 + (w - 9 - tw) // 2, 3, P.TEXT, shadow=P.BORDER, gap=2)
    # picture well: a frozen spectrum
    c.fill(14, 17, w - 6, 43, P.SCREEN)
    c.inset(13, 16, w - 5, 44)
    heights = [5, 9, 14, 18, 22, 20, 16, 19, 23, 21, 17, 12, 15, 18, 14, 10, 12, 9, 7, 10,
               8, 6, 5, 7, 4, 3, 4, 2, 3, 2]
    for i, hh in enumerate(heights):
        x0 = 16 + i * 4
        if x0 + 2 > w - 8:
            break
        for k in range(hh):
            yy = 41 - k
            t = k / 23
            c.fill(x0, yy, x0 + 2, yy, P.mix(P.TRACK, P.LED_HOT, t) if k % 2 == 0
                   else P.mix(P.SCREEN, P.TRACK, 0.6))
        c.fill(x0, 41 - hh - 1, x0 + 2, 41 - hh - 1, P.LED_HOT)
    # facts, below the divider strip at y 47
    lines = ["MP3  OGG  WAV  AIFF", "XM IT S3M MOD MO3", "AVI VIDEO  PLAYLISTS"]
    for i, line in enumerate(lines):
        lw = text_width(FONT_3X5, line)
        c.text(FONT_3X5, line, 9 + (w - 9 - lw) // 2, 59 + i * 8, P.TEXT if i != 1 else P.LED_ON)
    c.hline(0, w - 1, h - 1, P.BORDER)
    c.hline(1, w - 2, h - 2, P.SHADE)
    return c.image.convert("RGBA")


def info_strip():
    """140 x 7 divider drawn across the info panel at y 47."""
    w, h = 140, 7
    c = Canvas(w, h)
    for y in range(h):
        c.hline(0, w - 1, y, P.body_colour(47 + y))
    c.hline(12, w - 6, 2, P.SHADE)
    c.hline(12, w - 6, 4, P.mix(P.LIGHT, P.BODY_BOTTOM, 0.4))
    c.fill(12, 3, w - 6, 3, P.SCREEN)
    for x in range(14, w - 7, 6):
        c.put(x, 3, P.LED_ON if (x // 6) % 4 == 0 else P.LED_GHOST)
    return c.image


def info_link():
    """35 x 7 'VISIT >' link in the info panel's bottom corner."""
    w, h = 35, 7
    c = Canvas(w, h)
    for y in range(h):
        c.hline(0, w - 1, y, P.body_colour(88 + y))
    label = "SITE >"
    tw = text_width(FONT_3X5, label)
    c.text(FONT_3X5, label, (w - tw) // 2, 1, P.LED_ON, shadow=P.BORDER)
    return c.image


def about_picture():
    """340 x 280 About page of the Settings Center."""
    w, h = 340, 280
    img = Image.new("RGB", (w, h))
    c = Canvas(w, h)
    for y in range(h):
        t = y / (h - 1)
        c.hline(0, w - 1, y, P.mix((28, 92, 117), (8, 32, 44), t))
    img = c.image
    # a faint grid of LED dots as backdrop
    cd = Canvas(w, h)
    cd.image = img
    cd.px = img.load()
    for y in range(8, h, 12):
        for x in range(8, w, 12):
            cd.put(x, y, P.mix(cd.get(x, y), P.HIGHLIGHT, 0.35))
    img = over(img, emblem_rgba(112), 24, 28)
    d = ImageDraw.Draw(img)
    d.text((152, 34), "Vesk", font=truetype(52, bold=True), fill=P.WHITE)
    d.text((156, 100), "version 1.04", font=truetype(15), fill=P.LED_ON)
    d.line((24, 160, w - 24, 160), fill=P.HIGHLIGHT)
    d.line((24, 161, w - 24, 161), fill=P.BORDER)
    body = truetype(12, condensed=True)
    lines = [
        "A small skinned media player.",
        "Plays MP3, MP2, MP1, Ogg Vorbis, WAV and AIFF,",
        "tracker music (XM, IT, S3M, MTM, MOD, UMX, MO3)",
        "and AVI video, from a playlist of your own.",
    ]
    for i, line in enumerate(lines):
        d.text((24, 172 + i * 18), line, font=body, fill=P.TEXT if i else P.WHITE)
    d.text((24, 252), "Double-click a playlist entry to play it.", font=truetype(11),
           fill=P.LED_DIM)
    d.rectangle((0, 0, w - 1, h - 1), outline=P.BORDER)
    return img.convert("RGBA")


def make_windows():
    return {
        22: main_background(), 95: title_strip(), 23: emblem_link(),
        102: info_background(), 103: info_strip(), 104: info_link(), 109: about_picture(),
    }
