#!/usr/bin/env python3
"""Independent side of the workbook tests: openpyxl reads what the program wrote, and makes the
template fixtures (patched with zipfile where openpyxl cannot write a feature: shared strings,
shared formulas, note runs, threaded comments, the calculation chain).

  protocol PATH ROWS COLUMNS    check a generated protocol workbook against the rule below
  notes PATH [CELL TEXT]...     check that the workbook's notes are exactly these, readable by
                                openpyxl and shown by Excel (see check_note_parts)
  template PATH                 write the template fixture
  broken PATH                   write the fixture with one damaged entry
  chartsheet PATH               write a workbook whose active sheet is a chart sheet
  filled TEMPLATE RESULT        check the filled template
  hostile KIND PATH             write a template that is damaged or hostile in one way (see HOSTILE)
  value PATH CELL TEXT          check that the active sheet's cell holds the text
  wellformed PATH               check that every markup part reads in lxml (Debian python3-lxml)
  parses PATH...                for each file, "yes" when lxml parses it as a document, else "no"
  sheets PATH...                for each file of sheet markup, write PATH.xlsx, the hostile base
                                workbook with that sheet, and print lxml's verdict as parses does
  vml PATH FILE                 write PATH, the hostile base workbook with the VML drawing of its
                                notes replaced by the bytes of FILE
  samepart PATH PART FILE       check that the part of the workbook holds exactly the bytes of FILE

Exit code 0 = fine, 1 = a check failed (the reason on stderr), 3 = openpyxl (or lxml) is missing.
"""
import io
import posixpath
import re
import struct
import sys
import xml.etree.ElementTree as ET
import zipfile
import zlib

try:
    import openpyxl
    from openpyxl.comments import Comment
    from openpyxl.styles import Font, PatternFill
    from openpyxl.utils import get_column_letter
except ImportError:
    sys.exit(3)


def fail(message):
    sys.stderr.write(message + "\n")
    sys.exit(1)


# ---- Protocol workbooks ------------------------------------------------------------------
# The rule the test fills the sheet by: the kind of cell (r, c) follows (r + c) % 4, and every
# 60th cell in row-major order carries a note.

def expected_value(r, c):
    kind = (r + c) % 4
    if kind == 0:
        return ((r * 31 + c * 7) % 65536) - 32768          # 16-bit integer
    if kind == 1:
        return (r * 100003 - c * 7919) * (-1 if c % 2 else 1)  # 32-bit integer
    if kind == 2:
        return r / 7 + c                                     # double
    return "Подшипник №%d, канал %d" % (r, c)                # text


def expected_note(r, c, columns):
    if ((r - 1) * columns + c) % 60:
        return None
    if (r + c) % 2 == 0:
        return "Максимальное/Cреднее"  # Latin C
    return "Максимальное/Среднее\nФайл: %d.qdl" % c  # Cyrillic С


def same_value(got, want):
    """Texts are texts; a number is a number of the file, whole or not. Numbers are stored with
    16 significant digits, more than the 15 the spreadsheet program shows and calculates with."""
    if isinstance(want, str):
        return isinstance(got, str) and got == want
    return isinstance(got, (int, float)) and not isinstance(got, bool) and abs(got - want) <= 1e-15 * abs(want)


def check_protocol(path, rows, columns):
    wb = openpyxl.load_workbook(path)
    if len(wb.worksheets) != 1:
        fail("sheets: %d" % len(wb.worksheets))
    ws = wb.worksheets[0]
    if ws.max_row != rows or ws.max_column != columns:
        fail("size %dx%d" % (ws.max_row, ws.max_column))
    notes = 0
    for r, row in enumerate(ws.iter_rows(min_row=1, max_row=rows, max_col=columns), start=1):
        for c, cell in enumerate(row, start=1):
            want = expected_value(r, c)
            got = cell.value
            if not same_value(got, want):
                fail("%s: %r, expected %r" % (cell.coordinate, got, want))
            if cell.number_format != "@":
                fail("%s: number format %r" % (cell.coordinate, cell.number_format))
            note = expected_note(r, c, columns)
            text = cell.comment.text if cell.comment else None
            if text != note:
                fail("%s: note %r, expected %r" % (cell.coordinate, text, note))
            notes += note is not None
    check_note_parts(path, {"%s%d" % (get_column_letter(c), r): expected_note(r, c, columns)
                            for r in range(1, rows + 1) for c in range(1, columns + 1)
                            if expected_note(r, c, columns) is not None}, ws)
    print("cells %d, notes %d" % (rows * columns, notes))


# ---- The notes' parts --------------------------------------------------------------------
# openpyxl reads a note's text from the comments part; Excel shows a note only through its
# shape in the sheet's VML drawing. Both parts must be reached from the sheet's relations and
# declared in the content types, and the drawing must hold one note shape per note.

NS = {
    "main": "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
    "r": "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
    "rel": "http://schemas.openxmlformats.org/package/2006/relationships",
    "ct": "http://schemas.openxmlformats.org/package/2006/content-types",
    "v": "urn:schemas-microsoft-com:vml",
    "o": "urn:schemas-microsoft-com:office:office",
    "x": "urn:schemas-microsoft-com:office:excel",
}
REL_TYPES = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
SHEET_PART = "xl/worksheets/sheet1.xml"
LAST_ROW, LAST_COLUMN = 1048575, 16383  # 0-based, as the drawing counts


