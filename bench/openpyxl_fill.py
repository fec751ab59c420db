#!/usr/bin/python3
"""The comparison of the Excel benchmark: openpyxl writes the same cells into the same template.

usage: openpyxl_fill.py TEMPLATE CELLS.tsv OUT.xlsx
CELLS.tsv holds one cell a line: sheet, template sheet it copies, row, column, text.
Prints the seconds from opening the template to the saved workbook.
"""
import sys
import time

import openpyxl


def main():
    template, cells_path, out = sys.argv[1:4]
    cells = []
    with open(cells_path, encoding="utf-8") as f:
        for line in f:
            sheet, source, row, col, text = line.rstrip("\n").split("\t", 4)
            cells.append((sheet, source, int(row), int(col), text))
    start = time.perf_counter()
    wb = openpyxl.load_workbook(template)
    wb.template = False
    originals = {}
    sheets = {}
    for sheet, source, _, _, _ in cells:
        if sheet in sheets:
            continue
        if source not in originals:
            ws = wb[source]
            originals[source] = ws
        else:
            ws = wb.copy_worksheet(originals[source])
        sheets[sheet] = ws
    for sheet, source, _, _, _ in cells:
        if sheets[sheet].title != sheet:
            sheets[sheet].title = sheet
    for sheet, _, row, col, text in cells:
        sheets[sheet].cell(row=row, column=col).value = text
    wb.save(out)
    print("%.6f" % (time.perf_counter() - start))


if __name__ == "__main__":
    main()
