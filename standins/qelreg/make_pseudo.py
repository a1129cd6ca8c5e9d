#!/usr/bin/env python3
"""make_pseudo.py ENGLISH_RC OUTPUT_RC: the pseudo-translation XX of the English text library.

Each text becomes "[text text text]": three times as long as the English, as a long translation
is, its words as wide as real ones, its end marked so that a text cut short shows. The labels of
buttons and check boxes stay as they are: their controls keep one size in every language, and a
translation keeps them short.
"""
import re
import sys

LABELS = {10002, 10003, 10006, 10007, 10008, 10009, 10011, 10012, 10104, 10105, 10106, 11103,
          11104, 17009, 17015}
ENTRY = re.compile(r'^(\s*)(\d+)(\s+)"(.*)"\s*$')


def pseudo(line):
    entry = ENTRY.match(line)
    if not entry or int(entry.group(2)) in LABELS:
        return line
    indent, number, gap, text = entry.groups()
    return f'{indent}{number}{gap}"[{text} {text} {text}]"\n'


def main():
    english, output = sys.argv[1:3]
    with open(english, encoding="utf-8") as source:
        lines = source.readlines()
    with open(output, "w", encoding="utf-8") as target:
        target.write("// Made by standins/qelreg/make_pseudo.py from en.rc.\n")
        target.writelines(pseudo(line) for line in lines)


if __name__ == "__main__":
    main()