def content_type(types, part):
    for o in types.findall("ct:Override", NS):
        if o.get("PartName") == "/" + part:
            return o.get("ContentType")
    extension = part.rsplit(".", 1)[-1]
    for d in types.findall("ct:Default", NS):
        if d.get("Extension") == extension:
            return d.get("ContentType")
    return None


def check_note_parts(path, notes, ws=None):
    """notes: {cell: text}; ws: the sheet as openpyxl read it, when already read."""
    with zipfile.ZipFile(path) as z:
        damaged = z.testzip()
        if damaged is not None:
            fail("damaged entry " + damaged)
        sheet = ET.fromstring(z.read(SHEET_PART))
        drawing = sheet.find("main:legacyDrawing", NS)
        rels_part = "xl/worksheets/_rels/sheet1.xml.rels"
        rels = ET.fromstring(z.read(rels_part)) if rels_part in z.namelist() else ET.Element("none")
        targets = {}
        for rel in rels.findall("rel:Relationship", NS):
            part = posixpath.normpath(posixpath.join("xl/worksheets", rel.get("Target")))
            targets[rel.get("Type")[len(REL_TYPES):]] = (rel.get("Id"), part)
        if not notes:
            if drawing is not None or "comments" in targets or "vmlDrawing" in targets:
                fail("notes' parts in a workbook without notes")
            if any(n.endswith(".vml") or "comments" in n for n in z.namelist()):
                fail("notes' parts left in the package")
            return
        if drawing is None or "vmlDrawing" not in targets or "comments" not in targets:
            fail("the sheet does not reach its notes' parts: %r" % sorted(targets))
        vml_id, vml_part = targets["vmlDrawing"]
        if drawing.get("{%s}id" % NS["r"]) != vml_id:
            fail("legacyDrawing points to %r, not to the drawing" % drawing.get("{%s}id" % NS["r"]))
        types = ET.fromstring(z.read("[Content_Types].xml"))
        for part, want in ((vml_part, "application/vnd.openxmlformats-officedocument.vmlDrawing"),
                           (targets["comments"][1],
                            "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml")):
            if content_type(types, part) != want:
                fail("%s: content type %r" % (part, content_type(types, part)))
        vml = ET.fromstring(z.read(vml_part))
    blocks = {int(b) for b in vml.find("o:shapelayout/o:idmap", NS).get("data").split(",")}
    if len(vml.findall("v:shapetype", NS)) != 1:
        fail("%d shape types" % len(vml.findall("v:shapetype", NS)))
    shape_type = "#" + vml.find("v:shapetype", NS).get("id")
    anchored = {}
    ids = set()
    for shape in vml.findall("v:shape", NS):
        data = shape.find("x:ClientData", NS)
        if shape.get("type") != shape_type or data is None or data.get("ObjectType") != "Note":
            fail("not a note shape: %r" % shape.attrib)
        number = int(shape.get("id").rsplit("_s", 1)[-1])
        if number in ids or number // 1024 not in blocks:
            fail("shape id %s repeated or outside the drawing's blocks" % shape.get("id"))
        ids.add(number)
        if "visibility:hidden" not in shape.get("style"):
            fail("a note shown all the time: " + shape.get("style"))
        row, column = int(data.find("x:Row", NS).text), int(data.find("x:Column", NS).text)
        ref = "%s%d" % (get_column_letter(column + 1), row + 1)
        if ref in anchored:
            fail("two shapes for " + ref)
        # The box: from beside the cell (to its left or above it at the sheet's edges), within
        # the sheet, ending below and right of where it starts.
        c1, _, r1, _, c2, _, r2, _ = (int(v) for v in data.find("x:Anchor", NS).text.split(","))
        if not (column - 3 <= c1 <= column + 1 and row - 4 <= r1 <= row and c1 < c2 <= LAST_COLUMN
                and r1 < r2 <= LAST_ROW):
            fail("%s: box anchored at %s" % (ref, data.find("x:Anchor", NS).text))
        anchored[ref] = shape
    if set(anchored) != set(notes):
        fail("shapes and notes differ at %s" % sorted(set(anchored) ^ set(notes))[:5])
    if ws is None:
        ws = openpyxl.load_workbook(path).worksheets[0]
    for ref, text in notes.items():
        got = ws[ref].comment.text if ws[ref].comment else None
        if got != text:
            fail("%s: note %r, expected %r" % (ref, got, text))


# ---- Template fixtures -------------------------------------------------------------------

STEM = "Quandrell/Номинал/Биение/Подшипник верхний/X/"
THREADED_KEY = "Quandrell/Номинал/Виброперемещение/Корпус/Y/1Гц/С"
LEGACY_THREADED = ("[Threaded comment]\n\nYour version of Excel allows you to read this threaded comment; "
                   "however, any edits to it will get removed if the file is opened in a newer version of "
                   "Excel. Learn more: https://go.microsoft.com/fwlink/?linkid=870924\n\nComment:\n    "
                   + THREADED_KEY)
SHEET = "xl/worksheets/sheet2.xml"
CHANGED = {"[Content_Types].xml", "xl/workbook.xml", "xl/_rels/workbook.xml.rels", SHEET}


