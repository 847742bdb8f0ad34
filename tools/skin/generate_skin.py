#!/usr/bin/python3
"""Regenerates the skin artwork: src/skin/assets/ and the review pictures in docs/skin/.

Needs Debian's python3-pil and fonts-dejavu-core. Run from anywhere:
    /usr/bin/python3 tools/skin/generate_skin.py
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from vesk_skin.generate import generate  # noqa: E402


def main():
    top = os.path.normpath(os.path.join(HERE, "..", ".."))
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--assets", default=os.path.join(top, "src", "skin", "assets"))
    ap.add_argument("--docs", default=os.path.join(top, "docs", "skin"))
    ap.add_argument("--no-docs", action="store_true", help="skip the review pictures")
    args = ap.parse_args()
    generate(args.assets, None if args.no_docs else args.docs)


if __name__ == "__main__":
    main()
