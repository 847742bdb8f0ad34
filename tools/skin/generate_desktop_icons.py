#!/usr/bin/python3
"""Draws the player's hicolor icons: packaging/icons/hicolor/<N>x<N>/apps/vesk.png.

Each size is drawn at that size from the skin's badge, not scaled from another. Needs
Debian's python3-pil. Run from anywhere:
    /usr/bin/python3 tools/skin/generate_desktop_icons.py
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from vesk_skin.desktop_icons import desktop_icons  # noqa: E402
from vesk_skin.generate import save_png  # noqa: E402


def main():
    top = os.path.normpath(os.path.join(HERE, "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--out", default=os.path.join(top, "packaging", "icons", "hicolor"))
    args = ap.parse_args()
    for size, image in desktop_icons().items():
        save_png(image, os.path.join(args.out, "%dx%d" % (size, size), "apps", "vesk.png"))


if __name__ == "__main__":
    main()
