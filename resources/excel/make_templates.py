#!/usr/bin/python3
"""Writes the unpacked OOXML folders of Rebound's five Excel templates.

The folders beside this script are what the build packs into Tools/报表*.xltx;
this script is how they were made: a change of layout is made here and the
folders are written again (python3 make_templates.py). Each form lays out
labels, borders and merged cells around the cells that the export writes.
"""
import os
import shutil
from xml.sax.saxutils import escape

HERE = os.path.dirname(os.path.abspath(__file__))
MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL_NS = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
DECL = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'

# ---------------------------------------------------------------- styles

FONTS = [  # (name, size, bold)
    ("宋体", 10, False),  # 0 body
    ("黑体", 16, True),   # 1 title
    ("宋体", 10, True),   # 2 headings
    ("宋体", 9, False),   # 3 small (railway form)
    ("黑体", 24, True),   # 4 cover title
    ("宋体", 14, False),  # 5 cover lines
    ("宋体", 9, True),    # 6 small headings
]
BORDERS = ["none", "all", "bottom"]

# name: (font, border, horizontal, vertical, wrap)
STYLES = {
    "default": (0, "none", None, "center", False),
    "title": (1, "none", "center", "center", False),
    "label": (0, "all", "center", "center", True),
    "value": (0, "all", "center", "center", True),
    "valueL": (0, "all", "left", "center", True),
    "head": (2, "all", "center", "center", True),
    "text": (0, "none", "left", "center", False),
    "textR": (0, "none", "right", "center", False),
    "note": (0, "none", "left", "center", True),
    "block": (0, "all", "left", "top", True),
    "sLabel": (3, "all", "center", "center", True),
    "sValue": (3, "all", "center", "center", True),
    "sValueL": (3, "all", "left", "center", True),
    "sHead": (6, "all", "center", "center", True),
    "sText": (3, "none", "left", "center", False),
    "sTextR": (3, "none", "right", "center", False),
    "sTextC": (3, "none", "center", "center", False),
    "coverTitle": (4, "none", "center", "center", False),
    "coverLine": (5, "bottom", "left", "bottom", False),
    "heading": (2, "none", "center", "center", False),
}
STYLE_INDEX = {name: i for i, name in enumerate(STYLES)}


def styles_xml():
    fonts = "".join(
        '<font>%s<sz val="%d"/><name val="%s"/><charset val="134"/></font>' % ("<b/>" if b else "", sz, n)
        for n, sz, b in FONTS)
    borders = ['<border><left/><right/><top/><bottom/><diagonal/></border>',
               '<border><left style="thin"><color auto="1"/></left><right style="thin"><color auto="1"/></right>'
               '<top style="thin"><color auto="1"/></top><bottom style="thin"><color auto="1"/></bottom>'
               '<diagonal/></border>',
               '<border><left/><right/><top/><bottom style="thin"><color auto="1"/></bottom><diagonal/></border>']
    xfs = []
    for font, border, h, v, wrap in STYLES.values():
        align = ""
        attrs = []
        if h:
            attrs.append('horizontal="%s"' % h)
        if v:
            attrs.append('vertical="%s"' % v)
        if wrap:
            attrs.append('wrapText="1"')
        if attrs:
            align = "<alignment %s/>" % " ".join(attrs)
        xfs.append('<xf numFmtId="0" fontId="%d" fillId="0" borderId="%d" xfId="0" applyFont="1" '
                   'applyBorder="1" applyAlignment="1">%s</xf>' % (font, BORDERS.index(border), align))
    return (DECL + '<styleSheet xmlns="%s">' % MAIN_NS +
            '<fonts count="%d">%s</fonts>' % (len(FONTS), fonts) +
            '<fills count="2"><fill><patternFill patternType="none"/></fill>'
            '<fill><patternFill patternType="gray125"/></fill></fills>' +
            '<borders count="%d">%s</borders>' % (len(borders), "".join(borders)) +
            '<cellStyleXfs count="1"><xf numFmtId="0" fontId="0" fillId="0" borderId="0"/></cellStyleXfs>' +
            '<cellXfs count="%d">%s</cellXfs>' % (len(xfs), "".join(xfs)) +
            '<cellStyles count="1"><cellStyle name="常规" xfId="0" builtinId="0"/></cellStyles>'
            '</styleSheet>')

