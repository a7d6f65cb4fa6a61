#!/usr/bin/env python3
"""Independent side of the tests of the report by template: writes a data folder with the
independent qdl writer (tests/app/files/qdlformat.py) and a template workbook with openpyxl
(keys in notes, some with the author line the spreadsheet program puts first, one in a threaded
comment), and reads the filled workbook back with openpyxl, checking it against the key rules as
published, not against the program's code.

  fixtures DIR                 write DIR/Агрегат 2/ (four data files, one refused by the readers),
                               DIR/Шаблон.xlsx, DIR/Шаблон с формулой.xlsx (a mode-B key cell
                               inside an array formula of two cells) and DIR/Шаблон на обложке.xlsx
                               (the keys on a sheet that is not the active one, which has no notes)
  filled TEMPLATE RESULT       check the template filled from the whole folder
  utf16 TEMPLATE OUT           write OUT, TEMPLATE with every markup part in UTF-16 (with its byte
                               order mark, the parts by turns little and big end first) and its
                               XML declaration naming UTF-16
  utf8 RESULT                  check that every markup part of RESULT is in UTF-8 and its XML
                               declaration, if any, names UTF-8
  partial TEMPLATE RESULT      check the formula template: mode A filled, nothing of mode B
  unchanged TEMPLATE RESULT    every cell of RESULT as in TEMPLATE
  qreport QREPORT DIR          write the fixtures into DIR, run `qreport template` and check the
                               workbook, and the tool's failure for a broken template and for
                               templates that would unpack to gigabytes
  together QREPORT DIR         two templates of one name in two folders of DIR, reported into one
                               data folder by two `qreport template` runs started together (a few
                               rounds): two files each round, each its own template's, each named
                               by its run's closing message

Exit code 0 = fine, 1 = a check failed (the reason on stderr), 3 = openpyxl is missing.
"""
import io
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "files"))
sys.path.insert(0, HERE)
import qdlformat  # noqa: E402
from report_oracle import check, fail, is_int  # noqa: E402  (exits with 3 without openpyxl)

import openpyxl  # noqa: E402
from openpyxl.comments import Comment  # noqa: E402


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


# ---- The data folder -----------------------------------------------------------------------
# Rate 2000 Hz, 8000 frames. Two files of mode A (the later one must win), between them one the
# readers refuse, then one of mode B. Mode C has keys in the template but no file.

RATE = 2000
FRAMES = 8000
FOLDER = "Агрегат 2"
MODE_A = "Холостой ход"
MODE_B = "Нагрузка 50 МВт"
MODE_C = "Пуск"
METER_K = 0.3   # a current meter's flow: revolutions per second × K + B (its sensitivity and offset)
METER_B = 0.02
IMPULSE_ON_MV = 3500   # the default pulse levels of the settings
IMPULSE_OFF_MV = 1000

CHANNELS = [
    # number, type, place, direction, sensitivity, shown
    (1, 3, "Вал", "ВБ", 1.0, 1),
    (2, 0, "ВГП", "ЛБ", 1.25, 1),
    (3, 1, "Подшипник", "ПБ", 1.25, 1),
    (4, 1, "Подшипник", "ПБ", 1.25, 1),  # same type, place and direction: channel 4 wins
    (5, 14, "Крышка", "ВБ", 10.0, 1),
    (6, 12, "Сечение", "1", METER_K, 1),
    (7, 12, "Сечение", "2", METER_K, 0),  # on but not shown: its keys stay untouched
    (8, 15, "Крышка", "НБ", 10.0, 1),
]
TYPE_NAMES = {0: "Биение", 1: "Виброперемещение", 12: "Вертушка", 14: "Виброскорость", 15: "Виброускорение"}

FILES = [
    # name, mode, frames per revolution, runout amplitude, runout begin point, frames per meter pulse
    ("1_first.qdl", MODE_A, 400, 300, 1002.5, 200),
    ("3_second.qdl", MODE_A, 250, 200, 990.5, 250),
    ("4_third.QDL", MODE_B, 200, 250, 1002.5, 160),
]
BROKEN = "2_broken.qdl"