def build_template():
    wb = openpyxl.Workbook()
    cover = wb.active
    cover.title = "Обложка"
    cover["B2"] = "не трогать"
    cover["B2"].comment = Comment(STEM + "ОУ", "Автор")  # not on the active sheet: never found
    ws = wb.create_sheet("Протокол")
    wb.active = 1
    ws["B2"] = "старое"
    ws["B2"].comment = Comment(STEM + "ОУ/С", "Автор")
    ws["B3"] = "заголовок"
    ws["B3"].font = Font(bold=True)
    ws["B3"].fill = PatternFill("solid", fgColor="FFFF00")
    ws["B3"].comment = Comment("Иванов И.И.:\n" + STEM + "ОУ", "Иванов И.И.")
    ws["D4"] = "SHARED-D4"
    ws["D4"].comment = Comment(STEM + "А", "Автор")
    ws["E4"] = "SHARED-E4"
    ws["C5"] = "=D4*2"
    ws["C5"].comment = Comment(STEM + "Ф", "Автор")
    for r in (1, 2, 3):
        ws["F%d" % r] = "=A%d*2" % r
    ws["F1"].comment = Comment(STEM + "1А", "Автор")
    ws["A1"].comment = Comment(STEM + "См", "Автор")
    ws["G7"] = 1.5
    ws["G7"].comment = Comment("  " + STEM + "См  \nпояснение", "Автор")
    ws["H8"] = "было"
    ws["H8"].comment = Comment(LEGACY_THREADED, "tc={7B3F0C1E-0000-0000-0000-000000000001}")
    ws["J2"].comment = Comment("Quandrell/Номинал/Биение/Подшипник нижний/Y/ОУ".lower(), "Автор")
    ws["K9"].comment = Comment("Quandrell/Номинал/1/Вертушка/И", "Автор")
    out = io.BytesIO()
    wb.save(out)
    return out.getvalue()


def patch(parts):
    """Adds what openpyxl does not write."""
    sheet = parts[SHEET].decode()
    # Shared strings: D4 and E4 hold entry 0.
    sheet = re.sub(r'<c r="(D4|E4)"([^>]*) t="inlineStr"><is><t>SHARED-\w+</t></is></c>',
                   r'<c r="\1"\2 t="s"><v>0</v></c>', sheet)
    # A shared formula over F1:F3, F1 holding its text; cached values for the formulas.
    sheet = sheet.replace("<f>A1*2</f><v></v></c>", '<f t="shared" ref="F1:F3" si="0">A1*2</f><v>0</v></c>'
                          '<c r="M1"><f t="array" ref="M1:M2">A1:A2*2</f><v>0</v></c>')
    sheet = sheet.replace('<c r="J2" t="n"></c>', '<c r="J2" t="n"></c><c r="M2"><v>0</v></c>')
    sheet = sheet.replace("<f>A2*2</f><v></v>", '<f t="shared" si="0"/><v>0</v>')
    sheet = sheet.replace("<f>A3*2</f><v></v>", '<f t="shared" si="0"/><v>0</v>')
    sheet = sheet.replace("<f>D4*2</f><v></v>", "<f>D4*2</f><v>84</v>")
    parts[SHEET] = sheet.encode()
    parts["xl/sharedStrings.xml"] = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                                     '<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" '
                                     'count="2" uniqueCount="1"><si><t>Шапка</t></si></sst>').encode()
    parts["xl/calcChain.xml"] = ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
                                 '<calcChain xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main">'
                                 '<c r="F1" i="2"/><c r="F2"/><c r="F3"/><c r="C5"/></calcChain>').encode()
    comments_name = "xl/comments/comment2.xml"  # the notes of the second sheet
    comments = parts[comments_name].decode()
    # The author line of a note as the spreadsheet program writes it: a bold run of its own.
    comments = comments.replace(
        "<text><t>Иванов И.И.:\n",
        '<text><r><rPr><b/><sz val="9"/></rPr><t>Иванов И.И.:</t></r><r><rPr><sz val="9"/></rPr><t xml:space="preserve">\n')
    comments = comments.replace(STEM + "ОУ</t></text>", STEM + "ОУ</t></r></text>", 1)
    parts[comments_name] = comments.encode()
    parts["xl/threadedComments/threadedComment1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<ThreadedComments xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments">'
        '<threadedComment ref="H8" dT="2024-01-01T00:00:00.00" personId="{00000000-0000-0000-0000-000000000001}" '
        'id="{7B3F0C1E-0000-0000-0000-000000000001}"><text>' + THREADED_KEY + '</text></threadedComment>'
        '</ThreadedComments>').encode()
    parts["xl/persons/person.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<personList xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments">'
        '<person displayName="Иванов И.И." id="{00000000-0000-0000-0000-000000000001}" userId="ivanov" '
        'providerId="None"/></personList>').encode()
    rels = parts["xl/worksheets/_rels/sheet2.xml.rels"].decode()
    parts["xl/worksheets/_rels/sheet2.xml.rels"] = rels.replace("</Relationships>", (
        '<Relationship Id="rIdTc" Type="http://schemas.microsoft.com/office/2017/10/relationships/threadedComment" '
        'Target="../threadedComments/threadedComment1.xml"/></Relationships>')).encode()
    wbrels = parts["xl/_rels/workbook.xml.rels"].decode()
    parts["xl/_rels/workbook.xml.rels"] = wbrels.replace("</Relationships>", (
        '<Relationship Id="rIdSst" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        'sharedStrings" Target="sharedStrings.xml"/>'
        '<Relationship Id="rIdCc" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/'
        'calcChain" Target="calcChain.xml"/>'
        '<Relationship Id="rIdPs" Type="http://schemas.microsoft.com/office/2017/10/relationships/person" '
        'Target="persons/person.xml"/></Relationships>')).encode()
    types = parts["[Content_Types].xml"].decode()
    parts["[Content_Types].xml"] = types.replace("</Types>", (
        '<Override PartName="/xl/sharedStrings.xml" ContentType="application/vnd.openxmlformats-officedocument.'
        'spreadsheetml.sharedStrings+xml"/>'
        '<Override PartName="/xl/calcChain.xml" ContentType="application/vnd.openxmlformats-officedocument.'
        'spreadsheetml.calcChain+xml"/>'
        '<Override PartName="/xl/threadedComments/threadedComment1.xml" '
        'ContentType="application/vnd.ms-excel.threadedcomments+xml"/>'
        '<Override PartName="/xl/persons/person.xml" ContentType="application/vnd.ms-excel.person+xml"/>'
        '</Types>')).encode()
    # The workbook without calcPr: the filler must add it in its place.
    parts["xl/workbook.xml"] = re.sub(rb"<calcPr[^>]*/>", b"", parts["xl/workbook.xml"])