# ---------------------------------------------------------------- sheets


def col_name(c):
    s = ""
    while c:
        c, r = divmod(c - 1, 26)
        s = chr(65 + r) + s
    return s


def col_index(name):
    n = 0
    for ch in name:
        n = n * 26 + ord(ch) - 64
    return n


class Sheet:
    def __init__(self, name, last_col, landscape=False):
        self.name = name
        self.last_col = last_col
        self.landscape = landscape
        self.cells = {}    # (row, col) -> [style, text]
        self.merges = []
        self.widths = {}
        self.heights = {}
        self.breaks = []
        self.print_rows = 0

    def width(self, cols, w):
        for c in cols.split(","):
            if ":" in c:
                a, b = c.split(":")
                for i in range(col_index(a), col_index(b) + 1):
                    self.widths[i] = w
            else:
                self.widths[col_index(c)] = w

    def box(self, row, c1, c2=None, style="value", text=None, rows=1):
        """Formats the cells row..row+rows-1, c1..c2 (letters), merges them and writes text."""
        c2 = c2 or c1
        a, b = col_index(c1), col_index(c2)
        for r in range(row, row + rows):
            for c in range(a, b + 1):
                self.cells[(r, c)] = [style, None]
        if rows > 1 or b > a:
            self.merges.append("%s%d:%s%d" % (c1, row, c2, row + rows - 1))
        if text is not None:
            self.cells[(row, a)][1] = text

    def xml(self, selected):
        rows = sorted({r for r, _ in self.cells} | set(self.heights))
        data = []
        for r in rows:
            attrs = ' ht="%g" customHeight="1"' % self.heights[r] if r in self.heights else ""
            cells = []
            for (rr, c), (style, text) in sorted(self.cells.items()):
                if rr != r:
                    continue
                ref = "%s%d" % (col_name(c), r)
                s = STYLE_INDEX[style]
                if text is None:
                    cells.append('<c r="%s" s="%d"/>' % (ref, s))
                else:
                    cells.append('<c r="%s" s="%d" t="inlineStr"><is><t>%s</t></is></c>' % (ref, s, escape(text)))
            data.append('\n<row r="%d"%s>%s</row>' % (r, attrs, "".join(cells)))
        cols = "".join('<col min="%d" max="%d" width="%g" customWidth="1"/>' % (c, c, w)
                       for c, w in sorted(self.widths.items()))
        merges = ""
        if self.merges:
            merges = '<mergeCells count="%d">%s</mergeCells>' % (
                len(self.merges), "".join('\n<mergeCell ref="%s"/>' % m for m in self.merges)) + "\n"
        breaks = ""
        if self.breaks:
            breaks = '<rowBreaks count="%d" manualBreakCount="%d">%s</rowBreaks>' % (
                len(self.breaks), len(self.breaks),
                "".join('<brk id="%d" max="16383" man="1"/>' % b for b in self.breaks))
        return (DECL + '<worksheet xmlns="%s" xmlns:r="%s">' % (MAIN_NS, REL_NS) +
                '<sheetPr><pageSetUpPr fitToPage="1"/></sheetPr>' +
                '<dimension ref="A1:%s%d"/>' % (col_name(self.last_col), self.print_rows) +
                '<sheetViews><sheetView %sshowGridLines="0" workbookViewId="0">'
                '<selection activeCell="A1" sqref="A1"/></sheetView></sheetViews>'
                % ('tabSelected="1" ' if selected else "") +
                '<sheetFormatPr defaultRowHeight="14.25"/>' +
                '<cols>%s</cols>' % cols +
                '\n<sheetData>%s\n</sheetData>\n' % "".join(data) + merges +
                '<printOptions horizontalCentered="1"/>'
                '<pageMargins left="0.5" right="0.5" top="0.6" bottom="0.6" header="0.3" footer="0.3"/>' +
                '<pageSetup paperSize="9" orientation="%s" fitToWidth="1" fitToHeight="0"/>'
                % ("landscape" if self.landscape else "portrait") + breaks + '</worksheet>')


