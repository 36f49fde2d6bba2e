#!/usr/bin/env python3
"""Writes the PNG seeds of the png_input fuzzer: one small picture of each kind a PNG can be.

Kept so that the committed seeds can be remade; only the standard library is used, so every
colour type, bit depth and the interlaced layout are chosen exactly rather than by an encoder.
Usage: fuzz/make_png_seeds.py fuzz/corpus/png_input
"""
import pathlib
import struct
import sys
import zlib

# Adam7: start column, start row, column step, row step of each pass.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
         (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}  # by colour type: gray, RGB, palette, gray+alpha, RGBA


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def pack_row(samples, depth):
    """Packs one row of samples; depths below 8 fill each byte from its high bits."""
    if depth == 16:
        return b"".join(struct.pack(">H", s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, bits, filled = bytearray(), 0, 0
    for s in samples:
        bits = (bits << depth) | s
        filled += depth
        if filled == 8:
            out.append(bits)
            bits, filled = 0, 0
    if filled:
        out.append(bits << (8 - filled))
    return bytes(out)


def scanlines(pixels, width, height, channels, depth, interlaced):
    """The filtered image data: every row with filter type 0, in passes when interlaced."""
    passes = ADAM7 if interlaced else [(0, 0, 1, 1)]
    data = bytearray()
    for x0, y0, dx, dy in passes:
        for y in range(y0, height, dy):
            row = [s for x in range(x0, width, dx) for s in pixels[y][x]]
            if row:
                data += b"\0" + pack_row(row, depth)
    return bytes(data)


def png(width, height, colour_type, depth, pixels, interlaced=False, extra=()):
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, int(interlaced))
    data = scanlines(pixels, width, height, CHANNELS[colour_type], depth, interlaced)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            b"".join(chunk(kind, body) for kind, body in extra) +
            chunk(b"IDAT", zlib.compress(data, 9)) + chunk(b"IEND", b""))


def grid(width, height, sample):
    return [[sample(x, y) for x in range(width)] for y in range(height)]


def seeds():
    palette = bytes([0, 0, 0, 255, 200, 0, 0, 180, 255, 255, 128, 0])
    yield "rgb_1x1.png", png(1, 1, 2, 8, [[(255, 128, 0)]])
    yield "gray_1bit_9x3.png", png(9, 3, 0, 1, grid(9, 3, lambda x, y: ((x + y) % 2,)))
    yield "gray_4bit_5x4.png", png(5, 4, 0, 4, grid(5, 4, lambda x, y: ((x * 3 + y) % 16,)))
    yield "gray_alpha_8bit_4x4.png", png(4, 4, 4, 8,
                                         grid(4, 4, lambda x, y: (x * 60, y * 80)))
    yield "palette_2bit_6x3.png", png(6, 3, 3, 2, grid(6, 3, lambda x, y: ((x + y) % 4,)),
                                      extra=[(b"PLTE", palette), (b"tRNS", bytes([255, 128]))])
    yield "rgb_16bit_3x2.png", png(3, 2, 2, 16,
                                   grid(3, 2, lambda x, y: (x * 30000, y * 65535, 4660)))
    yield "rgba_8bit_4x3.png", png(4, 3, 6, 8,
                                   grid(4, 3, lambda x, y: (255, x * 80, y * 100, 60 * x + 15)))
    yield "rgba_16bit_interlaced_9x9.png", png(
        9, 9, 6, 16, grid(9, 9, lambda x, y: (x * 7000, y * 7000, 30000, (x + y) * 4000)),
        interlaced=True)
    yield "gray_8bit_interlaced_with_gamma_10x7.png", png(
        10, 7, 0, 8, grid(10, 7, lambda x, y: ((x * 25 + y * 9) % 256,)), interlaced=True,
        extra=[(b"gAMA", struct.pack(">I", 45455))])


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in seeds():
        (folder / name).write_bytes(data)


if __name__ == "__main__":
    main()