def write_zip(path, parts, stored=()):
    with zipfile.ZipFile(path, "w") as z:
        for name, data in parts.items():
            z.writestr(name, data, zipfile.ZIP_STORED if name in stored else zipfile.ZIP_DEFLATED)


def template_parts():
    with zipfile.ZipFile(io.BytesIO(build_template())) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    patch(parts)
    return parts


def make_template(path):
    write_zip(path, template_parts())


def make_broken(path):
    parts = template_parts()
    write_zip(path, parts, stored={"xl/sharedStrings.xml"})
    data = bytearray(open(path, "rb").read())
    at = data.find("Шапка".encode())
    data[at] ^= 0x01  # the entry's checksum no longer fits
    open(path, "wb").write(bytes(data))


def make_chartsheet(path):
    from openpyxl.chart import BarChart, Reference
    wb = openpyxl.Workbook()
    ws = wb.active
    ws.append([1])
    ws["A1"].comment = Comment(STEM + "ОУ", "Автор")
    cs = wb.create_chartsheet()
    chart = BarChart()
    chart.add_data(Reference(ws, min_col=1, min_row=1, max_row=1))
    cs.add_chart(chart)
    wb.active = 1
    wb.save(path)


# ---- Damaged and hostile templates ----------------------------------------------------------
# A small workbook whose active sheet has a note with HOSTILE_KEY on B1, written with an archive
# writer of our own so that the declared sizes can be anything; its sheet replaced as each kind
# says.

HOSTILE_KEY = "Quandrell/Номинал/Биение/Подшипник верхний/X/ОУ"
HOSTILE_SHEET = "xl/worksheets/sheet1.xml"
MAIN_NS = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
MiB = 1 << 20


def _gf2_times(matrix, vector):
    total, i = 0, 0
    while vector:
        if vector & 1:
            total ^= matrix[i]
        vector >>= 1
        i += 1
    return total


def crc32_combine(crc1, crc2, length2):
    """The CRC-32 of two pieces joined, from their CRCs (zlib's crc32_combine)."""
    if length2 == 0:
        return crc1
    odd = [0xEDB88320] + [1 << n for n in range(31)]
    even = [_gf2_times(odd, odd[n]) for n in range(32)]
    odd = [_gf2_times(even, even[n]) for n in range(32)]
    while True:
        even = [_gf2_times(odd, odd[n]) for n in range(32)]
        if length2 & 1:
            crc1 = _gf2_times(even, crc1)
        length2 >>= 1
        if not length2:
            break
        odd = [_gf2_times(even, even[n]) for n in range(32)]
        if length2 & 1:
            crc1 = _gf2_times(odd, crc1)
        length2 >>= 1
        if not length2:
            break
    return crc1 ^ crc2


def deflated(data):
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def blank_sheet_stream(mebibytes):
    """(raw deflate stream, size, CRC) of a sheet whose sheetData holds that many MiB of blanks.
    After a full flush the compressor starts afresh, so one packed MiB repeats as it is."""
    head = ('<worksheet xmlns="%s"><sheetData>' % MAIN_NS).encode()
    tail = b"</sheetData></worksheet>"
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    first = c.compress(head) + c.flush(zlib.Z_FULL_FLUSH)
    block = c.compress(b" " * MiB) + c.flush(zlib.Z_FULL_FLUSH)
    last = c.compress(tail) + c.flush()
    block_crc = zlib.crc32(b" " * MiB)
    crc = zlib.crc32(head)
    for _ in range(mebibytes):
        crc = crc32_combine(crc, block_crc, MiB)
    crc = crc32_combine(crc, zlib.crc32(tail), len(tail))
    return first + block * mebibytes + last, len(head) + mebibytes * MiB + len(tail), crc


def raw_zip(entries):
    """entries: (name, stored bytes, method, CRC, declared size[, declared stored size]). A size
    beyond 32 bits goes in a ZIP64 field, in the local header as in the central directory."""
    out = io.BytesIO()
    central = []
    for name, data, method, crc, size, *stored in entries:
        n = name.encode()
        packed = stored[0] if stored else len(data)
        big = size >= 0xFFFFFFFF
        extra = struct.pack("<HHQQ", 1, 16, size, packed) if big else b""
        usize, csize = (0xFFFFFFFF, 0xFFFFFFFF) if big else (size, packed)
        version = 45 if big else 20
        offset = out.tell()
        out.write(struct.pack("<IHHHHHIIIHH", 0x04034B50, version, 0x800, method, 0, 0x21, crc, csize, usize,
                              len(n), len(extra)) + n + extra + data)
        central.append(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, version, version, 0x800, method, 0, 0x21,
                                   crc, csize, usize, len(n), len(extra), 0, 0, 0, 0, offset) + n + extra)
    directory = b"".join(central)
    at = out.tell()
    out.write(directory)
    out.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(entries), len(entries), len(directory), at, 0))
    return out.getvalue()