def sign_row(ws, row, last, text="检测：                记录：                校核：", style="text"):
    ws.box(row, "A", last, style, text)
    ws.heights[row] = 22


# ---------------------------------------------------------------- the forms

def summary_sheet():
    """汇总表: header block, 17 component rows (13..29), conclusion in C30."""
    ws = Sheet("汇总表", 11)
    ws.width("A", 6)
    ws.width("B", 10)
    ws.width("C:D", 6)
    ws.width("E", 9)
    ws.width("F:G", 10)
    ws.width("H", 9)
    ws.width("I:J", 6)
    ws.width("K", 13)
    ws.box(1, "A", "K", "title", "回弹法检测混凝土抗压强度结果汇总表")
    ws.heights[1] = 32
    ws.box(2, "K", None, "textR")
    ws.heights[2] = 18
    labels = [("工程名称", "委托编号"), ("委托单位", "委托日期"), ("检测单位", "报告日期"), ("施工单位", "检测依据")]
    for i, (left, right) in enumerate(labels):
        r = 3 + i
        ws.box(r, "A", "C", "label", left)
        ws.box(r, "D", "G", "valueL")
        ws.box(r, "H", "I", "label", right)
        ws.box(r, "J", "K", "valueL")
        ws.heights[r] = 22
    ws.heights[6] = 28
    ws.heights[7] = 8
    ws.box(8, "A", None, "head", "序号", rows=5)
    ws.box(8, "B", "D", "head", "构件名称", rows=5)
    ws.box(8, "E", None, "head", "设计强度等级", rows=5)
    ws.box(8, "F", None, "head", "碳化深度平均值（mm）", rows=5)
    ws.box(8, "G", "J", "head", "测区混凝土强度换算值（MPa）", rows=3)
    ws.box(11, "G", None, "head", "平均值", rows=2)
    ws.box(11, "H", None, "head", "标准差", rows=2)
    ws.box(11, "I", "J", "head", "最小值", rows=2)
    ws.box(8, "K", None, "head", "构件现龄期混凝土强度推定值（MPa）", rows=5)
    for r in range(8, 13):
        ws.heights[r] = 15
    for r in range(13, 30):
        ws.box(r, "A", None, "value")
        ws.box(r, "B", "D", "value")
        for c in "EFGH":
            ws.box(r, c, None, "value")
        ws.box(r, "I", "J", "value")
        ws.box(r, "K", None, "value")
        ws.heights[r] = 19
    ws.box(30, "A", "B", "label", "检测结论")
    ws.box(30, "C", "K", "block")
    ws.heights[30] = 64
    sign_row(ws, 31, "K", "批准：                审核：                检测：")
    ws.print_rows = 31
    return ws


AREA_COLS = [("C", "D"), ("E", None), ("F", None), ("G", None), ("H", None), ("I", "J"),
             ("K", None), ("L", "M"), ("N", None), ("O", None), ("P", None), ("Q", None)]


def area_widths(ws):
    ws.width("A", 6)
    ws.width("B", 12)
    ws.width("C,E:I,K:L,N:Q", 6)
    ws.width("D,J,M", 1.5)


def area_row(ws, row, label, style="value", label_cols=("A", "B"), numbers=False):
    if label is not None:
        ws.box(row, label_cols[0], label_cols[1], "label", label)
    for i, (a, b) in enumerate(AREA_COLS):
        ws.box(row, a, b, style, str(i + 1) if numbers else None)


