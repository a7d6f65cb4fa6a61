#!/usr/bin/env python3
"""Writes the seed corpus of fuzz_template into the folder given (tests/xlsx/fuzz/corpus):
workbooks made by openpyxl, sheet and note markup in the target's text form (see
fuzz_template.cpp), and the damaged and hostile templates of earlier faults, small enough to keep
in the tree. Needs openpyxl (Debian python3-openpyxl): run with /usr/bin/python3."""
import io
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
import xlsx_oracle as x  # noqa: E402  (exits with 3 without openpyxl)

import openpyxl  # noqa: E402
from openpyxl.comments import Comment  # noqa: E402

NS = 'xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"'


def notes(*cells):
    """The markup of a notes part: (cell, text) pairs."""
    body = "".join('<comment ref="%s" authorId="0"><text><t xml:space="preserve">%s</t></text></comment>' % c
                   for c in cells)
    return ('<comments %s><authors><author>Автор</author></authors><commentList>%s</commentList></comments>'
            % (NS, body))


def markup(sheet, *cells):
    return (sheet + "\n--notes--\n" + notes(*cells)).encode()


def utf16(text, big=False):
    """The text in UTF-16 with its byte order mark."""
    return ("\ufeff" + text).encode("utf-16-be" if big else "utf-16-le")


def markup16(sheet, *cells, big=False, notes16=False):
    """A sheet in UTF-16, and its notes in UTF-8 or, with notes16, in UTF-16 the other end first."""
    return utf16(sheet, big) + b"\n--notes--\n" + (utf16(notes(*cells), not big) if notes16 else notes(*cells).encode())


DECLARATION16 = '<?xml version="1.0" encoding="UTF-16" standalone="yes"?>'


def openpyxl_notes():
    wb = openpyxl.Workbook()
    ws = wb.active
    ws["A1"] = "Заголовок"
    ws["B2"] = 1.5
    ws["B2"].comment = Comment("k1", "Автор")
    ws["C3"] = "=B2*2"
    ws["C3"].comment = Comment("Иванов:\nk2", "Иванов")
    ws["D10"].comment = Comment("k3", "Автор")
    wb.create_sheet("Второй")["A1"].comment = Comment("k1", "Автор")
    out = io.BytesIO()
    wb.save(out)
    return out.getvalue()