def hostile_base():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws["B1"] = "старое"
    ws["B1"].comment = Comment(HOSTILE_KEY, "Автор")
    out = io.BytesIO()
    wb.save(out)
    with zipfile.ZipFile(out) as z:
        return {n: z.read(n) for n in z.namelist()}


def sheet_markup(body):
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n' + body).encode()


# kind -> the active sheet: its markup, or (raw deflate stream, declared size, CRC).
HOSTILE = {
    # A root that closes itself: a sheet without cells, which a filled cell must open.
    "root-closed": lambda: sheet_markup('<worksheet xmlns="%s"/>' % MAIN_NS),
    # A root tag that reads as closing itself unless its syntax is checked.
    "root-unclosed": lambda: sheet_markup('<worksheet <sheetViews/>'),
    # A row tag with attributes that are none.
    "row-quote": lambda: sheet_markup('<worksheet xmlns="%s"><sheetData><row "="""c></row></sheetData>'
                                      '</worksheet>' % MAIN_NS),
    # The sheet declared as 2^50 bytes in a workbook of a few kilobytes.
    "huge-declared": lambda: (lambda m: (deflated(m), 1 << 50, zlib.crc32(m)))(
        sheet_markup('<worksheet xmlns="%s"><sheetData/></worksheet>' % MAIN_NS)),
    # 2 MB packing a sheet of 2 GiB.
    "bomb": lambda: blank_sheet_stream(2048),
    # The same sheet declared as 10 KiB.
    "bomb-small-declared": lambda: (lambda s: (s[0], 10 * 1024, s[2]))(blank_sheet_stream(2048)),
    # 100 MiB, below the most markup taken, packed a thousand times.
    "packed-1000": lambda: blank_sheet_stream(100),
    # The sheet twice, its names differing only by case (part names ignore case).
    "duplicate-entry": lambda: sheet_markup('<worksheet xmlns="%s"><sheetData/></worksheet>' % MAIN_NS),
    # A cell whose address names another row than its own: other readers show it at B2.
    "address-row": lambda: sheet_markup('<worksheet xmlns="%s"><sheetData><row r="1"><c r="B2" t="inlineStr">'
                                        '<is><t>старое</t></is></c></row></sheetData></worksheet>' % MAIN_NS),
    # Two cells of one address in a row: other readers take the second.
    "address-twice": lambda: sheet_markup('<worksheet xmlns="%s"><sheetData><row r="1"><c r="B1"/><c r="A1"/>'
                                          '<c r="B1" t="inlineStr"><is><t>второе</t></is></c></row></sheetData>'
                                          '</worksheet>' % MAIN_NS),
    # Names with characters that XML names do not take: a combining mark first, a multiplication
    # sign inside, a name with two colons.
    "name-start": lambda: sheet_markup('<worksheet xmlns="%s"><sheetData/><\u0300x/></worksheet>' % MAIN_NS),
    "name-attribute": lambda: sheet_markup('<worksheet xmlns="%s"><sheetData a\u00d7b="1"/></worksheet>' % MAIN_NS),
    "name-colons": lambda: sheet_markup('<worksheet xmlns="%s" xmlns:a="urn:a"><sheetData/><a:b:c/></worksheet>'
                                        % MAIN_NS),
    # A prefix that no element declares.
    "prefix-undeclared": lambda: sheet_markup('<worksheet xmlns="%s"><sheetData/><x:ext/></worksheet>' % MAIN_NS),
    # A local part that starts with a digit, a declared prefix that does, and a prefix bound to
    # the namespace of the declarations themselves.
    "name-local-digit": lambda: sheet_markup('<worksheet xmlns="%s" xmlns:x="urn:x"><sheetData/><x:1b/></worksheet>'
                                             % MAIN_NS),
    "prefix-digit": lambda: sheet_markup('<worksheet xmlns="%s" xmlns:1p="urn:x"><sheetData/></worksheet>' % MAIN_NS),
    "prefix-xmlns-bound": lambda: sheet_markup('<worksheet xmlns="%s" xmlns:p="http://www.w3.org/2000/xmlns/">'
                                               '<sheetData/></worksheet>' % MAIN_NS),
    # Names of letters beyond ASCII that XML takes, under a declared prefix: filled.
    "name-cyrillic": lambda: sheet_markup('<worksheet xmlns="%s"><sheetData/><extLst><ext uri="urn:q" '
                                          'xmlns:п="urn:q"><п:данные п:вид="1"/></ext></extLst></worksheet>'
                                          % MAIN_NS),
}


# A part other than the sheet, damaged; the sheet as it is. The VML drawing of the notes is a part
# that is only copied to the filled workbook; the document properties are read as markup.
HOSTILE_VML = "xl/drawings/commentsDrawing1.vml"
HOSTILE_CORE = "docProps/core.xml"
GiB = 1 << 30