def readings(ws, first):
    ws.box(first, "A", None, "label", "回弹值", rows=16)
    for i in range(16):
        ws.box(first + i, "B", None, "label", "R%d" % (i + 1))
        area_row(ws, first + i, None)


def data_sheet_1():
    """Format 1: five blocks of 30 rows, one component each."""
    ws = Sheet("sheet1", 17)
    area_widths(ws)
    for k in range(5):
        b = 30 * k
        ws.box(b + 1, "A", "Q", "title", "回弹法检测原始记录表")
        ws.heights[b + 1] = 28
        ws.box(b + 2, "A", "Q", "textR")
        ws.box(b + 3, "A", "B", "label", "构件名称")
        ws.box(b + 3, "C", "I", "valueL")
        ws.box(b + 3, "J", "L", "label", "设计强度等级")
        ws.box(b + 3, "M", "Q", "value")
        area_row(ws, b + 4, "测区")
        readings(ws, b + 5)
        for i, label in enumerate(["碳化深度(mm)", "平均回弹值", "角度修正值", "浇筑面修正值", "修正后回弹值",
                                   "强度换算值(MPa)", "测区强度值(MPa)"]):
            area_row(ws, b + 21 + i, label)
        ws.box(b + 28, "A", "B", "label", "平均值(MPa)")
        ws.box(b + 28, "C", "E", "value")
        ws.box(b + 28, "F", "G", "label", "最小值(MPa)")
        ws.box(b + 28, "H", "J", "value")
        ws.box(b + 28, "K", "M", "label", "标准差(MPa)")
        ws.box(b + 28, "N", "Q", "value")
        ws.box(b + 29, "A", "C", "label", "强度推定值(MPa)")
        ws.box(b + 29, "D", "Q", "value")
        for r in range(b + 3, b + 30):
            ws.heights[r] = 17
        sign_row(ws, b + 30, "Q")
        if k:
            ws.breaks.append(b)
    ws.print_rows = 150
    return ws


def data_sheet_2(format4):
    """Formats 2 and 4: five blocks of 45 (format 4: 44) rows."""
    h = 44 if format4 else 45
    ws = Sheet("sheet1", 17)
    area_widths(ws)
    heads = [("工程名称", "设计强度等级"), ("构件名称", "浇筑日期")]
    if not format4:
        heads.insert(0, ("委托单位", "委托编号"))
    for k in range(5):
        b = h * k
        ws.box(b + 1, "A", "Q", "title", "回弹法检测混凝土抗压强度原始记录")
        ws.heights[b + 1] = 28
        ws.heights[b + 2] = 8
        for i, (left, right) in enumerate(heads):
            r = b + 3 + i
            ws.box(r, "A", "B", "label", left)
            ws.box(r, "C", "H", "valueL")
            ws.box(r, "I", "K", "label", right)
            ws.box(r, "L", "Q", "valueL")
            ws.heights[r] = 18
        a = b + 3 + len(heads)
        area_row(ws, a, "测区")
        readings(ws, a + 1)
        area_row(ws, a + 17, "碳化深度(mm)")
        last = "泵送混凝土" if format4 else "检测员证号"
        for i, (l1, l2, l3) in enumerate([("测试面", "回弹仪型号", "检测日期"),
                                          ("表面状态", "回弹仪编号", "检定证号"),
                                          ("测试角度", "率定值", last)]):
            r = a + 18 + i
            ws.box(r, "A", "B", "label", l1)
            ws.box(r, "C", "E", "value")
            ws.box(r, "F", "G", "label", l2)
            ws.box(r, "H", "J", "value")
            ws.box(r, "K", "M", "label", l3)
            ws.box(r, "N", "Q", "value")
        ws.heights[a + 21] = 6
        ws.heights[a + 22] = 6
        ws.box(a + 23, "A", "Q", "heading", "测区强度计算")
        calc = ["平均回弹值", "角度修正值", "角度修正后", "浇筑面修正值", "浇筑面修正后",
                "平均碳化深度(mm)", "强度换算值(MPa)"]
        if not format4:
            calc += ["泵送修正值", "修正后强度(MPa)"]
        area_row(ws, a + 24, "测区")
        for i, label in enumerate(calc):
            area_row(ws, a + 25 + i, label)
        s = a + 25 + len(calc)
        for i, label in enumerate(["计算结果", "测强曲线", "检测依据"]):
            ws.box(s + i, "A", "B", "label", label)
            ws.box(s + i, "C", "Q", "valueL")
        for r in range(a, s + 3):
            ws.heights.setdefault(r, 15)
        sign_row(ws, s + 4, "Q")
        if k:
            ws.breaks.append(b)
    ws.print_rows = 5 * h
    return ws


