#!/usr/bin/python3
# Reads outputs back as another reader sees them and prints one JSON object,
# each file's path to its text: a Word report's paragraphs (table cells too,
# in body order, then headers and footers) from the package XML, a workbook's
# cell values through openpyxl, a PDF's text through pdftotext -layout, a text
# export decoded from GBK.
import json
import subprocess
import sys
import zipfile
import xml.etree.ElementTree as ET

import openpyxl

W = "{http://schemas.openxmlformats.org/wordprocessingml/2006/main}"


def paragraph_text(p):
    out = []
    for node in p.iter():
        if node.tag == W + "t":
            out.append(node.text or "")
        elif node.tag == W + "tab":
            out.append("\t")
        elif node.tag in (W + "br", W + "cr"):
            out.append("\n")
    return "".join(out)


def read_docx(path):
    lines = []
    with zipfile.ZipFile(path) as z:
        parts = ["word/document.xml"] + sorted(
            n for n in z.namelist() if n.startswith(("word/header", "word/footer")) and n.endswith(".xml"))
        for part in parts:
            root = ET.fromstring(z.read(part))
            for p in root.iter(W + "p"):
                lines.append(paragraph_text(p))
    return "\n".join(lines)


def read_xlsx(path):
    book = openpyxl.load_workbook(path)
    lines = []
    for sheet in book.worksheets:
        for row in sheet.iter_rows(values_only=True):
            for value in row:
                if value is not None:
                    lines.append(str(value))
    return "\n".join(lines)


def read(path):
    lower = path.lower()
    if lower.endswith(".docx"):
        return read_docx(path)
    if lower.endswith(".xlsx"):
        return read_xlsx(path)
    if lower.endswith(".pdf"):
        return subprocess.run(["pdftotext", "-layout", path, "-"], check=True, capture_output=True).stdout.decode("utf-8")
    with open(path, "rb") as f:
        return f.read().decode("gbk")


print(json.dumps({path: read(path) for path in sys.argv[1:]}, ensure_ascii=False))
