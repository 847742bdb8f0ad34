"""Frames of the mute, repeat and shuffle toggle clips (uncompressed AVI).

Clip number = base + state; state 1 means the toggle is on (muted, repeat-all, shuffle)."""
from . import palette as P
from .paint import Canvas

GHOST = P.mix(P.LED_GHOST, P.LED_DIM, 0.35)
X_INK = P.WHITE

# --- mute: 20 x 11 speaker ---------------------------------------------------------
SPEAKER = [(x, y) for y in range(4, 7) for x in range(3, 5)] + \
    [(5, 3), (5, 4), (5, 5), (5, 6), (5, 7), (6, 2), (6, 3), (6, 4), (6, 5), (6, 6), (6, 7),
     (6, 8), (7, 1), (7, 2), (7, 3), (7, 4), (7, 5), (7, 6), (7, 7), (7, 8), (7, 9)]
WAVES = [
    [(9, 4), (10, 5), (9, 6)],
    [(11, 2), (12, 3), (13, 4), (13, 5), (13, 6), (12, 7), (11, 8)],
    [(14, 1), (15, 2), (16, 3), (16, 4), (16, 5), (16, 6), (16, 7), (15, 8), (14, 9)],
]
CROSS = [(10 + i, 3 + i) for i in range(5)] + [(14 - i, 3 + i) for i in range(5)]


def speaker_frame(speaker, waves, cross=None):
    c = Canvas(20, 11, P.SCREEN)
    for p in SPEAKER:
        c.put(*p, speaker)
    for pts, colour in zip(WAVES, waves):
        if colour is not None:
            for p in pts:
                c.put(*p, colour)
    if cross is not None:
        for p in CROSS:
            c.put(*p, cross)
    return c.image


def mute_clips():
    playing_on = []
    for f in range(11):   # sound pulses travel outwards
        waves = []
        for k in range(3):
            phase = (f - 3 * k) % 11
            glow = max(0.0, 1 - phase / 4)
            waves.append(P.mix(P.LED_DIM, P.LED_HOT, glow))
        playing_on.append(speaker_frame(P.LED_ON, waves))
    return {
        180: (playing_on, 125000),
        181: ([speaker_frame(P.LED_DIM, [None] * 3, X_INK)], 125000),
        182: ([speaker_frame(P.LED_HOT, [P.LED_HOT] * 3),
               speaker_frame(P.LED_HOT, [P.LED_DIM] * 3)], 125000),
        183: ([speaker_frame(P.LED_HOT, [None] * 3, X_INK),
               speaker_frame(P.LED_HOT, [P.LED_GHOST] * 3, P.LED_DIM)], 125000),
        184: ([speaker_frame(P.LED_ON, [P.LED_DIM] * 3)], 33366),
        185: ([speaker_frame(P.LED_DIM, [None] * 3, P.LED_ON)], 125000),
    }


# --- repeat-all: 11 x 12 loop --------------------------------------------------------
LOOP_PATH = [(1, 6), (1, 5), (1, 4), (1, 3)] + [(x, 3) for x in range(2, 8)] + \
    [(9, 6), (9, 7), (9, 8), (9, 9)] + [(x, 9) for x in range(8, 2, -1)]
LOOP_HEADS = [(6, 2), (6, 4), (4, 8), (4, 10)]


def loop_frame(ink, dot=None):
    """dot: position along the loop in path steps (fractional: shared by two pixels)."""
    c = Canvas(11, 12, P.SCREEN)
    for p in LOOP_PATH + LOOP_HEADS:
        c.put(*p, ink)
    if dot is not None:
        n = len(LOOP_PATH)
        head = int(dot)
        frac = dot - head
        for back in range(4):   # a comet: bright head, fading tail
            glow = max(0.0, 1.0 - (back + frac) / 3.0)
            c.put(*LOOP_PATH[(head - back) % n], P.mix(ink, P.LED_HOT, glow))
        c.put(*LOOP_PATH[(head + 1) % n], P.mix(ink, P.LED_HOT, frac))
    return c.image


def repeat_clips():
    n = len(LOOP_PATH)
    running = [loop_frame(P.LED_ON, f * n / 25) for f in range(25)]
    return {
        150: ([loop_frame(GHOST)], 250000),
        151: (running, 100000),
        152: ([loop_frame(P.LED_DIM), loop_frame(P.mix(P.LED_DIM, P.LED_ON, 0.5))], 250000),
        # hover and idle clips of the "on" state: the toggle keeps showing that repeat is on
        153: ([loop_frame(P.LED_HOT), loop_frame(P.LED_ON)], 250000),
        154: ([loop_frame(GHOST)], 250000),
        155: ([loop_frame(P.LED_ON)], 250000),
    }


# --- shuffle: 11 x 13 crossing arrows ------------------------------------------------
RISING = [(0, 10), (1, 10), (2, 10), (3, 9), (4, 8), (5, 7), (6, 6), (7, 5), (8, 4), (9, 4)]
FALLING = [(0, 4), (1, 4), (2, 4), (3, 5), (4, 6), (5, 7), (6, 8), (7, 9), (8, 10), (9, 10)]
HEADS = [(8, 3), (10, 4), (8, 5), (8, 9), (10, 10), (8, 11)]


def cross_frame(ink, step=None):
    c = Canvas(11, 13, P.SCREEN)
    for p in RISING + FALLING + HEADS:
        c.put(*p, ink)
    if step is not None:
        hot = P.mix(ink, P.LED_HOT, 0.85)
        for path in (RISING, FALLING):
            c.put(*path[step], hot)
            if step > 0:
                c.put(*path[step - 1], P.mix(ink, hot, 0.5))
    return c.image


def shuffle_clips():
    return {
        160: ([cross_frame(GHOST, s) for s in range(9)], 250000),
        161: ([cross_frame(P.LED_ON, s) for s in range(9)], 250000),
        162: ([cross_frame(P.LED_DIM), cross_frame(P.mix(P.LED_DIM, P.LED_ON, 0.5))], 250000),
        163: ([cross_frame(P.LED_HOT), cross_frame(P.LED_ON)], 250000),
        164: ([cross_frame(GHOST)], 33366),
        165: ([cross_frame(P.LED_ON)], 33366),
    }


def make_clips():
    """{resource number: (frames, microseconds per frame)}"""
    out = {}
    out.update(mute_clips())
    out.update(repeat_clips())
    out.update(shuffle_clips())
    return out