def data_sheet_3():
    """Format 3 (railway): five blocks of 24 rows, landscape."""
    ws = Sheet("sheet1", 29, landscape=True)
    ws.width("A:B", 6)
    ws.width("C:R", 4.2)
    ws.width("S", 6.5)
    ws.width("T", 5.5)
    ws.width("U", 10)
    ws.width("V:Z", 6.5)
    ws.width("AA", 10)
    ws.width("AB", 6.5)
    ws.width("AC", 8)
    reading_cols = [col_name(c) for c in range(3, 19)]
    tail = [("S", "碳化深度（mm）"), ("T", "测试角度（°）"), ("U", "测试面状态"), ("V", "平均回弹值"),
            ("W", "角度修正值"), ("X", "角度修正后"), ("Y", "浇筑面修正值"), ("Z", "修正后回弹值"),
            ("AA", "强度换算值（MPa）"), ("AB", "泵送修正值"), ("AC", "测区强度（MPa）")]
    for k in range(5):
        b = 24 * k
        ws.box(b + 1, "A", "AC", "title", "铁路混凝土工程回弹法检测原始记录")
        ws.heights[b + 1] = 26
        ws.heights[b + 2] = 6
        for i, labels in enumerate([("委托单位", "工程名称", "委托编号", "检验编号"),
                                    ("施工单位", "浇筑日期", "检测依据", "检测日期")]):
            r = b + 3 + i
            for (l1, l2), (v1, v2), text in zip([("A", "B"), ("H", "I"), ("P", "Q"), ("W", "X")],
                                                [("C", "G"), ("J", "O"), ("R", "V"), ("Y", "AC")], labels):
                ws.box(r, l1, l2, "sLabel", text)
                ws.box(r, v1, v2, "sValueL")
            ws.heights[r] = 18
        ws.box(b + 5, "A", "B", "sHead", "构件名称", rows=3)
        ws.box(b + 5, "C", "R", "sHead", "回弹值", rows=2)
        for i, c in enumerate(reading_cols):
            ws.box(b + 7, c, None, "sHead", str(i + 1))
        for c, text in tail:
            ws.box(b + 5, c, None, "sHead", text, rows=3)
        for r in range(b + 5, b + 8):
            ws.heights[r] = 15
        ws.box(b + 8, "A", "B", "sValue", rows=10)
        for r in range(b + 8, b + 18):
            for c in reading_cols + [c for c, _ in tail]:
                ws.box(r, c, None, "sValue")
            ws.heights[r] = 19
        for l1, l2, v1, v2, text in [("A", "E", "F", "H", "测区数量"), ("I", "J", "K", "L", "平均值"),
                                     ("M", "O", "P", "R", "标准差"), ("S", "T", "U", "X", "最小值"),
                                     ("Y", "Z", "AA", "AC", "推定值")]:
            ws.box(b + 18, l1, l2, "sLabel", text)
            ws.box(b + 18, v1, v2, "sValue")
        for i, labels in enumerate([("回弹仪型号", "检定证号", "龄期"), ("回弹仪编号", "检测员证号", "设计强度"),
                                    ("率定值", "测强曲线", "环境温度")]):
            r = b + 19 + i
            for (l1, l2), (v1, v2), text in zip([("A", "F"), ("M", "P"), ("Y", "Z")],
                                                [("G", "L"), ("Q", "X"), ("AA", "AC")], labels):
                ws.box(r, l1, l2, "sLabel", text)
                ws.box(r, v1, v2, "sValue")
        for r in range(b + 18, b + 22):
            ws.heights[r] = 19
        ws.box(b + 22, "Y", None, "sTextR", "共")
        ws.box(b + 22, "Z", None, "sTextC")
        ws.box(b + 22, "AA", None, "sTextC", "个构件，第")
        ws.box(b + 22, "AB", None, "sTextC")
        ws.box(b + 22, "AC", None, "sText", "个")
        ws.heights[b + 22] = 17
        sign_row(ws, b + 23, "AC", "检测：                记录：                复核：", "sText")
        ws.heights[b + 24] = 8
        if k:
            ws.breaks.append(b)
    ws.print_rows = 120
    return ws


