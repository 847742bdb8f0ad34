"""Uncompressed 24-bit AVI (RIFF) writer: one video stream, no sound.

Layout per Microsoft's "AVI RIFF File Reference": RIFF('AVI ' LIST('hdrl' avih
LIST('strl' strh strf)) LIST('movi' '00db'...) idx1). Frames are bottom-up BGR DIBs with
rows padded to four bytes."""
import struct

AVIF_HASINDEX = 0x10
AVIIF_KEYFRAME = 0x10


def _chunk(fourcc, data):
    pad = b"\0" if len(data) % 2 else b""
    return fourcc + struct.pack("<I", len(data)) + data + pad


def _list(kind, payload):
    return _chunk(b"LIST", kind + payload)


def dib_bytes(image):
    w, h = image.size
    stride = (w * 3 + 3) & ~3
    px = image.load()
    out = bytearray()
    for y in range(h - 1, -1, -1):
        row = bytearray()
        for x in range(w):
            r, g, b = px[x, y][:3]
            row += bytes((b, g, r))
        row += b"\0" * (stride - len(row))
        out += row
    return bytes(out)


def write_avi(frames, frame_us):
    """frames: RGB images of one size; frame_us: microseconds per frame."""
    w, h = frames[0].size
    stride = (w * 3 + 3) & ~3
    frame_size = stride * h
    n = len(frames)
    avih = struct.pack("<14I", frame_us, frame_size * 1000000 // frame_us, 0, AVIF_HASINDEX,
                       n, 0, 1, frame_size, w, h, 0, 0, 0, 0)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, frame_us,
                       1000000, 0, n, frame_size, 0xFFFFFFFF, frame_size, 0, 0, w, h)
    strf = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, frame_size, 0, 0, 0, 0)
    hdrl = _list(b"hdrl", _chunk(b"avih", avih) + _list(b"strl", _chunk(b"strh", strh)
                                                          + _chunk(b"strf", strf)))
    movi_payload = bytearray()
    index = bytearray()
    for f in frames:
        assert f.size == (w, h)
        offset = 4 + len(movi_payload)   # from the 'movi' list type
        data = dib_bytes(f)
        movi_payload += _chunk(b"00db", data)
        index += struct.pack("<4sIII", b"00db", AVIIF_KEYFRAME, offset, len(data))
    body = b"AVI " + hdrl + _list(b"movi", bytes(movi_payload)) + _chunk(b"idx1", bytes(index))
    return b"RIFF" + struct.pack("<I", len(body)) + body
