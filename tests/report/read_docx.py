#!/usr/bin/python3
# Reads a report with python-docx and prints its paragraphs and table rows,
# one a line, as another reader of .docx files sees them.
import sys

import docx

document = docx.Document(sys.argv[1])
for paragraph in document.paragraphs:
    print("P\t" + paragraph.text.replace("\n", " "))
for index, table in enumerate(document.tables, 1):
    for row in table.rows:
        print("T%d\t" % index + "|".join(cell.text for cell in row.cells))
