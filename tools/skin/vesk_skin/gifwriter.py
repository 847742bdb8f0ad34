"""A GIF89a writer of our own: global palette, per-frame delays, no looping extension.

Format reference: the GIF89a format document (CompuServe, 1990), sections 18-23
(header, logical screen, colour table, graphic control extension, image descriptor) and
Appendix F (variable-length-code LZW)."""
import struct


class _BitWriter:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.nbits = 0

    def write(self, code, size):
        self.acc |= code << self.nbits
        self.nbits += size
        while self.nbits >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.nbits -= 8

    def finish(self):
        if self.nbits:
            self.out.append(self.acc & 0xFF)
        return bytes(self.out)


def lzw_encode(indices, min_code_size):
    clear = 1 << min_code_size
    eoi = clear + 1
    bits = _BitWriter()
    code_size = min_code_size + 1
    next_code = eoi + 1
    table = {}
    bits.write(clear, code_size)
    prefix = indices[0]
    for k in indices[1:]:
        key = (prefix, k)
        if key in table:
            prefix = table[key]
            continue
        bits.write(prefix, code_size)
        if next_code < 4096:
            table[key] = next_code
            next_code += 1
            # the decoder widens its codes one entry later than we add them
            if next_code > (1 << code_size) and code_size < 12:
                code_size += 1
        else:
            bits.write(clear, code_size)
            table = {}
            code_size = min_code_size + 1
            next_code = eoi + 1
        prefix = k
    bits.write(prefix, code_size)
    bits.write(eoi, code_size)
    return bits.finish()


def _sub_blocks(data):
    out = bytearray()
    for i in range(0, len(data), 255):
        chunk = data[i:i + 255]
        out.append(len(chunk))
        out += chunk
    out.append(0)
    return bytes(out)


def build_palette(frames):
    colours = []
    seen = {}
    for f in frames:
        for c in f.getdata():
            if c not in seen:
                seen[c] = len(colours)
                colours.append(c)
    if len(colours) > 256:
        raise ValueError("more than 256 colours in an animation")
    return colours, seen


def write_gif(frames, delays_ms):
    """frames: RGB images of one size; delays in ms (multiples of 10)."""
    assert len(frames) == len(delays_ms)
    w, h = frames[0].size
    colours, index = build_palette(frames)
    bits = max(1, (len(colours) - 1).bit_length())
    table_size = 1 << bits
    out = bytearray(b"GIF89a")
    out += struct.pack("<HHBBB", w, h, 0x80 | 0x70 | (bits - 1), 0, 0)
    for i in range(table_size):
        out += bytes(colours[i] if i < len(colours) else (0, 0, 0))
    min_code = max(2, bits)
    for frame, delay in zip(frames, delays_ms):
        assert frame.size == (w, h) and delay % 10 == 0
        # graphic control: disposal 1 (leave in place), no transparency
        out += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 1 << 2, delay // 10, 0, 0)
        out += struct.pack("<BHHHHB", 0x2C, 0, 0, w, h, 0)
        out.append(min_code)
        out += _sub_blocks(lzw_encode([index[c] for c in frame.getdata()], min_code))
    out.append(0x3B)
    return bytes(out)
