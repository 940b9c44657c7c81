"""Pictures of the screen or of a window, and the colours the program draws in.

Plain Pillow images: no X server needed to compare or measure them.
"""

BLACK = (0, 0, 0)
GREEN = (0, 150, 50)  # the colour the points are drawn in


class Picture:
    """An RGB picture (a Pillow image); colours are (r, g, b) tuples."""

    def __init__(self, image):
        self.image = image
        self.width, self.height = image.size

    def __eq__(self, other):
        if not isinstance(other, Picture):
            return NotImplemented
        return self.image.size == other.image.size and self.image.tobytes() == other.image.tobytes()

    def _counts(self):
        return {rgb: n for n, rgb in self.image.getcolors(max(self.width * self.height, 1)) or []}

    def colours(self):
        return set(self._counts())

    def count(self, colour=GREEN):
        return self._counts().get(colour, 0)

    def crop(self, x, y, width, height):
        """The part inside the rectangle; clipped to the picture, never padded."""
        x0, y0 = max(x, 0), max(y, 0)
        x1, y1 = max(min(x + width, self.width), x0), max(min(y + height, self.height), y0)
        return Picture(self.image.crop((x0, y0, x1, y1)))

    def spots(self, colour=GREEN):
        """The (x, y) of every pixel of the colour."""
        # bytes.find runs at C speed; a match that starts inside a pixel is skipped.
        data, wanted, width = self.image.tobytes(), bytes(colour), self.width
        found, at = [], data.find(wanted)
        while at >= 0:
            if at % 3:
                at = data.find(wanted, at + 1)
                continue
            found.append((at // 3 % width, at // 3 // width))
            at = data.find(wanted, at + 3)
        return found

    # Medians, not means: a few points thrown far out draw long lines that would pull a mean.

    def centre(self, colour=GREEN):
        """Median position of the pixels of the colour, relative to the picture's centre."""
        spots = self.spots(colour)
        if not spots:
            return None
        return (
            _median([x for x, _ in spots]) - self.width / 2,
            _median([y for _, y in spots]) - self.height / 2,
        )

    def reach(self, colour=GREEN):
        """Median distance of the pixels of the colour from the picture's centre."""
        spots = self.spots(colour)
        if not spots:
            return 0.0
        cx, cy = self.width / 2, self.height / 2
        return _median([((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 for x, y in spots])

    def __repr__(self):
        return f"<Picture {self.width}x{self.height}, {self.count(GREEN)} green>"


def _median(values):
    values = sorted(values)
    return values[len(values) // 2]
