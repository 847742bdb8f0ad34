"""Number, size and kind of every skin image; the generator checks its drawings against it."""

SIZES = {}


def _set(numbers, size):
    for n in numbers:
        SIZES[n] = size


_set([1], (6, 17)); _set([2], (1, 17)); _set([3], (17, 18)); _set([4], (6, 1))
_set([5], (17, 1)); _set([6], (6, 6)); _set([7], (1, 6)); _set([8], (17, 6))
_set([9], (1, 1)); _set([10], (1, 17)); _set([11], (7, 17))
_set([12], (6, 17)); _set([13], (1, 17)); _set([14], (17, 18)); _set([15], (6, 1))
_set([16], (17, 1)); _set([17], (6, 6)); _set([18], (1, 6)); _set([19], (17, 6))
_set([20], (1, 1)); _set([21], (83, 17))
_set([22], (326, 100)); _set([95], (326, 13))
_set([102], (140, 100)); _set([103], (140, 7))
_set([23], (51, 51))
_set(list(range(24, 30)) + list(range(39, 48)) + list(range(96, 102)), (9, 9))
_set(range(30, 39), (64, 20))
_set(range(48, 51), (10, 11))
_set(list(range(51, 63)) + [105, 106, 107], (9, 100))
_set(range(63, 69), (20, 11))
_set(range(69, 78), (20, 20))
_set(range(78, 81), (64, 11))
_set([81, 82], (20, 29))
_set([83, 84], (64, 11)); _set([85], (8, 11))
_set([86, 87], (300, 9)); _set([88], (8, 9))
_set([90], (133, 11))
_set([91, 92, 93, 94], (99, 11))
_set([104], (35, 7))
_set([108], (7, 12))
_set([109], (340, 280))
_set([110], (136, 19)); _set([111], (85, 11))

RGBA = {27, 28, 30, 40, 48, 76, 80, 81, 91, 93, 99, 102, 106, 109}

# No control uses number 89, yet storage counts 111 images: it holds a spare lit thumb
# of the position slider's size.
_set([89], (8, 9))

assert sorted(SIZES) == list(range(1, 112))
assert len(RGBA) == 14
