"""Frame pieces of the playlist and video windows.

Both windows are composed from stretched edges and fixed corners, so every piece is drawn
as a slice of one continuous frame: rows of the top pieces follow the shared title-bar
profile, columns of the side pieces the same bevel order, whatever the window's size."""
from . import palette as P
from .paint import Canvas
from .pixelfont import FONT_5X7, text_width

TOP_H = 17      # top edge and corners
BOTTOM_H = 6
LEFT_W = 6
RIGHT_W = 17
RIGHT_BOTTOM_BODY = P.mix(P.BODY_TOP, P.BODY_BOTTOM, 0.8)


def top_row_colour(y):
    if y < 13:
        return P.title_profile(y)
    return P.mix(P.BODY_TOP, P.BODY_BOTTOM, 0.05 * (y - 13))


def side_body(y_fraction=0.5):
    return P.mix(P.BODY_TOP, P.BODY_BOTTOM, y_fraction)


class FrameStyle:
    """Column layout of the side edges: where the inner wells begin and end."""

    def __init__(self, left_well_x, right_well_x, scroll_well):
        self.left_well_x = left_well_x      # column of the left edge holding the well's shadow
        self.right_well_x = right_well_x    # column of the right edge holding the well's light
        self.scroll_well = scroll_well      # (first, last) column of the scroll groove, or None


# Playlist: list container from x 5, scroll bar 7 wide at 5 px into the right edge.
PLAYLIST = FrameStyle(4, 1, (4, 12))
# Video: the picture reaches to 5 px from the right window edge.
VIDEO = FrameStyle(4, 12, None)


def left_column(style, x):
    """Colour of column x of the left edge (outside to inside)."""
    if x == 0:
        return P.BORDER
    if x == 1:
        return P.LIGHT
    if x == style.left_well_x:
        return P.SHADE
    if x > style.left_well_x:
        return P.BG
    return side_body()


def right_column(style, x):
    """Colour of column x of the right edge (inside to outside)."""
    if x == RIGHT_W - 1:
        return P.BORDER
    if x == RIGHT_W - 2:
        return P.SHADE
    if x < style.right_well_x:
        return P.BG
    if x == style.right_well_x:
        return P.LIGHT
    if style.scroll_well:
        first, last = style.scroll_well
        if x == first:
            return P.SHADE
        if x == last:
            return P.LIGHT
        if first < x < last:
            return P.TRACK
    return side_body()


def bottom_row(y):
    """Colour of row y of the bottom edge (inside to outside); row 0 lies under the well."""
    return [P.BG, P.LIGHT, RIGHT_BOTTOM_BODY, RIGHT_BOTTOM_BODY, P.SHADE, P.BORDER][y]


def top_edge(style):
    c = Canvas(1, TOP_H)
    for y in range(TOP_H):
        c.put(0, y, top_row_colour(y))
    c.put(0, 0, P.BORDER)
    c.put(0, 15, P.SHADE)    # top of the inner well
    c.put(0, 16, P.BG)
    return c.image


def left_edge(style):
    c = Canvas(LEFT_W, 1)
    for x in range(LEFT_W):
        c.put(x, 0, left_column(style, x))
    return c.image


def right_edge(style):
    c = Canvas(RIGHT_W, 1)
    for x in range(RIGHT_W):
        c.put(x, 0, right_column(style, x))
    return c.image


def bottom_edge(style):
    c = Canvas(1, BOTTOM_H)
    for y in range(BOTTOM_H):
        c.put(0, y, bottom_row(y))
    return c.image


def top_left(style):
    c = Canvas(LEFT_W, TOP_H)
    for y in range(TOP_H):
        for x in range(LEFT_W):
            c.put(x, y, top_row_colour(y) if y < 13 else left_column(style, x))
    c.hline(0, LEFT_W - 1, 0, P.BORDER)
    c.vline(0, 0, TOP_H - 1, P.BORDER)
    c.vline(1, 1, 11, P.TITLE_TOP)
    c.hline(style.left_well_x, LEFT_W - 1, 15, P.SHADE)
    c.vline(style.left_well_x, 15, 16, P.SHADE)
    c.put(LEFT_W - 1, 16, P.BG)
    return c.image


def top_right(style):
    """17 x 18: one row taller than the top edge, its last row belongs to the right edge."""
    c = Canvas(RIGHT_W, TOP_H + 1)
    for y in range(TOP_H + 1):
        for x in range(RIGHT_W):
            c.put(x, y, top_row_colour(y) if y < 13 else right_column(style, x))
    c.hline(0, RIGHT_W - 1, 0, P.BORDER)
    c.vline(RIGHT_W - 1, 0, TOP_H, P.BORDER)
    c.vline(RIGHT_W - 2, 1, 11, P.TITLE_LOW)
    # the top of the list well and of the scroll groove
    for x in range(RIGHT_W - 2):
        if x < style.right_well_x:
            c.put(x, 15, P.SHADE)
            c.put(x, 16, P.BG)
            c.put(x, 17, P.BG)
        elif style.scroll_well and style.scroll_well[0] <= x <= style.scroll_well[1]:
            c.put(x, 15, P.SHADE)
    return c.image


