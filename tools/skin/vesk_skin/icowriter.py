"""Windows icon (.ico) writer: 24-bit BMP images with a 1-bit transparency mask.

Layout: ICONDIR, one ICONDIRENTRY per image, then per image a BITMAPINFOHEADER with
double height (colour rows then mask rows), bottom-up, rows padded to four bytes."""
import struct


def _entry_data(image):
    """image: RGBA; pixels with alpha below 128 are transparent in the mask."""
    w, h = image.size
    px = image.load()
    stride = (w * 3 + 3) & ~3
    mask_stride = ((w + 31) // 32) * 4
    colour = bytearray()
    mask = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        bits = bytearray(mask_stride)
        for x in range(w):
            r, g, b, a = px[x, y]
            if a < 128:
                r = g = b = 0
                bits[x // 8] |= 0x80 >> (x % 8)
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        colour += row
        mask += bits
    header = struct.pack("<IiiHHIIiiII", 40, w, 2 * h, 1, 24, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    return header + bytes(colour) + bytes(mask)


def write_ico(images):
    datas = [_entry_data(im) for im in images]
    out = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    offset = 6 + 16 * len(images)
    for im, data in zip(images, datas):
        w, h = im.size
        out += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 24, len(data), offset)
        offset += len(data)
    for data in datas:
        out += data
    return bytes(out)