SEEDS = {
    "openpyxl-notes.xlsx": openpyxl_notes,
    "markup-rows.txt": lambda: markup(
        '<?xml version="1.0"?>\n<x:worksheet xmlns:x="urn:s"><x:dimension ref="B2:C3"/><x:cols>'
        '<x:col min="4" max="4" style="7"/></x:cols><x:sheetData><x:row r="2" spans="2:3"><x:c r="B2"><x:v>1</x:v>'
        '</x:c><x:c r="C2" s="2"><x:f t="shared" ref="C2:C3" si="0">B2*2</x:f><x:v>2</x:v></x:c></x:row><x:row>'
        '<x:c><x:v><![CDATA[3]]></x:v></x:c><x:c><x:f t="shared" si="0"/></x:c><x:c r="E3"><x:f t="array" ref="E3:E4">'
        'A1:A2</x:f></x:c></x:row><x:row r="9" s="5" customFormat="1"/></x:sheetData><x:legacyDrawing note="a&gt;b"/>'
        '</x:worksheet>', ("B2", "k1"), ("C3", "k2"), ("E4", "k3"), ("A9", "Автор:\nQuandrell/Номинал/Биение/"
                                                                          "Подшипник верхний/X/ОУ")),
    "markup-no-sheetdata.txt": lambda: markup('<worksheet %s><dimension ref="A1"/><sheetViews/><pageMargins/>'
                                              '</worksheet>' % NS, ("B2", "k1")),
    "markup-empty-sheetdata.txt": lambda: markup('<worksheet %s><sheetData/></worksheet>' % NS, ("C5", "k2")),
    # Earlier faults: a root that closes itself or reads as closing itself, a row tag whose
    # attributes are none.
    "markup-root-closed.txt": lambda: markup('<worksheet %s/>' % NS, ("B2", "k1")),
    "markup-root-unclosed.txt": lambda: markup('<worksheet <sheetViews/>', ("B2", "k1")),
    "markup-row-quote.txt": lambda: markup('<worksheet %s><sheetData><row "="""c></row></sheetData></worksheet>'
                                           % NS, ("B1", "k1")),
    # A cell whose address names another row, names that XML does not take, a prefix nothing
    # declares, and names beyond ASCII that it does take.
    "markup-address-row.txt": lambda: markup('<worksheet %s><sheetData><row r="4"><c r="B2"><v>1</v></c></row>'
                                             '</sheetData></worksheet>' % NS, ("B4", "k1")),
    "markup-names.txt": lambda: markup('<worksheet %s xmlns:п="urn:q"><sheetData><row r="1"><c r="A1" п:вид="1">'
                                       '<v>1</v></c></row></sheetData><п:данные/></worksheet>' % NS,
                                       ("A1", "k1"), ("B2", "k2")),
    "markup-bad-name.txt": lambda: markup('<worksheet %s><sheetData/><a\u00d7/></worksheet>' % NS, ("B2", "k1")),
    "markup-unbound-prefix.txt": lambda: markup('<worksheet %s><sheetData/></worksheet>' % NS,
                                                ("B2", "k1")).replace(b"comment ref", b"x:comment ref", 1)
                                                .replace(b"</comment>", b"</x:comment>", 1),
    # A local part and a declared prefix that start with a digit, a prefix bound to the namespace
    # of declarations.
    "markup-local-digit.txt": lambda: markup('<worksheet %s xmlns:x="urn:x"><sheetData/><x:1b/></worksheet>' % NS,
                                             ("B2", "k1")),
    "markup-prefix-digit.txt": lambda: markup('<worksheet %s xmlns:1p="urn:x"><sheetData/></worksheet>' % NS,
                                              ("B2", "k1")),
    "markup-xmlns-bound.txt": lambda: markup('<worksheet %s xmlns:p="http://www.w3.org/2000/xmlns/"><sheetData/>'
                                             '</worksheet>' % NS, ("B2", "k1")),
    # A sheet that is no XML document: "]]>" in text, an XML declaration after a blank, in other
    # letters or with its parts out of order, a second document type and one after the root; and
    # a document type whose literals and comments hold "]>", which XML takes but a part of a
    # workbook may not hold, as no document type.
    "markup-cdata-end-text.txt": lambda: markup('<worksheet %s><sheetData/>]]></worksheet>' % NS, ("B2", "k1")),
    "markup-declaration-late.txt": lambda: markup(' <?xml version="1.0"?><worksheet %s><sheetData/></worksheet>'
                                                  % NS, ("B2", "k1")),
    "markup-declaration-case.txt": lambda: markup('<?XML version="1.0"?><worksheet %s><sheetData/></worksheet>'
                                                  % NS, ("B2", "k1")),
    "markup-declaration-order.txt": lambda: markup('<?xml version="1.0" standalone="yes" encoding="UTF-8"?>'
                                                   '<worksheet %s><sheetData/></worksheet>' % NS, ("B2", "k1")),
    "markup-doctype-twice.txt": lambda: markup('<!DOCTYPE worksheet><!DOCTYPE worksheet><worksheet %s><sheetData/>'
                                               '</worksheet>' % NS, ("B2", "k1")),
    "markup-doctype-after-root.txt": lambda: markup('<worksheet %s><sheetData/></worksheet><!DOCTYPE worksheet>'
                                                    % NS, ("B2", "k1")),
    "markup-doctype-literal.txt": lambda: markup('<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY x "]>"><!-- ]> -->'
                                                 ']><worksheet %s><sheetData/></worksheet>' % NS, ("B2", "k1")),
    # A document type whose entity stands for a cell's text, and declarations of an encoding that
    # a part may not name: unknown, one of one byte a character, UTF-16 on bytes in UTF-8.
    "markup-doctype-entity.txt": lambda: markup('<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY e "значение">]>'
                                                '<worksheet %s><sheetData><row r="2"><c r="B2" t="inlineStr"><is><t>&e;'
                                                '</t></is></c></row></sheetData></worksheet>' % NS, ("B2", "k1")),
    "markup-encoding-unknown.txt": lambda: markup('<?xml version="1.0" encoding="x-unknown"?><worksheet %s><sheetData/>'
                                                  '</worksheet>' % NS, ("B2", "k1")),
    "markup-encoding-latin1.txt": lambda: markup('<?xml version="1.0" encoding="ISO-8859-1"?><worksheet %s><sheetData/>'
                                                 '</worksheet>' % NS, ("B2", "k1")),
    "markup-encoding-utf16-on-utf8.txt": lambda: markup('<?xml version="1.0" encoding="UTF-16"?><worksheet %s>'
                                                        '<sheetData/></worksheet>' % NS, ("B2", "k1")),
    # Sheets in UTF-16: sound, either end first, its notes in UTF-16 too; with "]]>" in text,
    # unclosed, with a document type and its entity, declared in UTF-8.
    "markup-utf16-rows.txt": lambda: markup16(DECLARATION16 + '<worksheet %s><sheetData><row r="2"><c r="B2" '
                                              't="inlineStr"><is><t>значение</t></is></c></row></sheetData></worksheet>'
                                              % NS, ("B2", "k1"), ("C3", "k2")),
    "markup-utf16-be-notes.txt": lambda: markup16('<worksheet %s><sheetData/></worksheet>' % NS, ("B2", "k1"),
                                                  ("A1", "k3"), big=True, notes16=True),
    "markup-utf16-cdata-end.txt": lambda: markup16(DECLARATION16 + '<worksheet %s><sheetData/>]]></worksheet>' % NS,
                                                   ("B2", "k1")),
    "markup-utf16-unclosed.txt": lambda: markup16(DECLARATION16 + '<worksheet %s><sheetData>' % NS, ("B2", "k1"),
                                                  big=True),
    "markup-utf16-doctype-entity.txt": lambda: markup16(DECLARATION16 + '<!DOCTYPE worksheet [<!ENTITY e "значение">]>'
                                                        '<worksheet %s><sheetData><row r="2"><c r="B2" t="inlineStr"><is>'
                                                        '<t>&e;</t></is></c></row></sheetData></worksheet>' % NS,
                                                        ("B2", "k1")),
    "markup-utf16-declared-utf8.txt": lambda: markup16('<?xml version="1.0" encoding="UTF-8"?><worksheet %s>'
                                                       '<sheetData/></worksheet>' % NS, ("B2", "k1")),
}

