#!/usr/bin/env python3
"""Writes the seed corpora in corpus/. Run from this folder; the seeds are
kept in the repository, so this is needed only to change them."""
import os, random, struct

random.seed(1)

def write(target, name, data):
    os.makedirs(f"corpus/{target}", exist_ok=True)
    with open(f"corpus/{target}/{name}", "wb") as f:
        f.write(bytes(data))

def record(path=b"@", status=b"", family=b"", style=b"", link=b""):
    field = lambda text, size: text[:size].ljust(size, b"\0")
    return field(path, 260) + field(status, 108) + field(family, 128) + field(style, 128) + field(link, 4)

# cached_record: a reusable record, a stale one, unterminated texts, other lengths.
write("cached_record", "reused", record(family=b"Times New Roman", style=b"Regular"))
write("cached_record", "stale", record(status=b"\1" * 108, family=b"Old", style=b"Old"))
write("cached_record", "unterminated", record(family=b"A" * 128, style=b"B" * 128, link=b"\xff" * 4))
write("cached_record", "other_path", record(path=b"/nowhere/font.ttf", family=b"X"))
write("cached_record", "short", [random.randrange(256) for _ in range(100)])
write("cached_record", "empty", b"")

# profile: [app][key length][key][kind][index | two length bytes, value]
def entry(app, key, kind, value=b"", index=0):
    out = bytes([app, len(key)]) + key + bytes([kind])
    return out + (bytes([index]) if kind & 2 else struct.pack(">H", len(value)) + value)

write("profile", "registered_and_cached",
      entry(0, b"a", 3, index=0) + entry(1, b"a", 0, record(path=b"/x", family=b"Y")) + entry(0, b"b", 3, index=2))
write("profile", "paths", entry(0, b"ofm", 1, b"\\PSFONTS\\X.OFM") + entry(0, b"long", 1, b"/" * 300)
      + entry(0, b"", 1, b"/tmp") + entry(2, b"other", 0, b"\0\1\2"))
write("profile", "text_cache", entry(0, b"k", 2, index=1) + entry(1, b"k", 1, b"T" * 628))

# interface: [operation][slot] then the operation's arguments.
def op(code, slot, *args):
    return bytes([code, slot]) + b"".join(args)
i32 = lambda v: struct.pack("<i", v)
f64 = lambda v: struct.pack("<d", v)
text = lambda t: bytes([len(t)]) + t
write("interface", "match_and_list",
      op(0, 0) + op(2, 0, text(b"times"), b"\0") + op(3, 0, b"\3", i32(200)) + op(12, 0)
      + op(14, 0, b"\1") + op(7, 1, b"\1", i32(0)) + op(7, 1, b"\0", i32(5)) + op(15, 0, b"\0") + op(18, 0, b"\0")
      + op(16, 2, b"\1") + op(18, 0, b"\1") + op(17, 0, b"\0") + op(1, 0))
write("interface", "fallbacks",
      op(0, 3) + op(2, 3, text(b"MS Sans Serif"), b"\0") + op(14, 3, b"\4") + op(0, 5) + op(3, 5, b"\5", i32(100))
      + op(14, 5, b"\6") + op(7, 6, b"\0", i32(0)) + op(4, 5, b"\4", f64(float("nan"))) + op(9, 5, b"\4", i32(0)))
write("interface", "accessors",
      op(0, 1) + op(5, 1, b"\x08", i32(0)) + op(6, 1, b"\0") + op(8, 1, b"\6", i32(1)) + op(10, 1, b"\x09", i32(0))
      + op(11, 1, b"\x09", i32(0)) + op(13, 1) + op(19, 1, b"\0\1") + op(2, 1, text(b"x" * 40), b"\0"))

# elf: small programs compiled from elf_seed.c (a library that asks for
# object names and generic families, in 64 and 32 bits),
# elf_seed_start.c (an executable that needs it), elf_seed_ported.c (one as
# the porting library's static archive leaves it) and elf_seed_loader.c (one
# that loads the interface with dlopen), without the C runtime and
# with small pages so that each is a few KiB. They need gcc and, for the
# 32-bit one, i686-linux-gnu-gcc; where either is missing its seed stays.
import os, shutil, subprocess, tempfile
small = ["-Os", "-fPIC", "-nostdlib", "-Wl,-z,max-page-size=16", "-Wl,-z,common-page-size=16",
         "-Wl,-z,noseparate-code", "-Wl,--build-id=none", "-Wl,--hash-style=gnu", "-Wl,--no-as-needed"]