# kind -> (part, data -> (stored bytes, CRC, declared size, declared stored size)).
HOSTILE_PART = {
    # The checksum of other data.
    "vml-crc": (HOSTILE_VML, lambda d: (deflated(d), zlib.crc32(d) ^ 1, len(d), None)),
    # A packed stream whose first block has the reserved block type.
    "vml-stream": (HOSTILE_VML, lambda d: (b"\x07" + deflated(d)[1:], zlib.crc32(d), len(d), None)),
    # Declared a byte shorter or longer than it unpacks to.
    "vml-size-less": (HOSTILE_VML, lambda d: (deflated(d), zlib.crc32(d), len(d) - 1, None)),
    "vml-size-more": (HOSTILE_VML, lambda d: (deflated(d), zlib.crc32(d), len(d) + 1, None)),
    # The stored stream declared a GiB longer than the archive: the packed stream is whole, so it
    # unpacks, but it cannot be copied as it is stored.
    "vml-stored-short": (HOSTILE_VML, lambda d: (deflated(d), zlib.crc32(d), len(d), len(deflated(d)) + GiB)),
    "core-stored-short": (HOSTILE_CORE, lambda d: (deflated(d), zlib.crc32(d), len(d), len(deflated(d)) + GiB)),
}


# kind -> (entries of the archive: name -> data) for kinds whose archive itself is built to harm.
def renamed_entry(name):
    def build(parts):
        parts[name] = parts.pop("docProps/app.xml")
        return parts
    return build


HOSTILE_NAMES = {
    # A part name that leads out of the folder it is unpacked into, one from the root of the disk,
    # one with Windows separators.
    "entry-dotdot": renamed_entry("xl/../../Отчёт.xml"),
    "entry-absolute": renamed_entry("/tmp/app.xml"),
    "entry-backslash": renamed_entry("docProps\\app.xml"),
}

# The styles (a part only copied) with an element whose name starts with a space character.
HOSTILE_STYLES = "name-styles"


def write_overlapping(path, count=250, apart=False, junk=0):
    """count entries just under 4 MiB each that all unpack the one packed stream of the archive:
    their directory entries point to the same local header; or, apart, each its own copy of it.
    junk bytes between the last entry and the central directory make the file larger than all
    packed data together, and than a thousandth of what it unpacks to."""
    size = 4 * MiB - 1
    data = b"<a>" + b" " * (size - 7) + b"</a>"
    packed, crc = deflated(data), zlib.crc32(data)
    parts = hostile_base()
    entries = [(name, deflated(d), 8, zlib.crc32(d), len(d)) for name, d in parts.items()]
    out = io.BytesIO()
    central = []
    for name, stream, method, c, usize in entries + [("customXml/item0.xml", packed, 8, crc, size)]:
        n = name.encode()
        offset = out.tell()
        out.write(struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0x800, method, 0, 0x21, c, len(stream), usize,
                              len(n), 0) + n + stream)
        central.append((n, method, c, len(stream), usize, offset))
    shared = central[-1]
    for k in range(1, count):
        name = ("customXml/item%d.xml" % k).encode()
        if apart:
            offset = out.tell()
            out.write(struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 0x800, 8, 0, 0x21, crc, len(packed), size,
                                  len(name), 0) + name + packed)
            central.append((name, 8, crc, len(packed), size, offset))
        else:
            central.append((name,) + shared[1:])
    directory = b"".join(struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, 20, 20, 0x800, m, 0, 0x21, c, cs, us, len(n),
                                     0, 0, 0, 0, 0, off) + n for n, m, c, cs, us, off in central)
    out.write(bytes(junk))
    at = out.tell()
    out.write(directory)
    out.write(struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(central), len(central), len(directory), at, 0))
    with open(path, "wb") as f:
        f.write(out.getvalue())


# ---- Shapes whose cost lies in reading them -------------------------------------------------
# Each stays within the sizes taken one by one (a part, all parts, the packing); what they cost is
# the work of unpacking and checking, and the memory of what is held meanwhile.

REL_NS = "http://schemas.openxmlformats.org/package/2006/relationships"
XML_HEAD = b'<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'


def filled_with(make, size):
    """The pieces make(0), make(1), ... joined until they reach size bytes."""
    out, length, i = [], 0, 0
    while length < size:
        piece = make(i).encode()
        out.append(piece)
        length += len(piece)
        i += 1
    return b"".join(out)


def write_parts(path, parts, extra=()):
    """The parts (name -> markup, or (raw deflate stream, size, CRC)) and extra entries
    (name, raw deflate stream, size, CRC), each entry with its own packed data."""
    entries = []
    for name, data in parts.items():
        stream, size, crc = data if isinstance(data, tuple) else (deflated(data), len(data), zlib.crc32(data))
        entries.append((name, stream, 8, crc, size))
    entries += [(name, stream, 8, crc, size) for name, stream, size, crc in extra]
    with open(path, "wb") as f:
        f.write(raw_zip(entries))


def write_rels_apart(path, count=250):
    """count relationship parts of 4 MiB each (packed some 27 times), each its own copy."""
    body = filled_with(lambda i: '<Relationship Id="rId%d" Type="%scustomXml" Target="../customXml/item%d.xml"/>'
                       % (i, REL_TYPES, i), 4 * MiB - 256)
    data = XML_HEAD + ('<Relationships xmlns="%s">' % REL_NS).encode() + body + b"</Relationships>"
    stream, crc = deflated(data), zlib.crc32(data)
    write_parts(path, hostile_base(),
                [("customXml/_rels/item%d.xml.rels" % k, stream, len(data), crc) for k in range(count)])