# Whole templates of the earlier faults, as the tests build them (xlsx_oracle.py, HOSTILE), and
# small kin of the packed ones.
HOSTILE = {
    "hostile-root-closed.xlsx": lambda p: x.make_hostile("root-closed", p),
    "hostile-root-unclosed.xlsx": lambda p: x.make_hostile("root-unclosed", p),
    "hostile-row-quote.xlsx": lambda p: x.make_hostile("row-quote", p),
    "hostile-huge-declared.xlsx": lambda p: x.make_hostile("huge-declared", p),
    "hostile-packed-5mib.xlsx": lambda p: x.write_hostile(p, x.blank_sheet_stream(5)),
    "hostile-8mib-declared-10kib.xlsx": lambda p: x.write_hostile(
        p, (lambda s: (s[0], 10 * 1024, s[2]))(x.blank_sheet_stream(8))),
    "hostile-vml-stored-short.xlsx": lambda p: x.make_hostile("vml-stored-short", p),
    "hostile-core-stored-short.xlsx": lambda p: x.make_hostile("core-stored-short", p),
    "hostile-vml-crc.xlsx": lambda p: x.make_hostile("vml-crc", p),
    "hostile-overlapping.xlsx": lambda p: x.make_hostile("overlapping", p),
    "hostile-overlapping-junk.xlsx": lambda p: x.write_overlapping(p, count=2, junk=24 * 1024),
    "hostile-entry-dotdot.xlsx": lambda p: x.make_hostile("entry-dotdot", p),
    "hostile-name-styles.xlsx": lambda p: x.make_hostile("name-styles", p),
}


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, make in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(make())
    for name, make in HOSTILE.items():
        make(os.path.join(folder, name))
    x.make_template(os.path.join(folder, "openpyxl-template.xlsx"))


if __name__ == "__main__":
    main(sys.argv[1])
