# Writes the image strip of the list kit's tests: four 16 x 16 images in one
# row, each a solid colour (image n: kColours[n]) inside a pure-green border
# one pixel wide, which the list leaves out.
import struct
import sys

COLOURS = [(0, 0, 255), (255, 255, 0), (255, 0, 0), (0, 0, 128)]  # RGB
W, H, N = 16, 16, 4
width = W * N
stride = (width * 3 + 3) & ~3
rows = []
for y in range(H):
    row = bytearray()
    for x in range(width):
        n, ix = divmod(x, W)
        border = ix == 0 or ix == W - 1 or y == 0 or y == H - 1
        r, g, b = (0, 255, 0) if border else COLOURS[n]
        row += bytes((b, g, r))
    row += b"\0" * (stride - len(row))
    rows.append(bytes(row))
pixels = b"".join(reversed(rows))
header = struct.pack("<IiiHHIIiiII", 40, width, H, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
with open(sys.argv[1], "wb") as f:
    f.write(struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 54))
    f.write(header)
    f.write(pixels)