def bottom_left(style):
    c = Canvas(LEFT_W, BOTTOM_H)
    for y in range(BOTTOM_H):
        for x in range(LEFT_W):
            col = left_column(style, x)
            row = bottom_row(y)
            c.put(x, y, row if y >= 1 and x >= style.left_well_x else col)
            if y >= 2:
                c.put(x, y, row)
    c.vline(0, 0, BOTTOM_H - 1, P.BORDER)
    c.vline(1, 0, BOTTOM_H - 2, P.LIGHT)
    c.hline(0, LEFT_W - 1, BOTTOM_H - 1, P.BORDER)
    c.put(style.left_well_x, 1, P.mix(P.SHADE, P.LIGHT, 0.5))
    return c.image


def bottom_right(style):
    c = Canvas(RIGHT_W, BOTTOM_H)
    for y in range(BOTTOM_H):
        for x in range(RIGHT_W):
            c.put(x, y, right_column(style, x) if y == 0 else bottom_row(y))
    if style.scroll_well:
        first, last = style.scroll_well
        c.hline(first, last, 1, P.LIGHT)
    c.vline(RIGHT_W - 2, 0, BOTTOM_H - 2, P.SHADE)
    c.vline(RIGHT_W - 1, 0, BOTTOM_H - 1, P.BORDER)
    c.hline(0, RIGHT_W - 1, BOTTOM_H - 1, P.BORDER)
    c.put(style.right_well_x, 1, P.LIGHT)
    # sizing grip: three diagonal dot rows
    for i, (gx, gy) in enumerate(((13, 2), (11, 3), (13, 3), (9, 4), (11, 4), (13, 4))):
        c.put(gx, gy, P.LIGHT)
        c.put(gx + 1, gy, P.SHADE)
    return c.image


def centre_piece():
    c = Canvas(1, 1, P.BG)
    return c.image


def playlist_title():
    """83 x 17 name plate of the playlist window."""
    w, h = 83, TOP_H
    c = Canvas(w, h)
    for y in range(h):
        c.hline(0, w - 1, y, top_row_colour(y))
    c.hline(0, w - 1, 0, P.BORDER)
    c.hline(0, w - 1, 15, P.SHADE)
    c.hline(0, w - 1, 16, P.BG)
    # engraved plate
    c.fill(4, 2, w - 5, 10, P.mix(P.TITLE_LOW, P.SCREEN, 0.35))
    c.bevel(3, 1, w - 4, 11, P.SHADE, P.TITLE_TOP)
    label = "PLAYLIST"
    tw = text_width(FONT_5X7, label)
    c.text(FONT_5X7, label, (w - tw) // 2, 3, P.TEXT, shadow=P.BORDER)
    for x in (6, w - 8):
        c.fill(x, 5, x + 1, 6, P.LED_ON)
    return c.image


def video_title_background():
    """1 x 17: the stretched background of the video title strip (and its title image)."""
    c = Canvas(1, TOP_H)
    for y in range(TOP_H):
        c.put(0, y, top_row_colour(y))
    c.put(0, 0, P.BORDER)
    for y in range(2, 12):
        c.put(0, y, P.mix(top_row_colour(y), P.SCREEN, 0.35))
    c.put(0, 1, P.SHADE)
    c.put(0, 12, P.TITLE_TOP)
    c.put(0, 15, P.SHADE)
    c.put(0, 16, P.BG)
    return c.image


def video_title_cap():
    """7 x 17 end cap, drawn unmirrored at both ends of the title: symmetric."""
    w, h = 7, TOP_H
    c = Canvas(w, h)
    for y in range(h):
        c.hline(0, w - 1, y, top_row_colour(y))
    c.hline(0, w - 1, 0, P.BORDER)
    c.hline(0, w - 1, 15, P.SHADE)
    c.hline(0, w - 1, 16, P.BG)
    c.vline(1, 2, 10, P.SHADE)
    c.vline(5, 2, 10, P.LIGHT)
    c.fill(2, 2, 4, 10, P.TITLE_LOW)
    c.fill(3, 4, 3, 8, P.LED_ON)
    c.put(3, 3, P.LED_DIM)
    c.put(3, 9, P.LED_DIM)
    return c.image


def make_frames():
    out = {}
    for first, style, title in ((1, VIDEO, video_title_background()),
                                (12, PLAYLIST, playlist_title())):
        pieces = [top_left(style), top_edge(style), top_right(style), left_edge(style),
                  right_edge(style), bottom_left(style), bottom_edge(style),
                  bottom_right(style), centre_piece(), title]
        for i, img in enumerate(pieces):
            out[first + i] = img
    out[11] = video_title_cap()
    return out
