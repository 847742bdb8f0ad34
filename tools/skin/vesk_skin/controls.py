"""Sliders, level bar, level meters, title-strip background, scroll thumb."""
from . import palette as P
from .paint import Canvas

GROOVE = (8, 30, 40)
GROOVE_LIT = (58, 150, 180)


def knob(w, h):
    """Slider thumb: a raised light knob with a centre grip line."""
    c = Canvas(w, h)
    c.vgradient(1, 1, w - 2, h - 2, (150, 196, 214), (70, 132, 156))
    c.bevel(0, 0, w - 1, h - 1, P.BORDER, P.BORDER)
    c.bevel(1, 1, w - 2, h - 2, (214, 236, 244), (40, 96, 118))
    mid = w // 2
    c.vline(mid - 1, 3, h - 4, (52, 108, 130))
    c.vline(mid, 3, h - 4, (206, 230, 240))
    for x, y in ((0, 0), (w - 1, 0), (0, h - 1), (w - 1, h - 1)):
        c.put(x, y, P.mix(P.BORDER, P.BODY_BOTTOM, 0.6))
    return c.image


def track(w, h, top_y, pressed, centre_mark):
    """Horizontal slider track: a groove on the window body, lit along its length when held."""
    c = Canvas(w, h)
    for y in range(h):
        c.hline(0, w - 1, y, P.body_colour(top_y + y))
    gy = h // 2 - 1
    c.fill(2, gy, w - 3, gy + 2, GROOVE_LIT if pressed else GROOVE)
    c.hline(2, w - 3, gy - 1, P.SHADE)
    c.hline(2, w - 3, gy + 3, P.LIGHT if not pressed else P.LED_DIM)
    c.vline(1, gy - 1, gy + 3, P.SHADE)
    c.vline(w - 2, gy - 1, gy + 3, P.LIGHT)
    if pressed:
        c.hline(3, w - 4, gy + 1, P.LED_ON)
    if centre_mark:
        cx = w // 2
        for y in (0, 1, h - 2, h - 1):
            c.put(cx - 1, y, P.LED_DIM if not pressed else P.LED_ON)
            c.put(cx, y, P.LED_DIM if not pressed else P.LED_ON)
    else:
        for i in range(1, 10):  # tenths of the track length
            x = 4 + (w - 8) * i // 10
            c.put(x, 0, P.LIGHT)
            c.put(x, h - 1, P.SHADE)
    return c.image


def level_bar(full):
    """20 x 29 volume column: a wedge of segments growing wider towards the top."""
    w, h = 20, 29
    c = Canvas(w, h, P.SCREEN)
    segments = 9
    for i in range(segments):         # i = 0 at the bottom
        y1 = h - 2 - 3 * i
        y0 = y1 - 1
        half = 3 + i
        t = i / (segments - 1)
        colour = P.mix(P.TRACK, P.LED_HOT, t) if full else P.LED_GHOST
        c.fill(w // 2 - half, y0, w // 2 + half - 1, y1, colour)
        if full:
            c.hline(w // 2 - half, w // 2 + half - 1, y0, P.lighten(colour, 0.25))
    c.inset(0, 0, w - 1, h - 1)
    return c.image


def meter(full, hot_at_left):
    """99 x 11 output level meter: 33 segments of 2 px with 1 px gaps."""
    w, h = 99, 11
    c = Canvas(w, h, P.SCREEN)
    for i in range(33):
        x0 = i * 3
        t = (32 - i) / 32 if hot_at_left else i / 32
        if full:
            colour = P.mix(P.TRACK, P.LED_ON, min(1.0, t * 1.4))
            if t > 0.85:
                colour = P.mix(P.LED_ON, P.WHITE, (t - 0.85) / 0.15 * 0.8)
        else:
            colour = P.LED_GHOST
        c.fill(x0, 2, x0 + 1, h - 3, colour)
        if full:
            c.hline(x0, x0 + 1, 2, P.lighten(colour, 0.3))
    c.hline(0, w - 1, 0, P.SCREEN_EDGE)
    c.hline(0, w - 1, h - 1, P.mix(P.SCREEN, P.LIGHT, 0.25))
    return c.image


def text_strip_background():
    """133 x 11 bed of the track title, inside the display well."""
    w, h = 133, 11
    c = Canvas(w, h, P.SCREEN)
    c.hline(0, w - 1, h - 1, P.mix(P.SCREEN, P.TRACK, 0.45))
    c.hline(0, w - 1, 0, P.SCREEN_EDGE)
    return c.image


def scroll_thumb():
    """7 x 12 thumb of the playlist scroll bar."""
    w, h = 7, 12
    c = Canvas(w, h)
    c.hgradient(1, 1, w - 2, h - 2, (132, 184, 204), (72, 134, 158))
    c.bevel(0, 0, w - 1, h - 1, P.BORDER, P.BORDER)
    c.bevel(1, 1, w - 2, h - 2, (206, 232, 242), (40, 96, 118))
    for y in (4, 6, 8):
        c.hline(2, 4, y - 1, (206, 232, 242))
        c.hline(2, 4, y, (48, 104, 126))
    return c.image


def make_controls():
    return {
        81: level_bar(False), 82: level_bar(True),
        83: track(64, 11, 72, False, True), 84: track(64, 11, 72, True, True),
        85: knob(8, 11),
        86: track(300, 9, 87, False, False), 87: track(300, 9, 87, True, False),
        88: knob(8, 9), 89: lit_knob(8, 9),
        90: text_strip_background(),
        91: meter(False, True), 92: meter(True, True),
        93: meter(False, False), 94: meter(True, False),
        108: scroll_thumb(),
    }


def lit_knob(w, h):
    """Thumb in its lit look (spare image, not used by any control)."""
    c = Canvas(w, h)
    c.vgradient(1, 1, w - 2, h - 2, P.LED_HOT, P.LED_DIM)
    c.bevel(0, 0, w - 1, h - 1, P.BORDER, P.BORDER)
    c.vline(w // 2, 3, h - 4, P.WHITE)
    return c.image
