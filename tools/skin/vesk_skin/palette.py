"""One palette and one light source (top left) for every picture of the skin."""

BG = (19, 70, 91)          # deep teal: window body, playlist background
TEXT = (169, 188, 205)     # light text
HIGHLIGHT = (49, 130, 159)
TRACK = (36, 104, 130)
TOOLTIP = (55, 126, 150)
OUTLINE = (23, 78, 100)

# Derived tones, all on the same teal axis.
BORDER = (5, 22, 30)       # outermost frame line
SHADE = (11, 42, 56)       # bevel side facing away from the light
LIGHT = (92, 164, 190)     # bevel side facing the light
SCREEN = (5, 22, 30)       # recessed display wells
SCREEN_EDGE = (3, 14, 20)
WHITE = (236, 244, 248)

LED_ON = (128, 222, 246)   # lit LED segment
LED_HOT = (214, 246, 255)  # brightest LED tone (peaks, flashes)
LED_DIM = (60, 140, 166)   # half-lit (hover hints)
LED_GHOST = (10, 32, 42)   # unlit segment, faintly visible

# Top bars of every window share one vertical profile so docked windows line up.
TITLE_TOP = (68, 148, 176)
TITLE_HIGH = (44, 120, 148)
TITLE_LOW = (27, 88, 113)

BODY_TOP = (27, 86, 110)
BODY_BOTTOM = (16, 60, 79)


def mix(a, b, t):
    """Linear blend of two colours, t in 0..1."""
    return tuple(int(round(x + (y - x) * t)) for x, y in zip(a, b))


def lighten(c, t):
    return mix(c, (255, 255, 255), t)


def darken(c, t):
    return mix(c, (0, 0, 0), t)


def title_profile(y):
    """Colour of row y (0-based) of a 13-row title bar."""
    if y == 0:
        return TITLE_TOP
    if y >= 12:
        return SHADE
    return mix(TITLE_HIGH, TITLE_LOW, (y - 1) / 10)


def body_colour(y, height=100):
    """Window body colour at row y of a window `height` tall."""
    return mix(BODY_TOP, BODY_BOTTOM, max(0.0, min(1.0, (y - 13) / max(1, height - 14))))