def packed_alone(data):
    """data packed by itself and flushed, so that its packed bytes can stand anywhere in a raw
    deflate stream, as often as wanted."""
    c = zlib.compressobj(9, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush(zlib.Z_FULL_FLUSH)


def joined_stream(head, body, times, tail, body_packed=None):
    """(raw deflate stream, size, CRC) of head, body repeated, tail; body packed only once, or
    not at all when its packed_alone bytes are given."""
    body_packed = body_packed or packed_alone(body)
    crc = zlib.crc32(head)
    for _ in range(times):
        crc = zlib.crc32(body, crc)
    return (packed_alone(head) + body_packed * times + deflated(tail), len(head) + times * len(body) + len(tail),
            zlib.crc32(tail, crc))


def write_workbook_names(path, mebibytes=240):
    """The workbook part holding that many MiB of defined names, packed about 48 times."""
    parts = hostile_base()
    head, tail = parts["xl/workbook.xml"].split(b"<definedNames/>")
    block = filled_with(lambda i: '<definedName name="Диапазон_%06d" localSheetId="0" hidden="1">'
                        "'Протокол испытаний'!$A$1:$Z$1000</definedName>" % i, MiB)
    parts["xl/workbook.xml"] = joined_stream(head + b"<definedNames>", block, mebibytes, b"</definedNames>" + tail)
    write_parts(path, parts)


def dense_markup(size):
    """size bytes of small elements under 64 prefixes declared around them, each with two
    attributes in prefixed namespaces."""
    declarations = "".join(' xmlns:d%d="urn:quandrell:d%d"' % (k, k) for k in range(64))
    body = filled_with(lambda i: '<d%d:e%d d%d:a="%d" d%d:b=""/>' % (i % 64, i % 1000, i * 7 % 64, i, i * 13 % 64),
                       size - len(declarations) - 20)
    return ("<dense%s>" % declarations).encode() + body + b"</dense>"


def write_dense(path, size=4 * MiB):
    """Every markup part with size bytes of dense markup more: the sheet with rows of empty
    cells after its first row, the others with dense_markup before the end of their root."""
    parts = hostile_base()
    rows = filled_with(lambda i: '<row r="%d">%s</row>' % (i + 2, "".join(
        '<c r="%s%d"/>' % (get_column_letter(k + 1), i + 2) for k in range(12))), size)
    dense = dense_markup(size)
    dense_packed = packed_alone(dense)
    for name, data in parts.items():
        if name == HOSTILE_SHEET:
            head, tail = data.split(b"</sheetData>")
            parts[name] = joined_stream(head, rows, 1, b"</sheetData>" + tail)
        elif name.endswith((".xml", ".rels")):
            end = data.rindex(b"</")
            parts[name] = joined_stream(data[:end], dense, 1, data[end:], dense_packed)
    write_parts(path, parts)


# kind -> writer of shapes whose cost lies in reading them.
COSTLY = {
    # 250 entries of 4 MiB less a byte, all unpacking the one packed stream, with junk between
    # them and the central directory: the packed data together are less than the file, and the
    # file more than a five-hundredth of what it unpacks to.
    "overlapping-junk": lambda path: write_overlapping(path, junk=4 * MiB),
    "rels-apart": write_rels_apart,
    "workbook-names": write_workbook_names,
    "dense": write_dense,
}


def make_hostile(kind, path):
    if kind in COSTLY:
        COSTLY[kind](path)
    elif kind == "overlapping":
        write_overlapping(path)
    elif kind == "spread":
        write_overlapping(path, apart=True)
    elif kind in HOSTILE_NAMES:
        parts = HOSTILE_NAMES[kind](hostile_base())
        with open(path, "wb") as f:
            f.write(raw_zip([(n, deflated(d), 8, zlib.crc32(d), len(d)) for n, d in parts.items()]))
    elif kind == HOSTILE_STYLES:
        parts = hostile_base()
        parts["xl/styles.xml"] = parts["xl/styles.xml"].replace(b"</styleSheet>", "<\u2000x/></styleSheet>".encode())
        with open(path, "wb") as f:
            f.write(raw_zip([(n, deflated(d), 8, zlib.crc32(d), len(d)) for n, d in parts.items()]))
    elif kind in HOSTILE_PART:
        part, damage = HOSTILE_PART[kind]
        write_hostile(path, None, damaged=(part, damage))
    else:
        write_hostile(path, HOSTILE[kind](), twice=kind == "duplicate-entry")


def write_hostile(path, sheet, twice=False, damaged=None):
    """The base workbook with its sheet replaced (markup, or (raw deflate stream, size, CRC)) or,
    with damaged (part, damage), that part damaged."""
    parts = hostile_base()
    if twice:
        parts[HOSTILE_SHEET.upper()] = sheet
    entries = []
    for name, data in parts.items():
        if damaged and name == damaged[0]:
            stream, crc, size, packed = damaged[1](data)
            entries.append((name, stream, 8, crc, size) + ((packed,) if packed is not None else ()))
        elif sheet is not None and name in (HOSTILE_SHEET, HOSTILE_SHEET.upper()):
            stream, size, crc = sheet if isinstance(sheet, tuple) else (deflated(sheet), len(sheet), zlib.crc32(sheet))
            entries.append((name, stream, 8, crc, size))
        else:
            entries.append((name, deflated(data), 8, zlib.crc32(data), len(data)))
    with open(path, "wb") as f:
        f.write(raw_zip(entries))


def check_value(path, cell, text):
    ws = openpyxl.load_workbook(path).active
    if ws[cell].value != text:
        fail("%s: %r, expected %r" % (cell, ws[cell].value, text))


def check_filled(template, result):
    with zipfile.ZipFile(template) as zt, zipfile.ZipFile(result) as zr:
        before = [n for n in zt.namelist() if n != "xl/calcChain.xml"]
        if zr.namelist() != before:
            fail("entries %r, expected %r" % (zr.namelist(), before))
        for name in before:
            if name not in CHANGED and zt.read(name) != zr.read(name):
                fail("entry %s changed" % name)
        types = zr.read("[Content_Types].xml").decode()
        rels = zr.read("xl/_rels/workbook.xml.rels").decode()
        if "calcChain" in types or "calcChain" in rels:
            fail("the calculation chain is still named")
        if "sharedStrings" not in types or "sharedStrings" not in rels:
            fail("shared strings lost")
        workbook = zr.read("xl/workbook.xml").decode()
        if not re.search(r'<definedNames/><calcPr fullCalcOnLoad="1"/></workbook>', workbook):
            fail("calcPr: " + workbook)
        sheet = zr.read(SHEET).decode()
        for ref in ("B2", "H8", "K9", "L12"):
            if not re.search(r'<c r="%s"[^>]* t="inlineStr"><is><t[^>]*>' % ref, sheet):
                fail("%s is not an inline string" % ref)
        if '<dimension ref="A1:L12"/>' not in sheet:
            fail("dimension: " + re.search(r"<dimension[^>]*>", sheet).group(0))

    wb = openpyxl.load_workbook(result)
    if wb.active.title != "Протокол" or wb.worksheets[0]["B2"].value != "не трогать":
        fail("sheets changed")
    ws = wb.active
    expected = {
        "A1": None, "B2": "12/34", "B3": 17, "C5": 123456, "D4": -5, "E4": "Шапка",
        "F1": 2.5, "F2": "=A2*2", "F3": "=A3*2", "G7": -3, "H8": "Нет данных", "J2": 7, "K9": " 0,125 ",
        "L12": "вне ключей",
    }
    for ref, want in expected.items():
        got = ws[ref].value
        if not (got is None and want is None or want is not None and same_value(got, want)):
            fail("%s: %r, expected %r" % (ref, got, want))
    if not ws["B3"].font.b or ws["B3"].fill.fgColor.rgb != "00FFFF00":
        fail("B3 lost its style")
    for ref in ("A1", "B2", "B3", "D4", "C5", "F1", "G7", "H8", "J2", "K9"):
        if ws[ref].comment is None:
            fail("%s lost its note" % ref)
    print("filled template checked")


def check_wellformed(path):
    """Every markup part of the package reads in lxml (libxml2), names and namespaces included."""
    try:
        from lxml import etree
    except ImportError:
        sys.exit(3)
    with zipfile.ZipFile(path) as z:
        for name in z.namelist():
            if name.endswith((".xml", ".rels")):
                try:
                    etree.fromstring(z.read(name))
                except etree.XMLSyntaxError as e:
                    fail("%s: %s" % (name, e))


def lxml_verdict(data):
    """"yes" when lxml parses the bytes as a document, else "no" and lxml's reason."""
    try:
        from lxml import etree
    except ImportError:
        sys.exit(3)
    try:
        etree.fromstring(data)
        return "yes"
    except etree.XMLSyntaxError as e:
        return "no " + str(e).replace("\n", " ")


def check_parses(paths):
    """For each file, a line: lxml's verdict on it."""
    for path in paths:
        with open(path, "rb") as f:
            print(lxml_verdict(f.read()))


def write_sheets(paths):
    """For each file of sheet markup, the template PATH.xlsx whose active sheet it is, and a line:
    lxml's verdict on that markup."""
    for path in paths:
        with open(path, "rb") as f:
            sheet = f.read()
        write_hostile(path + ".xlsx", sheet)
        print(lxml_verdict(sheet))


def write_vml(path, vml_file):
    """The base workbook with the VML drawing of its notes replaced by the bytes of vml_file."""
    parts = hostile_base()
    with open(vml_file, "rb") as f:
        parts[HOSTILE_VML] = f.read()
    write_zip(path, parts)


def check_same_part(path, part, data_file):
    """The part of the workbook holds exactly the bytes of data_file."""
    with zipfile.ZipFile(path) as z, open(data_file, "rb") as f:
        if z.read(part) != f.read():
            fail("%s: %s differs from %s" % (path, part, data_file))


def main(argv):
    command = argv[1]
    if command == "protocol":
        check_protocol(argv[2], int(argv[3]), int(argv[4]))
    elif command == "notes":
        check_note_parts(argv[2], dict(zip(argv[3::2], argv[4::2])))
    elif command == "template":
        make_template(argv[2])
    elif command == "broken":
        make_broken(argv[2])
    elif command == "chartsheet":
        make_chartsheet(argv[2])
    elif command == "filled":
        check_filled(argv[2], argv[3])
    elif command == "hostile":
        make_hostile(argv[2], argv[3])
    elif command == "value":
        check_value(argv[2], argv[3], argv[4])
    elif command == "wellformed":
        check_wellformed(argv[2])
    elif command == "parses":
        check_parses(argv[2:])
    elif command == "sheets":
        write_sheets(argv[2:])
    elif command == "vml":
        write_vml(argv[2], argv[3])
    elif command == "samepart":
        check_same_part(argv[2], argv[3], argv[4])
    else:
        fail("unknown command " + command)


if __name__ == "__main__":
    main(sys.argv)
