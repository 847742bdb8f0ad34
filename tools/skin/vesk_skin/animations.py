"""The greeting, loading and farewell animations: 62 x 19, in the LED look."""
from . import palette as P
from .led import SEGMENTS, render_text
from .paint import Canvas

W, H = 62, 19
CELL, GLYPH_W, GLYPH_H, STROKE = 12, 10, 17, 2


def frame(text, x, lit_count=None, on=P.LED_ON, per_letter=None, extra=None):
    c = Canvas(W, H, P.SCREEN)
    if per_letter is None:
        render_text(c, text, x, 1, CELL, GLYPH_W, GLYPH_H, STROKE, on=on, lit_count=lit_count)
    else:
        for i, ch in enumerate(text):
            render_text(c, ch, x + i * CELL, 1, CELL, GLYPH_W, GLYPH_H, STROKE,
                        on=per_letter[i])
    if extra:
        extra(c)
    return c.image


def segment_count(text):
    return sum(len(SEGMENTS[ch]) for ch in text)


def hello():
    text, x = "HELLO", 1
    total = segment_count(text)
    frames = [frame(text, x, lit_count=(total * f) // 15) for f in range(16)]
    frames += [frame(text, x, on=P.LED_HOT), frame(text, x, on=P.LED_DIM),
               frame(text, x, on=P.LED_HOT), frame(text, x, on=P.LED_ON)]
    return frames, [80] * 19 + [2570]


def loading():
    text, x = "LOAD", 1

    def bar(level):
        def draw(c):
            for i in range(level):
                y = 16 - 2 * i
                c.fill(51, y, 59, y, P.mix(P.TRACK, P.LED_HOT, i / 7))
        return draw
    frames = []
    for f in range(20):
        level = (f * 8) // 19
        frames.append(frame(text, x, on=P.LED_ON if f % 4 < 2 else P.LED_DIM,
                            extra=bar(level)))
    return frames, [80] * 19 + [2570]


def bye():
    text, x = "BYE", (W - 3 * CELL) // 2 + 1
    total = segment_count(text)
    frames = [frame(text, x, lit_count=(total * (f + 1)) // 7) for f in range(7)]
    frames.append(frame(text, x, on=P.LED_HOT))
    for f in range(6):   # a glint runs across the letters
        colours = [P.LED_HOT if i == f // 2 else P.LED_ON for i in range(3)]
        frames.append(frame(text, x, per_letter=colours))
    frames.append(frame("-BYE-", 1))
    delays = [80] * 7 + [580] + [80] * 6 + [2400]
    return frames, delays


def make_animations():
    """{file name: (frames, delays in ms)}"""
    return {"helloan.gif": hello(), "loadan.gif": loading(), "byean.gif": bye()}