with tempfile.TemporaryDirectory() as scratch:
    for cc, bits in (("gcc", 64), ("i686-linux-gnu-gcc", 32)):
        if not shutil.which(cc):
            continue
        stub, library = f"{scratch}/libquelldex.so.1", f"{scratch}/libseed{bits}.so"
        subprocess.run([cc, *small, "-shared", "-Wl,-soname,libquelldex.so.1", "-x", "c", "/dev/null", "-o", stub],
                       check=True)
        subprocess.run([cc, *small, "-shared", "-Wl,-soname,libseed.so", "-Wl,-rpath,$ORIGIN/lib", "elf_seed.c",
                        stub, "-o", library], check=True)
        subprocess.run(["strip", "--strip-unneeded", library], check=True)
        shutil.copy(library, f"corpus/elf/library{bits}")
        if bits == 64:
            # The same library needing itself through $ORIGIN, under a name
            # the fuzz target gives its input: the walk reads it again.
            with open(library, "rb") as f:
                data = f.read()
            write("elf", "origin_needed", data.replace(b"libquelldex.so.1\0", b"$ORIGIN/lib/s.so\0", 1))
        if bits == 64:
            program = f"{scratch}/program"
            subprocess.run([cc, *small[:1], "-nostdlib", "-no-pie", *small[3:8], "-Wl,-rpath,/opt/seed/lib",
                            "-Wl,--allow-shlib-undefined", "elf_seed_start.c", library, "-o", program], check=True)
            subprocess.run(["strip", program], check=True)
            shutil.copy(program, "corpus/elf/program64")
            # As the porting library's static archive leaves a program: its
            # mark and its entry points, with the symbol table the walk of
            # the program's own code reads.
            quelldex = f"{scratch}/q/libquelldex.so.1"
            os.makedirs(os.path.dirname(quelldex))
            subprocess.run([cc, *small, "-shared", "-Wl,-soname,libquelldex.so.1", "-x", "c", "-", "-o", quelldex],
                           input=b"void *FcFontMatch(void *c, void *p, int *r) { (void)p; (void)r; return c; }\n",
                           check=True)
            subprocess.run([cc, *small[:1], "-nostdlib", "-no-pie", *small[3:8], "elf_seed_ported.c", quelldex,
                            "-o", program], check=True)
            shutil.copy(program, "corpus/elf/ported64")
            # A program that opens the interface's library with dlopen (of a
            # stand-in for the C library) and takes a call with dlsym.
            libc = f"{scratch}/libc.so.6"
            subprocess.run([cc, *small, "-shared", "-Wl,-soname,libc.so.6", "-x", "c", "-",
                            "-o", libc], input=b"void *dlopen(const char *f, int m) { (void)f; (void)m; return 0; }\n"
                           b"void *dlsym(void *l, const char *n) { (void)l; return (void *)n; }\n", check=True)
            subprocess.run([cc, *small[:1], "-nostdlib", "-no-pie", *small[3:8], "elf_seed_loader.c", libc, "-o", program],
                           check=True)
            subprocess.run(["strip", program], check=True)
            shutil.copy(program, "corpus/elf/loader64")

# facts_store: stores as porting/facts/facts_store.cpp writes them (a header
# of 48 bytes, then one entry a font, little-endian, a checksum over all but
# its own 8 bytes): two fonts and a file that is no font; one entry; none.
FORMAT_VERSION, READING_RULES = 2, 2  # facts_store.cpp's kFormatVersion and kReadingRules

def store(entries, languages=0):
    body = b"".join(entries)
    header = b"QDXFACTS" + struct.pack("<IIII", FORMAT_VERSION, len(entries), languages, READING_RULES) + struct.pack("<QQQ", 48 + len(body), 0, 0)
    data = header + body
    total, mask = 0x243F6A8885A308D3 ^ len(data), (1 << 64) - 1
    def mix(word):
        nonlocal total
        total = ((total ^ word) * 0x9E3779B97F4A7C15) & mask
        total ^= total >> 29
    i = 0
    while i + 8 <= len(data):
        if i != 32:
            mix(struct.unpack_from("<Q", data, i)[0])
        i += 8
    mix(int.from_bytes(data[i:], "little"))
    return data[:32] + struct.pack("<Q", total) + data[40:]

def facts_entry(path, font=None):
    out = struct.pack("<H", len(path)) + path + struct.pack("<Qq", 1234, 1700000000123456789)
    if font is None:
        out += b"\0"
    else:
        names, numbers, languages, pages, others = font
        text = lambda n: struct.pack("<H", len(n)) + n
        out += b"\1" + b"".join(text(n) for n in names) + numbers
        out += struct.pack("<H", len(languages)) + b"".join(struct.pack("<H", l) for l in languages)
        out += struct.pack("<H", len(pages)) + b"".join(pages)
        for kind in others:  # the other families, then the other styles
            out += struct.pack("<B", len(kind)) + b"".join(text(n) for n in kind)
    return struct.pack("<I", 4 + len(out)) + out

numbers = struct.pack("<dIdIIIHhBBBBBBBBBBHHH", 200.0, 0, 100.0, 100, 0, 0x10000, 0x63, 8 << 8, *range(2, 12), 700, 5, 0x20)
latin = struct.pack("<H", 0) + struct.pack("<8I", 0, 0, 0x7FFFFFE, 0x7FFFFFE, 0, 0, 0, 0)
full = struct.pack("<H", 0x4E | 0x8000)
font = ([b"Fixture", b"Condensed Bold", b"Fixture Condensed Bold", b"FixtureCondensed-Bold", b"TrueType"], numbers,
        [1, 5, 9], [latin, full], [[b"Fixture Condensed"], [b"Bold"]])
write("facts_store", "two_fonts_and_a_file",
      store([facts_entry(b"/fonts/a.ttf", font), facts_entry(b"/fonts/b.ttf", font), facts_entry(b"/fonts/notes")]))
write("facts_store", "one_font", store([facts_entry(b"/f.ttf", font)]))
write("facts_store", "empty", store([]))
