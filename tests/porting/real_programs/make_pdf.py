#!/usr/bin/env python3
"""Writes a PDF of one page per font, none of them embedded, as a document
made without its fonts is: simple fonts by name (a standard PostScript
font without a descriptor, another with one), and CID fonts of a Japanese,
Chinese or Korean character collection.
    make_pdf.py OUT.pdf NAME...   (NAME: a font's name; KIND:NAME for
    TrueType:NAME, Type1:NAME, or Japan1:NAME, GB1:NAME, Korea1:NAME)"""
import sys

def main(out, names):
    objects = []
    def add(text):
        objects.append(text)
        return len(objects)
    catalog, pages_object = add(None), add(None)
    pages = []
    for entry in names:
        kind, _, name = entry.rpartition(":")
        kind = kind or "Type1"
        if kind in ("Japan1", "GB1", "Korea1"):
            descriptor = add("<< /Type /FontDescriptor /FontName /%s /Flags 4 /FontBBox [0 -200 1000 900] "
                             "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>" % name)
            cid = add("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /%s /CIDSystemInfo << /Registry (Adobe) "
                      "/Ordering (%s) /Supplement 0 >> /FontDescriptor %d 0 R >>" % (name, kind, descriptor))
            font = add("<< /Type /Font /Subtype /Type0 /BaseFont /%s /Encoding /Identity-H "
                       "/DescendantFonts [%d 0 R] >>" % (name, cid))
            text = "<0010002000300040>"
        else:
            described = ""
            if kind == "TrueType":
                # Non-symbolic, with widths that differ (a document's, not a fixed pitch).
                descriptor = add("<< /Type /FontDescriptor /FontName /%s /Flags 32 /FontBBox [0 -200 1000 900] "
                                 "/ItalicAngle 0 /Ascent 880 /Descent -120 /CapHeight 700 /StemV 80 >>" % name)
                widths = " ".join(str(500 + (k % 7) * 40) for k in range(95))
                described = " /FontDescriptor %d 0 R /FirstChar 32 /LastChar 126 /Widths [%s]" % (descriptor, widths)
            font = add("<< /Type /Font /Subtype /%s /BaseFont /%s /Encoding /WinAnsiEncoding%s >>"
                       % (kind, name, described))
            text = "(Hello)"
        stream = "BT /F1 24 Tf 20 40 Td %s Tj ET" % text
        content = add("<< /Length %d >>\nstream\n%s\nendstream" % (len(stream), stream))
        pages.append(add("<< /Type /Page /Parent %d 0 R /MediaBox [0 0 300 100] /Resources << /Font << /F1 %d 0 R "
                         ">> >> /Contents %d 0 R >>" % (pages_object, font, content)))
    objects[catalog - 1] = "<< /Type /Catalog /Pages %d 0 R >>" % pages_object
    objects[pages_object - 1] = "<< /Type /Pages /Kids [%s] /Count %d >>" % (
        " ".join("%d 0 R" % p for p in pages), len(pages))
    data, offsets = b"%PDF-1.4\n", []
    for number, text in enumerate(objects, 1):
        offsets.append(len(data))
        data += ("%d 0 obj\n%s\nendobj\n" % (number, text)).encode()
    xref = len(data)
    data += ("xref\n0 %d\n0000000000 65535 f \n" % (len(objects) + 1)).encode()
    data += b"".join(("%010d 00000 n \n" % offset).encode() for offset in offsets)
    data += ("trailer\n<< /Size %d /Root %d 0 R >>\nstartxref\n%d\n%%%%EOF\n" % (len(objects) + 1, catalog, xref)).encode()
    with open(out, "wb") as f:
        f.write(data)

if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