def samples(period, runout, meter_period):
    two_pi = 2 * math.pi
    sine = [math.sin(two_pi * f / period) for f in range(FRAMES)]
    pulses = [4000 if (f - meter_period // 2) % meter_period < 10 and f >= meter_period // 2 else 0
              for f in range(FRAMES)]
    return {
        0: [4000 if f % period < 10 else 0 for f in range(FRAMES)],
        1: [round(1000 + runout * s) for s in sine],
        2: [round(40 * s) for s in sine],
        3: [round(800 * s) for s in sine],
        4: [round(100 * s) for s in sine],
        5: pulses,
        6: pulses,
        7: [0] * FRAMES,
    }


def header_values(mode, period, begin_point):
    v = qdlformat.sample_values(20, channels_on=[c[0] for c in CHANNELS], data_n=FRAMES)
    n = qdlformat.CHANNELS
    v.update({
        "ModeText": mode, "FreqDesc": RATE, "FreqDescR": RATE, "FreqHarmonic1": RATE / period,
        "FreqNominal": 60.0 * RATE / period, "NumberRotorRecord": FRAMES // period, "StepDesc": RATE / FRAMES,
        "DurationRecord": qdlformat.f32(FRAMES / RATE), "BlockSizeFFT": 8192, "BlockSizeFFTa": 8192,
        "BlockSizeFFTr": 8192, "Imposition": 0, "ViewScan": 0, "ViewStyle": 0, "ActiveChannel": 2,
        "ChannelDifferential": 0, "ModeRec": 2,
    })
    v["ChannelType"] = [5] * n
    v["ChannelPlace"] = [""] * n
    v["ChannelDirection"] = [""] * n
    v["ChannelSens"] = [1.0] * n
    v["ChannelOffset"] = [0.0] * n
    v["ChannelGain"] = [0] * n
    v["ChannelBeginPoint"] = [0.0] * n
    v["ChannelView"] = [0] * n
    v["ProbeFreq"] = [-1.0] * (n * 64)
    for number, ctype, place, direction, sens, shown in CHANNELS:
        c = number - 1
        v["ChannelType"][c] = ctype
        v["ChannelPlace"][c] = place
        v["ChannelDirection"][c] = direction
        v["ChannelSens"][c] = sens
        v["ChannelView"][c] = shown
        if ctype == 12:
            v["ChannelOffset"][c] = METER_B
    v["ChannelBeginPoint"][1] = begin_point
    return v


def write_folder(d):
    os.makedirs(d, exist_ok=True)
    for name, mode, period, runout, begin, meter in FILES:
        qdlformat.write_file(os.path.join(d, name), 20, header_values(mode, period, begin),
                             samples(period, runout, meter))
    v = header_values(MODE_A, 400, 1002.5)
    v["signature"] = "Quandrel  "
    qdlformat.write_file(os.path.join(d, BROKEN), 20, v, samples(400, 300, 200))


# ---- Expected values -----------------------------------------------------------------------

def vb_fixed(x, decimals, int_digits=1):
    """A number with a pattern of int_digits '0's, '.', decimals '0's in a Russian locale."""
    text = "%.*f" % (decimals, x)
    whole, _, frac = text.partition(".")
    return whole.zfill(int_digits) + ("," + frac if decimals else "")


def meter_values(meter_period):
    """The current meter's texts: pulse starts after the first one, rpm, flow, rev/s."""
    on = round(IMPULSE_ON_MV / 1.25)
    off = round(IMPULSE_OFF_MV / 1.25)
    check(on > 0 and off < 4000, "levels")
    starts = [f for f in range(meter_period // 2, FRAMES, meter_period)]
    pulses = len(starts) - 1
    rpm = f32(60.0 * RATE * pulses / (starts[-1] - starts[0]))
    flow = f32(rpm / 60.0 * f32(METER_K) + f32(METER_B))
    per_second = f32(f32(rpm) / f32(60.0))
    return {"И": vb_fixed(pulses, 3), "О": vb_fixed(rpm, 2, 2), "Р": vb_fixed(flow, 3), "Ч": vb_fixed(per_second, 2)}


KEEP = ("keep",)
INT = ("int", -10 ** 9, 10 ** 9)
STANDARD = r"\d{1,3}(?: \d{3})*,\d\d"


def runout_expect(f):
    name, mode, period, runout, begin, meter = f
    return {
        "ОУ": ("eq", 2 * runout),  # peak-to-peak of the codes at 1 µm per code
        "А": ("int", runout // 2, 2 * runout + 50),
        "Ф": ("int", -360, 360),
        "См": ("eq", math.floor((1000 - begin) * 1.25 / 1.25)),
        "1А": ("eq", 0),  # no check frequency set
        "1Ф": INT,
    }


def expectations(mode_file):
    """{(mode, stem tail, suffix): expectation} for the template's cells; mode_file maps a mode to
    the file whose values its cells must show (the last of that mode), or None."""
    out = {}
    for mode in (MODE_A, MODE_B, MODE_C):
        f = mode_file.get(mode)
        runout = runout_expect(f) if f else {}
        for suffix in ("ОУ", "А", "Ф", "См", "1А", "1Ф"):
            out[(mode, "Биение/ВГП/ЛБ", suffix)] = runout.get(suffix, KEEP)
        disp = {"ОУ/С": ("int", 300, 10 ** 6), "1Гц/С": INT, "ОУ/М": ("int", 300, 10 ** 6),
                "А": ("int", 600, 1700),  # channel 4's first harmonic, not channel 3's
                "Ф": INT, "2А": INT}
        for suffix, e in disp.items():
            out[(mode, "Виброперемещение/Подшипник/ПБ", suffix)] = e if f else KEEP
        # Velocity and acceleration: only the overall levels are computed for them; their band
        # keys stay untouched.
        velo = {"ОУ/С": INT, "1Гц/С": KEEP, "30Гц/М": KEEP, "ОУ/М": INT, "А": ("re", r"\d*,\d"), "Ф": INT}
        for suffix, e in velo.items():
            out[(mode, "Виброскорость/Крышка/ВБ", suffix)] = e if f else KEEP
        accel = {"ОУ/М": INT, "А": ("re", STANDARD), "200Гц/С": KEEP}
        for suffix, e in accel.items():
            out[(mode, "Виброускорение/Крышка/НБ", suffix)] = e if f else KEEP
        meters = meter_values(f[5]) if f else {}
        for letter in ("И", "О", "Р", "Ч"):
            out[(mode, "6/Вертушка", letter)] = ("eq", meters[letter]) if f else KEEP
        for letter in ("И", "О"):
            out[(mode, "7/Вертушка", letter)] = KEEP
    # Keys that match no channel: another place, another meter number.
    out[(MODE_A, "Биение/ВГП-2/ЛБ", "ОУ")] = KEEP
    out[(MODE_A, "9/Вертушка", "И")] = KEEP
    return out


# ---- The template --------------------------------------------------------------------------

THREADED_AT = "B6"   # the cell whose key is in a threaded comment (mode A)
THREADED_GUID = "{7B3F0C1E-0000-0000-0000-000000000001}"
LEGACY_THREADED = ("[Threaded comment]\n\nYour version of Excel allows you to read this threaded comment; "
                   "however, any edits to it will get removed if the file is opened in a newer version of "
                   "Excel. Learn more: https://go.microsoft.com/fwlink/?linkid=870924\n\nComment:\n    ")
# The formula template: the cell of the first key the mode-B file searches (its runout's "ОУ"),
# inside an array formula of two cells, which only changes as a whole.
ARRAY_KEY = (MODE_B, "Биение/ВГП/ЛБ", "ОУ")
SHEET = "xl/worksheets/sheet2.xml"  # the active sheet's part as openpyxl names it


def key_of(mode, tail, suffix):
    return "Quandrell/%s/%s/%s" % (mode, tail, suffix)


def layout():
    """[(cell, key, initial value)]: one column per mode, one row per key, in a fixed order."""
    cells = []
    keys = sorted(expectations({}).keys(), key=lambda k: ([MODE_A, MODE_B, MODE_C].index(k[0]), k[1], k[2]))
    rows = {}
    for mode, tail, suffix in keys:
        column = 2 + [MODE_A, MODE_B, MODE_C].index(mode) * 2
        rows[mode] = rows.get(mode, 1) + 1
        ref = "%s%d" % (openpyxl.utils.get_column_letter(column), rows[mode])
        cells.append((ref, (mode, tail, suffix), "старое %s" % ref))
    return cells


def array_cell():
    return [ref for ref, k, _ in layout() if k == ARRAY_KEY][0]


def build_template(cover_active=False, mark=None):
    wb = openpyxl.Workbook()
    cover = wb.active
    cover.title = "Обложка"
    cover["B2"] = "не трогать"
    if not cover_active:
        # Not on the active sheet: never found.
        cover["B2"].comment = Comment(key_of(MODE_A, "Биение/ВГП/ЛБ", "ОУ"), "Автор")
    ws = wb.create_sheet("Протокол")
    wb.active = 0 if cover_active else 1
    ws["A1"] = "Протокол испытаний"
    if mark is not None:
        ws["A2"] = mark  # tells templates of one name apart
    for n, (ref, k, initial) in enumerate(layout()):
        ws[ref] = initial
        text = key_of(*k)
        if ref == THREADED_AT:
            ws[ref].comment = Comment(LEGACY_THREADED + text, "tc=" + THREADED_GUID)
        elif n % 3 == 1:
            # The author line the spreadsheet program writes first, and a remark after the key.
            ws[ref].comment = Comment("Иванов И.И.:\n" + text + "\nпроверить", "Иванов И.И.")
        else:
            ws[ref].comment = Comment(text, "Автор")
    out = io.BytesIO()
    wb.save(out)
    return out.getvalue()


def patch(data, array_formula):
    """Adds what openpyxl does not write: the threaded comment part and its relations, and the
    array formula."""
    with zipfile.ZipFile(io.BytesIO(data)) as z:
        parts = {n: z.read(n) for n in z.namelist()}
    if array_formula:
        at = array_cell()
        sheet = parts[SHEET].decode()
        cell = re.search(r'<c r="%s"[^>]*>.*?</c>' % at, sheet)
        check(cell is not None, "no cell %s in the sheet" % at)
        sheet = sheet.replace(cell.group(0), '<c r="%s"><f t="array" ref="%s:%s%d">1+1</f><v>2</v></c>'
                              % (at, at, at[0], int(at[1:]) + 1))
        parts[SHEET] = sheet.encode()
    sheet_rels = "xl/worksheets/_rels/sheet2.xml.rels"
    check(sheet_rels in parts, "openpyxl wrote no relations for the notes of the active sheet")
    text = [key_of(*k) for ref, k, _ in layout() if ref == THREADED_AT][0]
    parts["xl/threadedComments/threadedComment1.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<ThreadedComments xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments">'
        '<threadedComment ref="%s" dT="2024-01-01T00:00:00.00" personId="{00000000-0000-0000-0000-000000000001}" '
        'id="%s"><text>%s</text></threadedComment></ThreadedComments>' % (THREADED_AT, THREADED_GUID, text)).encode()
    parts["xl/persons/person.xml"] = (
        '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n'
        '<personList xmlns="http://schemas.microsoft.com/office/spreadsheetml/2018/threadedcomments">'
        '<person displayName="Иванов И.И." id="{00000000-0000-0000-0000-000000000001}" userId="ivanov" '
        'providerId="None"/></personList>').encode()
    parts[sheet_rels] = parts[sheet_rels].decode().replace("</Relationships>", (
        '<Relationship Id="rIdTc" Type="http://schemas.microsoft.com/office/2017/10/relationships/threadedComment" '
        'Target="../threadedComments/threadedComment1.xml"/></Relationships>')).encode()
    rels = "xl/_rels/workbook.xml.rels"
    parts[rels] = parts[rels].decode().replace("</Relationships>", (
        '<Relationship Id="rIdPs" Type="http://schemas.microsoft.com/office/2017/10/relationships/person" '
        'Target="persons/person.xml"/></Relationships>')).encode()
    types = "[Content_Types].xml"
    parts[types] = parts[types].decode().replace("</Types>", (
        '<Override PartName="/xl/threadedComments/threadedComment1.xml" '
        'ContentType="application/vnd.ms-excel.threadedcomments+xml"/>'
        '<Override PartName="/xl/persons/person.xml" ContentType="application/vnd.ms-excel.person+xml"/>'
        '</Types>')).encode()
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for name, body in parts.items():
            z.writestr(name, body)
    return out.getvalue()


def write_template(path, array_formula=False, cover_active=False, mark=None):
    with open(path, "wb") as f:
        f.write(patch(build_template(cover_active, mark), array_formula))


def write_fixtures(d):
    write_folder(os.path.join(d, FOLDER))
    write_template(os.path.join(d, "Шаблон.xlsx"))
    write_template(os.path.join(d, "Шаблон с формулой.xlsx"), array_formula=True)
    write_template(os.path.join(d, "Шаблон на обложке.xlsx"), cover_active=True)


DECLARATION = re.compile(r'^<\?xml\s[^?]*\?>')
ENCODING = re.compile(r'encoding\s*=\s*["\']([^"\']*)["\']')


def write_utf16(template, out):
    with zipfile.ZipFile(template) as z:
        parts = [(n, z.read(n)) for n in z.namelist()]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        turn = 0
        for name, data in parts:
            if name.endswith((".xml", ".rels")):
                text = data.decode("utf-8")
                declaration = DECLARATION.match(text)
                if declaration is None:
                    text = '<?xml version="1.0" encoding="UTF-16"?>\n' + text
                elif ENCODING.search(declaration.group(0)):
                    text = ENCODING.sub('encoding="UTF-16"', declaration.group(0), 1) + text[declaration.end():]
                else:
                    text = declaration.group(0).replace("?>", ' encoding="UTF-16"?>', 1) + text[declaration.end():]
                data = ("\ufeff" + text).encode("utf-16-le" if turn % 2 == 0 else "utf-16-be")
                turn += 1
            z.writestr(name, data)


def check_utf8(result):
    with zipfile.ZipFile(result) as z:
        for name in z.namelist():
            if not name.endswith((".xml", ".rels")):
                continue
            data = z.read(name)
            try:
                text = data.decode("utf-8")
            except UnicodeDecodeError as e:
                fail("%s is not in UTF-8: %s" % (name, e))
            declaration = DECLARATION.match(text.lstrip("\ufeff"))
            encoding = declaration and ENCODING.search(declaration.group(0))
            check(not encoding or encoding.group(1).upper() == "UTF-8",
                  "%s declares %s" % (name, encoding and encoding.group(1)))


# ---- Reading back --------------------------------------------------------------------------

def check_cell(ws, ref, key, initial, e):
    got = ws[ref].value
    where = "%s (%s)" % (ref, key)
    if e[0] == "keep":
        check(got == initial, "%s: %r, expected it untouched (%r)" % (where, got, initial))
    elif e[0] == "eq":
        check(got == e[1] and type(got) is type(e[1]), "%s: %r, expected %r" % (where, got, e[1]))
    elif e[0] == "int":
        check(is_int(got) and e[1] <= got <= e[2], "%s: %r, expected a whole number in %d..%d"
              % (where, got, e[1], e[2]))
    elif e[0] == "re":
        check(isinstance(got, str) and re.fullmatch(e[1], got), "%s: %r does not match %r" % (where, got, e[1]))
    check(ws[ref].comment is not None, "%s lost its note" % where)


def check_against(template, result, mode_file):
    before = openpyxl.load_workbook(template)
    wb = openpyxl.load_workbook(result)
    check(wb.active.title == "Протокол", "active sheet %r" % wb.active.title)
    check(wb["Обложка"]["B2"].value == "не трогать", "the other sheet was filled")
    ws = wb.active
    check(ws["A1"].value == "Протокол испытаний", "A1 changed")
    want = expectations(mode_file)
    for ref, k, initial in layout():
        if ref in array_cells(template):
            continue  # the formula template's array: see check_partial
        check_cell(ws, ref, key_of(*k), initial, want[k])
    check(ws.max_row == before.active.max_row and ws.max_column == before.active.max_column,
          "size %dx%d" % (ws.max_row, ws.max_column))


def last_of_mode():
    out = {}
    for f in FILES:
        out[f[1]] = f
    return out


def array_cells(path):
    """The cells covered by array formulas of the active sheet."""
    with zipfile.ZipFile(path) as z:
        sheet = z.read(SHEET).decode()
    out = set()
    for first, last in re.findall(r'<f t="array" ref="([A-Z]+\d+):([A-Z]+\d+)"', sheet):
        check(first[0] == last[0], "one column")
        out.update("%s%d" % (first[0], r) for r in range(int(first[1:]), int(last[1:]) + 1))
    return out


def check_filled(template, result):
    check_against(template, result, last_of_mode())


def check_partial(template, result):
    """The array formula stops the run at the first mode-B key: mode A stays filled."""
    modes = last_of_mode()
    check_against(template, result, {MODE_A: modes[MODE_A]})
    check(array_cells(result) == array_cells(template) != set(), "the array formula was changed")


def check_unchanged(template, result):
    check_against(template, result, {})


# ---- The test tool -------------------------------------------------------------------------

def qreport_env(d, name="settings.ini"):
    """The environment of a qreport run on a settings file of its own in D, with the settings
    the expectations are made for."""
    settings = os.path.join(d, name)
    with open(settings, "w", encoding="utf-8") as f:
        f.write("[Parameters]\nAccountOffset=True\nStatusFilterConst=True\n")
    env = dict(os.environ)
    env["QUANDRELL_SETTINGS"] = settings
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    return env


def check_qreport(tool, d):
    shutil.rmtree(d, ignore_errors=True)  # the results of an earlier run would take the names
    write_fixtures(d)
    folder = os.path.join(d, FOLDER)
    template = os.path.join(d, "Шаблон.xlsx")
    with open(template, "rb") as f:
        template_bytes = f.read()
    env = qreport_env(d)

    def run(args):
        return subprocess.run([tool] + args, capture_output=True, text=True, env=env, timeout=300)

    datafile = os.path.join(folder, FILES[0][0])
    r = run(["template", template, datafile])
    check(r.returncode == 0, "qreport template: exit %d\n%s%s" % (r.returncode, r.stdout, r.stderr))
    result = os.path.join(folder, "Шаблон - %s.xlsx" % FOLDER)
    check(os.path.realpath(r.stdout.strip()) == os.path.realpath(result), "qreport printed %r" % r.stdout)
    check_filled(template, result)
    with open(template, "rb") as f:
        check(f.read() == template_bytes, "the template was changed")
    # A second run keeps the first result and takes the next free name.
    r = run(["template", template, datafile])
    check(r.returncode == 0 and os.path.realpath(r.stdout.strip()) ==
          os.path.realpath(os.path.join(folder, "Шаблон - %s (2).xlsx" % FOLDER)), "second run: %r" % (r,))
    # A broken template: the reason, exit code 1, nothing written.
    broken = os.path.join(d, "Сломанный.xlsx")
    with open(broken, "wb") as f:
        f.write(template_bytes[: len(template_bytes) // 2])
    r = run(["template", broken, datafile])
    check(r.returncode == 1 and r.stdout.strip() == "" and "Отчет не сформирован: " in r.stderr,
          "broken template: %r" % (r,))
    check(not any(n.startswith("Сломанный") for n in os.listdir(folder)), "a file was written for the broken template")
    # Templates that declare or pack a sheet of 2^50 bytes and of 2 GiB: refused with the reason,
    # the tool ending normally within a bounded amount of memory, nothing written.
    sys.path.insert(0, os.path.join(HERE, "..", "..", "xlsx"))
    import xlsx_oracle
    for kind in ("huge-declared", "bomb"):
        hostile = os.path.join(d, "Чужой %s.xlsx" % kind)
        xlsx_oracle.make_hostile(kind, hostile)
        with open(os.path.join(d, "out.txt"), "w+") as out, open(os.path.join(d, "err.txt"), "w+") as err:
            p = subprocess.Popen([tool, "template", hostile, datafile], stdout=out, stderr=err, env=env)
            _, status, usage = os.wait4(p.pid, 0)
            p.returncode = os.waitstatus_to_exitcode(status)
            out.seek(0)
            err.seek(0)
            printed, reason = out.read(), err.read()
        check(p.returncode == 1 and printed.strip() == "" and "Отчет не сформирован: " in reason
              and "распаковывается в" in reason, "%s template: exit %d, %r %r" % (kind, p.returncode, printed, reason))
        check(usage.ru_maxrss < 1024 * 1024, "%s template: %d MiB at the peak" % (kind, usage.ru_maxrss // 1024))
        check(not any(n.startswith("Чужой") for n in os.listdir(folder)), "a file was written for " + kind)


def check_together(tool, d, rounds=3):
    """Each round starts two runs, one per template, and lets both go on at once once both have
    their template: on the way to the save each chooses its file's name before the other has
    saved. Both files must stay."""
    shutil.rmtree(d, ignore_errors=True)
    folder = os.path.join(d, FOLDER)
    write_folder(folder)
    marks = {}
    for n in (1, 2):
        os.makedirs(os.path.join(d, "шаблоны %d" % n))
        template = os.path.join(d, "шаблоны %d" % n, "Шаблон.xlsx")
        marks[template] = "шаблон %d" % n
        write_template(template, mark=marks[template])
    datafile = os.path.join(folder, FILES[0][0])
    made = []
    for r in range(rounds):
        runs = []
        for i, template in enumerate(marks):
            err = open(os.path.join(d, "stderr-%d-%d.txt" % (r, i)), "w+", encoding="utf-8", newline="")
            env = qreport_env(d, "settings-%d.ini" % i)
            env["QREPORT_START_TOGETHER"] = "1"
            p = subprocess.Popen([tool, "template", template, datafile], stdin=subprocess.PIPE,
                                 stdout=subprocess.PIPE, stderr=err, env=env, text=True, encoding="utf-8")
            runs.append((template, p, err))
        for template, p, err in runs:
            ready = p.stdout.readline()
            if ready != "ready\n":
                p.wait()
                err.seek(0)
                fail("round %d, %s: %r before the start, exit %r\n%s" % (r, template, ready, p.returncode, err.read()))
        for template, p, err in runs:
            p.stdin.write("go\n")
            p.stdin.close()
        for template, p, err in runs:
            printed = p.stdout.read()
            code = p.wait()
            err.seek(0)
            said = err.read()
            err.close()
            path = printed.strip()
            where = "round %d, %s" % (r, template)
            check(code == 0 and path, "%s: exit %d, printed %r\n%s" % (where, code, printed, said))
            check(("Файл отчета: " + path + "\r\n") in said, "%s: the closing message does not name %r:\n%s"
                  % (where, path, said))
            check(os.path.realpath(os.path.dirname(path)) == os.path.realpath(folder) and path not in made,
                  "%s: written as %r" % (where, path))
            made.append(path)
            check_filled(template, path)
            mark = openpyxl.load_workbook(path).active["A2"].value
            check(mark == marks[template], "%s: %r holds the cells of %r" % (where, path, mark))
    names = ["Шаблон - %s%s.xlsx" % (FOLDER, "" if n == 1 else " (%d)" % n) for n in range(1, 2 * rounds + 1)]
    left = sorted(n for n in os.listdir(folder) if not n.lower().endswith(".qdl"))
    check(left == sorted(names), "the data folder holds %r" % left)


def main(argv):
    if len(argv) == 3 and argv[1] == "fixtures":
        write_fixtures(argv[2])
    elif len(argv) == 4 and argv[1] == "filled":
        check_filled(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "utf16":
        write_utf16(argv[2], argv[3])
    elif len(argv) == 3 and argv[1] == "utf8":
        check_utf8(argv[2])
    elif len(argv) == 4 and argv[1] == "partial":
        check_partial(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "unchanged":
        check_unchanged(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "qreport":
        check_qreport(argv[2], argv[3])
    elif len(argv) == 4 and argv[1] == "together":
        check_together(argv[2], argv[3])
    else:
        fail(__doc__)


if __name__ == "__main__":
    main(sys.argv)
