#!/usr/bin/python3
# Fills the Beijing-2 template with python-docx: the texts at the bookmarks and
# the member rows inserted above the row of 检测结果, as the report has them.
# Usage: report_pydocx.py TEMPLATE TEXTS.json OUT.docx; prints the seconds taken
# (elapsed, then processor time).
import copy
import io
import json
import sys
import time
import zipfile

import docx
from docx.oxml import OxmlElement
from docx.oxml.ns import qn
from docx.table import _Cell

template, texts_path, out = sys.argv[1:4]
with open(texts_path, encoding="utf-8") as f:
    texts = json.load(f)

start = time.perf_counter()
start_cpu = time.process_time()
# python-docx opens documents only: the template's main part becomes a document's
source = zipfile.ZipFile(template)
buffer = io.BytesIO()
with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as target:
    for item in source.infolist():
        data = source.read(item.filename)
        if item.filename == "[Content_Types].xml":
            data = data.replace(b"template.main+xml", b"document.main+xml")
        target.writestr(item, data)
buffer.seek(0)
document = docx.Document(buffer)
body = document.element.body

marks = {m.get(qn("w:name")): m for m in body.iter(qn("w:bookmarkStart"))}
for name, text in texts["bookmarks"].items():
    run = OxmlElement("w:r")
    t = OxmlElement("w:t")
    t.set("{http://www.w3.org/XML/1998/namespace}space", "preserve")
    t.text = text
    run.append(t)
    marks[name].addnext(run)

row = marks["检测结果"]
while row.tag != qn("w:tr"):
    row = row.getparent()
table = docx.table.Table(row.getparent(), document._body)
proto = copy.deepcopy(row)
for t in proto.iter(qn("w:t")):
    t.text = ""
for mark in list(proto.iter(qn("w:bookmarkStart"), qn("w:bookmarkEnd"))):
    mark.getparent().remove(mark)
for values in texts["rows"]:
    new = copy.deepcopy(proto)
    row.addprevious(new)
    for tc, value in zip(new.iter(qn("w:tc")), values):
        _Cell(tc, table).text = value
document.save(out)
print("%.6f %.6f" % (time.perf_counter() - start, time.process_time() - start_cpu))
