"""Draws every skin asset and writes it under the given folders.

Output is deterministic: the same code, Pillow and fonts give byte-identical files."""
import os

from . import inventory
from .animations import make_animations
from .aviwriter import write_avi
from .buttons import make_buttons
from .clips import make_clips
from .controls import make_controls
from .frames import make_frames
from .gifwriter import write_gif
from .icons import menu_icons, program_icons
from .icowriter import write_ico
from .led import LARGE, SMALL, digit_strip
from .preview import composed, contact_sheet
from .windows import make_windows


def draw_images():
    images = {}
    for part in (make_frames(), make_buttons(), make_controls(), make_windows()):
        overlap = set(images) & set(part)
        assert not overlap, overlap
        images.update(part)
    images[110] = digit_strip(LARGE)
    images[111] = digit_strip(SMALL)
    for n, size in inventory.SIZES.items():
        im = images[n]
        assert im.size == size, (n, im.size, size)
        mode = "RGBA" if n in inventory.RGBA else "RGB"
        # the alpha channel is carried, never used: keep every pixel opaque
        im = im.convert("RGB").convert(mode)
        images[n] = im
    assert sorted(images) == list(range(1, 112))
    return images


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def save_png(image, path):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    image.save(path, format="PNG", optimize=True)


def generate(assets, docs):
    images = draw_images()
    for n, im in images.items():
        save_png(im, os.path.join(assets, "png", "%03d.png" % n))
    animations = make_animations()
    for name, (frames, delays) in animations.items():
        write(os.path.join(assets, "gif", name), write_gif(frames, delays))
    clips = make_clips()
    for number, (frames, frame_us) in clips.items():
        write(os.path.join(assets, "avi", "%d.avi" % number), write_avi(frames, frame_us))
    menu = menu_icons()
    for name, im in menu.items():
        write(os.path.join(assets, "ico", "_%s.ico" % name), write_ico([im]))
    program = program_icons()
    for g, group in enumerate(program):
        write(os.path.join(assets, "ico", "program%d.ico" % g), write_ico(group))
    if docs:
        save_png(contact_sheet(images, clips, animations, menu, program),
                 os.path.join(docs, "contact-sheet.png"))
        save_png(composed(images, clips), os.path.join(docs, "main-preview.png"))
