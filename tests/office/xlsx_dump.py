#!/usr/bin/python3
"""Prints a workbook as JSON, read by openpyxl: an outside reader for the tests.

usage: xlsx_dump.py FILE [SHEET ...]
For every sheet (or only those named): its name, state, the cells with their
values and types, the merged ranges, the print area, column widths, row
heights and page setup (with its scale and whether it fits to pages); and
which sheet is active.
"""
import json
import sys
import warnings

import openpyxl

warnings.simplefilter("ignore")


def main():
    path = sys.argv[1]
    only = set(sys.argv[2:])
    wb = openpyxl.load_workbook(path)
    out = {"sheets": [ws.title for ws in wb.worksheets], "active": wb.active.title, "detail": {}}
    for ws in wb.worksheets:
        if only and ws.title not in only:
            continue
        cells = {}
        for row in ws.iter_rows():
            for c in row:
                if c.value is not None:
                    cells[c.coordinate] = [c.value if isinstance(c.value, (str, int, float)) else str(c.value),
                                           c.data_type]
        area = ws.print_area
        if isinstance(area, (list, tuple)):
            area = ",".join(area)
        out["detail"][ws.title] = {
            "cells": cells,
            "merges": sorted(str(r) for r in ws.merged_cells.ranges),
            "print_area": area,
            "widths": {k: v.width for k, v in ws.column_dimensions.items() if v.width},
            "heights": {str(k): v.height for k, v in ws.row_dimensions.items() if v.height},
            "orientation": ws.page_setup.orientation,
            "paper": ws.page_setup.paperSize,
            "scale": ws.page_setup.scale,
            "fit_to_page": bool(ws.sheet_properties.pageSetUpPr and ws.sheet_properties.pageSetUpPr.fitToPage),
            "row_breaks": [b.id for b in ws.row_breaks.brk],
            "selected": bool(ws.sheet_view.tabSelected),
        }
    json.dump(out, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main()
