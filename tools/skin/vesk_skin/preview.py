"""Review pictures (not embedded): a contact sheet and the docked windows composed."""
from PIL import Image, ImageDraw

from . import palette as P
from .paint import truetype

FRAME_ORDER = ("tl", "t", "tr", "l", "r", "bl", "b", "br", "c", "title")


def led_label(strip, digit_w, colon_w, height, spacing, text, initial="0:00:00"):
    """Draws a time display as the LED label composes it from its digit strip."""
    width = sum(digit_w if ch.isdigit() else colon_w if ch == ":" else 0 for ch in initial)
    width -= spacing * (1 + initial.count(":"))
    out = Image.new("RGB", (width, height), (0, 0, 0))
    pen = 0
    for ch in text:
        if ch.isdigit():
            d = int(ch)
            out.paste(strip.crop((d * digit_w, 0, d * digit_w + digit_w, height)), (pen, 0))
            pen += digit_w
        elif ch == ":":
            if pen > 0:
                pen -= spacing
            out.paste(strip.crop((10 * digit_w, 0, 10 * digit_w + colon_w, height)), (pen, 0))
            pen += colon_w
    return out


def frame_window(images, first, w, h):
    p = dict(zip(FRAME_ORDER, (images[first + i] for i in range(10))))
    out = Image.new("RGB", (w, h))
    out.paste(p["c"].resize((w, h)), (0, 0))
    out.paste(p["l"].resize((p["l"].width, h)), (0, 0))
    out.paste(p["r"].resize((p["r"].width, h)), (w - p["r"].width, 0))
    out.paste(p["b"].resize((w, p["b"].height)), (0, h - p["b"].height))
    out.paste(p["t"].resize((w, p["t"].height)), (0, 0))
    out.paste(p["tl"], (0, 0))
    out.paste(p["tr"], (w - p["tr"].width, 0))
    out.paste(p["bl"], (0, h - p["bl"].height))
    out.paste(p["br"], (w - p["br"].width, h - p["br"].height))
    tx = (w - p["tr"].width) // 2 - p["title"].width // 2 + p["tl"].width
    out.paste(p["title"], (tx, 0))
    return out


def reveal(empty, full, x0, y0, x1, y1):
    out = empty.convert("RGB").copy()
    if x1 > x0 and y1 > y0:
        out.paste(full.convert("RGB").crop((x0, y0, x1, y1)), (x0, y0))
    return out


def main_window(images, clips):
    img = images[22].convert("RGB").copy()
    img.paste(images[95], (0, 0))
    buttons = {1: (13, 4, 24), 3: (24, 4, 39), 4: (35, 4, 42), 5: (282, 4, 42),
               6: (293, 4, 45), 7: (304, 4, 96), 8: (13, 15, 63), 9: (13, 59, 66),
               11: (249, 15, 33), 13: (249, 37, 69), 14: (271, 37, 72), 15: (293, 37, 75),
               16: (249, 59, 78), 17: (0, 0, 51), 19: (317, 0, 57), 21: (136, 72, 48)}
    for x, y, n in buttons.values():
        img.paste(images[n].convert("RGB"), (x, y))
    img.paste(images[76].convert("RGB"), (293, 37))   # "Next" shown under the pointer
    level = 20   # volume 70 of 100 on a 29-pixel bar
    img.paste(reveal(images[81], images[82], 0, 29 - level, 20, 29), (13, 28))
    img.paste(led_label(images[110], 13, 6, 19, 2, "0:01:27"), (42, 25))
    img.paste(led_label(images[111], 8, 5, 11, 2, "0:03:54"), (123, 33))
    strip = images[90].convert("RGB").copy()
    ImageDraw.Draw(strip).text((1, -2), "Morning Tide - Harbour Lights", font=truetype(10),
                               fill=(255, 255, 255))
    img.paste(strip, (41, 55))
    img.paste(images[23], (194, 17))
    img.paste(reveal(images[91], images[92], 99 - 62, 0, 99, 11), (35, 72))
    img.paste(reveal(images[93], images[94], 0, 0, 58, 11), (148, 72))
    bal = images[83].convert("RGB").copy()
    bal.paste(images[85], (28, 0))
    img.paste(bal, (249, 72))
    pos = images[86].convert("RGB").copy()
    pos.paste(images[88], (110, 0))
    img.paste(pos, (13, 87))
    img.paste(clips[180][0][3], (13, 72))
    img.paste(clips[151][0][6], (177, 23))
    img.paste(clips[160][0][2], (177, 36))
    return img


def info_window(images):
    img = images[102].convert("RGB").copy()
    img.paste(images[103], (0, 47))
    img.paste(images[105], (0, 0))
    img.paste(images[104], (99, 88))
    return img


