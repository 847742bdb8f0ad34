"""The player's icon for the desktop's hicolor theme, drawn anew at every size it ships in."""
from .icons import small_emblem
from .windows import emblem_rgba

# The sizes desktops ask the hicolor theme for, in pixels.
SIZES = (16, 24, 32, 48, 64, 128, 256)
# Up to here the bevelled badge turns to mush: the bold small badge of the 16 px icon is used.
SMALL_BADGE_MAX = 24
# The size whose bevel widths the larger icons keep in proportion.
DETAIL_BASE = 48


def desktop_icon(size):
    if size <= SMALL_BADGE_MAX:
        return small_emblem(size)
    return emblem_rgba(size, detail=max(1.0, size / DETAIL_BASE))


def desktop_icons():
    return {size: desktop_icon(size) for size in SIZES}
