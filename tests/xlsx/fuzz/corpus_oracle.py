#!/usr/bin/env python3
"""The template fill's corpus against independent readers.

  corpus_oracle.py TARGET CORPUS

Runs the corpus through the fuzz target TARGET with QUANDRELL_FUZZ_KEEP set, then reads what it
kept, by the rules of the package format (ECMA-376 Part 2: XML parts in UTF-8 or UTF-16, no
document type declaration):

- a template the fill accepted holds only XML parts that lxml parses, without a document type;
- the workbook it wrote from it: every XML part parses with lxml the same way and is UTF-8, and
  openpyxl opens the workbook.

A template the fill refused is not judged here: the fill also refuses what its own limits keep
out (sizes, names), which lxml would read.
"""
import io
import os
import subprocess
import sys
import tempfile
import zipfile

from lxml import etree


def xml_parts(archive):
    # Relationship parts and every part named .xml; VML drawings are left to their own reader.
    return [n for n in archive.namelist() if n.endswith(".xml") or n.endswith(".rels")]


def parse_error(data):
    parser = etree.XMLParser(resolve_entities=False, load_dtd=False, no_network=True, huge_tree=True)
    try:
        tree = etree.parse(io.BytesIO(data), parser)
    except etree.XMLSyntaxError as e:
        return "lxml: %s" % e
    if tree.docinfo.doctype:
        return "a document type declaration"
    return None


def check_template(path):
    faults = []
    with zipfile.ZipFile(path) as z:
        for name in xml_parts(z):
            why = parse_error(z.read(name))
            if why:
                faults.append("%s: %s" % (name, why))
    return faults


def check_output(path):
    faults = []
    with zipfile.ZipFile(path) as z:
        for name in xml_parts(z):
            data = z.read(name)
            why = parse_error(data)
            if why:
                faults.append("%s: %s" % (name, why))
            elif data.startswith(b"\xff\xfe") or data.startswith(b"\xfe\xff"):
                faults.append("%s: written in UTF-16" % name)
    try:
        import openpyxl
        openpyxl.load_workbook(path)
    except Exception as e:  # any refusal of openpyxl is a fault of the written workbook
        faults.append("openpyxl: %s: %s" % (type(e).__name__, e))
    return faults


def main(argv):
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    target, corpus = argv[1], argv[2]
    inputs = sorted(n for n in os.listdir(corpus) if os.path.isfile(os.path.join(corpus, n)))
    with tempfile.TemporaryDirectory() as keep:
        env = dict(os.environ, QUANDRELL_FUZZ_KEEP=keep)
        run = subprocess.run([target] + [os.path.join(corpus, n) for n in inputs], env=env)
        if run.returncode != 0:
            print("corpus_oracle: the fuzz target failed with %d" % run.returncode, file=sys.stderr)
            return 1
        faults = []
        filled = 0
        for k, name in enumerate(inputs, start=1):
            kept_in = os.path.join(keep, "%d-in.xlsx" % k)
            kept_out = os.path.join(keep, "%d-out.xlsx" % k)
            refused = os.path.join(keep, "%d-refused.txt" % k)
            if not os.path.exists(kept_in):
                faults.append("%s: not run" % name)
                continue
            if os.path.exists(refused):
                continue
            if not os.path.exists(kept_out):
                faults.append("%s: accepted, but no workbook written" % name)
                continue
            filled += 1
            faults += ["%s: accepted template: %s" % (name, f) for f in check_template(kept_in)]
            faults += ["%s: written workbook: %s" % (name, f) for f in check_output(kept_out)]
        for f in faults:
            print("corpus_oracle: " + f, file=sys.stderr)
        print("%d inputs, %d filled, %d faults" % (len(inputs), filled, len(faults)))
        return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