def playlist_window(images, w=140, h=100):
    img = frame_window(images, 12, w, h)
    d = ImageDraw.Draw(img)
    font = truetype(10)
    rows = ["1. Morning Tide - Harbour [3:54]", "2. Slow Orbit [4:12]", "3. chip_tune.xm [2:48]",
            "4. Field Notes [5:03]", "5. ***", "6. Low Sun [3:31]"]
    box = Image.new("RGB", (119, 79), P.BG)
    bd = ImageDraw.Draw(box)
    for i, row in enumerate(rows):
        y = 1 + i * 13
        if i == 0:
            bd.rectangle((0, y, 118, y + 12), fill=P.HIGHLIGHT)
        bd.text((2, y), row, font=font, fill=P.TEXT if i else (255, 255, 255))
    img.paste(box, (5, 16))
    d.rectangle((128, 16, 134, 16 + 78 - 1), fill=P.TRACK)
    img.paste(images[108], (128, 16))
    img.paste(images[96], (w - 13, 4))
    img.paste(images[99].convert("RGB"), (116, 4))
    return img


def video_window(images, w=248, h=170):
    img = frame_window(images, 1, w, h)
    sw = w - 80
    strip = images[10].resize((sw, 17))
    cap = images[11]
    d = ImageDraw.Draw(strip)
    text = "harbour lights [0:03:54]"
    font = truetype(10)
    tw = int(d.textlength(text, font=font))
    x = sw // 2 - tw // 2
    for dx, dy in ((1, 0), (1, 1), (1, -1), (0, -1), (0, 1), (-1, -1), (-1, 1), (-1, 0)):
        d.text((x + dx, 1 + dy), text, font=font, fill=P.OUTLINE)
    d.text((x, 1), text, font=font, fill=(255, 255, 255))
    strip.paste(cap, (0, 0))
    strip.paste(cap, (sw - cap.width, 0))
    img.paste(strip, (40, 0))
    pic = Image.new("RGB", (w - 10, h - 21))
    pd = ImageDraw.Draw(pic)
    for y in range(pic.height):   # a stand-in picture: dusk over water
        t = y / pic.height
        pd.line((0, y, pic.width, y), fill=P.mix((240, 150, 90), (20, 40, 80), t) if t < 0.55
                else P.mix((30, 60, 90), (5, 15, 30), (t - 0.55) / 0.45))
    pd.ellipse((pic.width * 0.6, pic.height * 0.3, pic.width * 0.6 + 26, pic.height * 0.3 + 26),
               fill=(255, 220, 160))
    img.paste(pic, (5, 16))
    img.paste(images[96], (w - 13, 4))
    return img


def composed(images, clips):
    info = info_window(images)
    main = main_window(images, clips)
    pl = playlist_window(images)
    video = video_window(images)
    margin = 12
    w = info.width + main.width + pl.width + 2 * margin
    h = 100 + video.height + 3 * margin
    out = Image.new("RGB", (w, h), (58, 62, 66))
    out.paste(info, (margin, margin))
    out.paste(main, (margin + info.width, margin))
    out.paste(pl, (margin + info.width + main.width, margin))
    out.paste(video, ((w - video.width) // 2, 2 * margin + 100))
    return out.resize((w * 2, h * 2), Image.NEAREST)


def contact_sheet(images, clips, animations, menu, program):
    """Every image at twice its size (the large ones at their own), labelled with its number."""
    font = truetype(10)
    cells = []
    for n in sorted(images):
        im = images[n].convert("RGB")
        scale = 1 if im.width > 150 else 2
        cells.append((str(n), im.resize((im.width * scale, im.height * scale), Image.NEAREST)))
    for num, (frames, _) in sorted(clips.items()):
        strip = Image.new("RGB", (sum(f.width * 3 + 2 for f in frames[:12]), frames[0].height * 3))
        x = 0
        for f in frames[:12]:
            strip.paste(f.resize((f.width * 3, f.height * 3), Image.NEAREST), (x, 0))
            x += f.width * 3 + 2
        cells.append(("avi %d" % num, strip))
    for name, (frames, _) in animations.items():
        pick = frames[::4] + [frames[-1]]
        strip = Image.new("RGB", (len(pick) * 64, 19))
        for i, f in enumerate(pick):
            strip.paste(f, (i * 64, 0))
        cells.append((name, strip.resize((strip.width * 2, 38), Image.NEAREST)))
    for name, im in menu.items():
        cells.append(("_" + name, im.resize((32, 32), Image.NEAREST)))
    for g, group in enumerate(program):
        for im in group:
            cells.append(("icon %d/%d" % (g, im.width), im))
    width = 1100
    x = y = 0
    row_h = 0
    placed = []
    for label, im in cells:
        cw = max(im.width, 40) + 14
        if x + cw > width:
            x, y = 0, y + row_h + 8
            row_h = 0
        placed.append((label, im, x, y))
        x += cw
        row_h = max(row_h, im.height + 14)
    sheet = Image.new("RGB", (width, y + row_h + 8), (58, 62, 66))
    d = ImageDraw.Draw(sheet)
    for label, im, x, y in placed:
        d.text((x + 4, y), label, font=font, fill=(230, 230, 230))
        if im.mode == "RGBA":
            sheet.paste(im, (x + 4, y + 13), im)
        else:
            sheet.paste(im, (x + 4, y + 13))
    return sheet
