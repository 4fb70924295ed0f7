"""A minimal PNG encoder: 8-bit RGB or RGBA, one IDAT chunk, zlib from the standard library."""

import struct
import zlib

COLOR_TYPE_RGB = 2
COLOR_TYPE_RGBA = 6


def _chunk(kind: bytes, data: bytes) -> bytes:
    crc = zlib.crc32(kind + data) & 0xFFFFFFFF
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", crc)


def _paeth(a: int, b: int, c: int) -> int:
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_row(row: bytes, prev: bytes, bpp: int) -> bytes:
    """Pick the row filter with the smallest sum of absolute residuals (the usual heuristic)."""
    n = len(row)
    candidates = [bytes([0]) + row]
    sub = bytearray(n)
    up = bytearray(n)
    avg = bytearray(n)
    pae = bytearray(n)
    for i in range(n):
        left = row[i - bpp] if i >= bpp else 0
        above = prev[i]
        upper_left = prev[i - bpp] if i >= bpp else 0
        x = row[i]
        sub[i] = (x - left) & 0xFF
        up[i] = (x - above) & 0xFF
        avg[i] = (x - ((left + above) >> 1)) & 0xFF
        pae[i] = (x - _paeth(left, above, upper_left)) & 0xFF
    candidates += [bytes([1]) + sub, bytes([2]) + up, bytes([3]) + avg, bytes([4]) + pae]

    def cost(line: bytes) -> int:
        return sum(v if v < 128 else 256 - v for v in line[1:])

    return min(candidates, key=cost)


def encode_png(width: int, height: int, pixels: bytes, color_type: int) -> bytes:
    """pixels: rows top to bottom, 3 (RGB) or 4 (RGBA) bytes per pixel, no padding."""
    bpp = 3 if color_type == COLOR_TYPE_RGB else 4
    stride = width * bpp
    if len(pixels) != stride * height:
        raise ValueError("pixel buffer does not match the image size")
    raw = bytearray()
    prev = bytes(stride)
    for y in range(height):
        row = bytes(pixels[y * stride:(y + 1) * stride])
        raw += _filter_row(row, prev, bpp)
        prev = row
    header = struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n"
            + _chunk(b"IHDR", header)
            + _chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + _chunk(b"IEND", b""))


def write_png(path: str, width: int, height: int, pixels: bytes, color_type: int) -> None:
    with open(path, "wb") as f:
        f.write(encode_png(width, height, pixels, color_type))