def cover_sheet():
    """Format 5 cover: a title page and a report page with the conclusion in C81."""
    ws = Sheet("封面", 9)
    for c, w in zip("ABCDEFGHI", [4, 12, 14, 10, 10, 6, 12, 14, 8]):
        ws.width(c, w)
    for r in range(1, 41):
        ws.heights[r] = 18
    ws.box(9, "A", "I", "coverTitle", "回弹法检测混凝土抗压强度")
    ws.box(12, "A", "I", "coverTitle", "检  测  报  告")
    ws.heights[9] = ws.heights[12] = 40
    for r in (25, 27, 29, 31):
        ws.box(r, "C", "H", "coverLine")
        ws.heights[r] = 26
    ws.box(42, "A", "I", "title", "回弹法检测混凝土抗压强度检测报告")
    ws.heights[42] = 32
    for r, l1, l2, static in [(48, "委托单位", "委托编号", None), (50, "工程名称", "委托日期", None),
                              (52, "施工单位", "检测方法", "回弹法"), (54, "检测类别", "报告日期", None)]:
        ws.box(r, "B", None, "label", l1, rows=2)
        ws.box(r, "C", "F", "valueL", "委托检测" if r == 54 else None, rows=2)
        ws.box(r, "G", None, "label", l2, rows=2)
        ws.box(r, "H", "I", "valueL", static, rows=2)
    for r in range(48, 56):
        ws.heights[r] = 16
    ws.box(57, "A", "I", "heading", "说    明")
    notes = ["1. 采用回弹法检测混凝土抗压强度，测区强度换算及强度推定按所选测强曲线进行。",
             "2. 各构件的测区强度平均值、标准差、最小值及强度推定值见《回弹法检测混凝土抗压强度数据表》。",
             "3. 表中“<”表示测区强度低于测强曲线的下限，“>”表示高于其上限。",
             "4. 报告涂改无效；未经检测单位书面批准，不得部分复制本报告。"]
    for i, text in enumerate(notes):
        ws.box(59 + 2 * i, "B", "I", "note", text)
        ws.heights[59 + 2 * i] = 30
    for r in range(66, 81):
        ws.heights[r] = 6
    ws.box(81, "B", None, "label", "检测结论", rows=8)
    ws.box(81, "C", "I", "block", rows=8)
    for r in range(81, 89):
        ws.heights[r] = 18
    sign_row(ws, 91, "I", "批准：                审核：                检测：")
    ws.box(94, "F", "I", "text", "（检测单位盖章）")
    ws.breaks.append(40)
    ws.print_rows = 95
    return ws


def list_sheet():
    """Format 5 list: five pages of 36 rows, 28 components a page from rows 6, 42, 78, 114, 150."""
    ws = Sheet("sheet1", 7)
    for c, w in zip("ABCDEFG", [3, 18, 12, 12, 12, 12, 16]):
        ws.width(c, w)
    for g in range(5):
        b = 36 * g
        ws.box(b + 1, "A", "G", "title", "回弹法检测混凝土抗压强度数据表")
        ws.heights[b + 1] = 30
        ws.heights[b + 2] = 8
        ws.box(b + 3, "B", "C", "head", "构件名称", rows=3)
        ws.box(b + 3, "D", "F", "head", "测区混凝土强度换算值（MPa）")
        ws.box(b + 4, "D", None, "head", "平均值", rows=2)
        ws.box(b + 4, "E", None, "head", "标准差", rows=2)
        ws.box(b + 4, "F", None, "head", "最小值", rows=2)
        ws.box(b + 3, "G", None, "head", "强度推定值（MPa）", rows=3)
        for r in range(b + 3, b + 6):
            ws.heights[r] = 16
        for r in range(b + 6, b + 34):
            ws.box(r, "B", "C", "value")
            for c in "DEFG":
                ws.box(r, c, None, "value")
            ws.heights[r] = 19
        ws.box(b + 35, "B", "G", "text", "检测：                审核：")
        if g:
            ws.breaks.append(b)
    ws.print_rows = 180
    return ws

# ---------------------------------------------------------------- packages


def write(folder, sheets):
    root = os.path.join(HERE, folder)
    if os.path.isdir(root):
        shutil.rmtree(root)
    files = {}
    overrides = ['<Override PartName="/xl/workbook.xml" ContentType="application/vnd.openxmlformats-'
                 'officedocument.spreadsheetml.template.main+xml"/>',
                 '<Override PartName="/xl/styles.xml" ContentType="application/vnd.openxmlformats-'
                 'officedocument.spreadsheetml.styles+xml"/>']
    rels = []
    entries = []
    names = []
    for i, ws in enumerate(sheets):
        n = i + 1
        files["xl/worksheets/sheet%d.xml" % n] = ws.xml(i == 0)
        overrides.append('<Override PartName="/xl/worksheets/sheet%d.xml" ContentType="application/'
                         'vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"/>' % n)
        rels.append('<Relationship Id="rId%d" Type="%s/worksheet" Target="worksheets/sheet%d.xml"/>'
                    % (n, REL_NS, n))
        entries.append('<sheet name="%s" sheetId="%d" r:id="rId%d"/>' % (ws.name, n, n))
        names.append('<definedName name="_xlnm.Print_Area" localSheetId="%d">%s!$A$1:$%s$%d</definedName>'
                     % (i, ws.name, col_name(ws.last_col), ws.print_rows))
    rels.append('<Relationship Id="rId%d" Type="%s/styles" Target="styles.xml"/>' % (len(sheets) + 1, REL_NS))
    files["[Content_Types].xml"] = (
        DECL + '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
        '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
        '<Default Extension="xml" ContentType="application/xml"/>' + "".join(overrides) + '</Types>')
    files["_rels/.rels"] = (
        DECL + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">'
        '<Relationship Id="rId1" Type="%s/officeDocument" Target="xl/workbook.xml"/></Relationships>' % REL_NS)
    files["xl/_rels/workbook.xml.rels"] = (
        DECL + '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">' +
        "".join(rels) + '</Relationships>')
    files["xl/workbook.xml"] = (
        DECL + '<workbook xmlns="%s" xmlns:r="%s">' % (MAIN_NS, REL_NS) +
        '<bookViews><workbookView activeTab="0"/></bookViews>' +
        '<sheets>%s</sheets>' % "".join(entries) +
        '<definedNames>%s</definedNames>' % "".join(names) +
        '<calcPr calcId="0"/></workbook>')
    files["xl/styles.xml"] = styles_xml()
    for name, text in files.items():
        path = os.path.join(root, name)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="\n") as f:
            f.write(text)


def main():
    write("report1", [summary_sheet(), data_sheet_1()])
    write("report2", [summary_sheet(), data_sheet_2(False)])
    write("report2-1", [summary_sheet(), data_sheet_2(True)])
    write("report3", [data_sheet_3()])
    write("report4", [cover_sheet(), list_sheet()])


if __name__ == "__main__":
    main()
