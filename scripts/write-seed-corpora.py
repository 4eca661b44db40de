#!/usr/bin/env python3
"""Writes the seed corpora of the foundation, entity and Markdown fuzz targets
and the frame dictionary, beside the targets (fuzz/corpus/TARGET/). The byte
forms are built here from their definitions, so the seeds do not depend on a
build. The Markdown seeds are the CommonMark examples, fetched with
`npm pack commonmark-spec@0.31.2` (skipped with a note when npm is missing).
Usage: scripts/write-seed-corpora.py   (from anywhere; rewrites the files)"""
import pathlib
import shutil
import struct
import subprocess
import tarfile
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
CORE_FUZZ = ROOT / "devkit/qtaux/qtaux_core/fuzz"
ENTITY_FUZZ = ROOT / "halvex_core/persistent_data_entities/fuzz"
MARKDOWN_FUZZ = ROOT / "devkit/markdown_core/fuzz"
COMMONMARK_PACKAGE = "commonmark-spec@0.31.2"
SIGNATURE = b"XPDEVDF:"

# ArgList entries: one type code, then the little-endian payload.
def entry(code, payload): return bytes([code]) + payload
def boolean(v): return entry(1, bytes([1 if v else 0]))
def int8(v): return entry(2, struct.pack("<b", v))
def int16(v): return entry(4, struct.pack("<h", v))
def uint16(v): return entry(5, struct.pack("<H", v))
def int32(v): return entry(6, struct.pack("<i", v))
def uint32(v): return entry(7, struct.pack("<I", v))
def int64(v): return entry(8, struct.pack("<q", v))
def double(v): return entry(11, struct.pack("<d", v))
def vector(code, fmt, values): return entry(code, struct.pack("<i", len(values)) + b"".join(struct.pack("<" + fmt, v) for v in values))
def sized(code, data): return entry(code, struct.pack("<i", len(data)) + data)
def byte_array(data): return sized(24, data)
def string(text): return sized(26, text.encode())
def nested(*entries): return sized(22, b"".join(entries))
def string_list(texts): return entry(27, struct.pack("<i", len(texts)) + b"".join(struct.pack("<i", len(t.encode())) + t.encode() for t in texts))
def size(w, h): return entry(30, struct.pack("<ii", w, h))
def rect(x, y, w, h): return entry(34, struct.pack("<iiii", x, y, w, h))

def arg_map(pairs):
    """Int16 key, then a ByteArray holding a one-entry list, keys ascending."""
    return b"".join(int16(k) + byte_array(v) for k, v in sorted(pairs.items()))

def checksum(payload):
    h = 0
    for b in payload:
        h = (h * 31 + (b - 256 if b > 127 else b)) & 0xFFFFFFFF
    return h - (1 << 32) if h >= (1 << 31) else h

def frame(payload, length=None, check=None):
    length = len(payload) if length is None else length
    check = checksum(payload) if check is None else check
    return SIGNATURE + struct.pack("<ii", length, check) + payload

def deep_list(depth, inner):
    body = inner
    for _ in range(depth):
        body = nested(body)
    return body

LISTS = {
    "empty": b"",
    "documented_example": int16(258) + string("ab"),
    "every_appender": boolean(True) + int8(-128) + int16(-2) + uint16(65535) + int32(-100000)
        + uint32(4000000000) + int64(-(1 << 63)) + double(-0.25) + vector(14, "h", [1, -1, 32767])
        + vector(18, "q", []) + nested(string("inner")) + byte_array(b"\x00\xff")
        + string("Grüße, 世界") + string_list(["a", "", "ü"]) + size(640, -1),
    "parse_only_codes": entry(3, b"\xc8") + entry(9, b"\xff" * 8) + entry(10, struct.pack("<f", 1.5))
        + vector(12, "b", [-1, 1]) + vector(13, "B", [255, 1]) + vector(15, "H", [65535])
        + vector(17, "I", [1]) + vector(19, "Q", [2]) + vector(20, "f", [0.5]) + vector(21, "d", [2.5])
        + entry(28, struct.pack("<ii", 3, 4)) + rect(0, 0, 640, 480),
    "long_vectors": vector(18, "q", list(range(1, 11))) + byte_array(bytes(range(40))),
    "nested_empty": nested() + nested(nested()),
    "request_like": int32(7) + int64(1234567890123) + string("room") + nested(int64(1), int64(2)),
    # Regression: the deepest nesting the parser takes, around many small
    # entries; its failure log once cost a copy of the body per level.
    "regression_deep_nesting_log": deep_list(63, b"".join(boolean(i % 3 == 0) for i in range(4096))),
    # Regression: a one-byte entry last; the form hiding a secret's content
    # once read a size past it.
    "regression_hidden_form_short_last_entry": int8(13),
}

BLOBS = {
    "empty": b"",
    "bool_keys": arg_map({0: boolean(True), 1: boolean(False), 2: boolean(True)}),
    "mixed_keys": arg_map({0: string("title"), 1: int32(3), 2: int64(1700000000000),
                           3: byte_array(b"\x01\x02"), 4: string_list(["a", "b"]), 5: int8(2)}),
    "nested_map": arg_map({0: byte_array(arg_map({0: boolean(True), 1: int32(5)}))}),
    "legacy_two_bools": boolean(True) + boolean(False),
    "id_pairs": int64(1) + int64(1700000000000) + int64(2) + int64(1700000000001),
}

def write(directory, name, data):
    directory.mkdir(parents=True, exist_ok=True)
    (directory / name).write_bytes(data)

def main():
    for name, data in LISTS.items():
        write(CORE_FUZZ / "corpus/ArgListFuzzer", name, data)
    # The frame fuzzer's first byte chooses the read size; the rest is the stream.
    payload = LISTS["request_like"]
    streams = {
        "one_frame": frame(b"abc"),
        "empty_frame": frame(b""),
        "two_frames": frame(payload) + frame(b"second"),
        "junk_before_frame": b"xyz" + frame(b"abc"),
        "impossible_length": frame(b"", length=-1) + frame(b"abc"),
        "too_long": frame(b"", length=1025) + frame(b"abc"),
        "wrong_checksum": frame(b"abc", check=1) + frame(b"abc"),
        "split_signature": b"XPDEV" + frame(b"abc")[5:] + frame(payload),
    }
    for index, (name, data) in enumerate(streams.items()):
        write(CORE_FUZZ / "corpus/DataFrameFuzzer", name, bytes([index * 7 % 64]) + data)
    for name, data in BLOBS.items():
        write(ENTITY_FUZZ / "corpus/RecordBlobFuzzer", name, data)
    header = frame(b"")[:16]
    (CORE_FUZZ / "frames.dict").write_text(
        "# The frame signature and a header, for the frame and message fuzzers.\n"
        '"XPDEVDF:"\n'
        '"' + "".join("\\x%02X" % b for b in header) + '"\n'
        '"\\x00\\x00\\x80\\x00"\n')

def commonmark_examples():
    """(markdown, html) of each CommonMark example, with its
    arrows turned back into the tabs they stand for; None without npm."""
    if shutil.which("npm") is None:
        return None
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["npm", "pack", "--silent", COMMONMARK_PACKAGE], cwd=folder, check=True,
                       stdout=subprocess.DEVNULL)
        package = next(pathlib.Path(folder).glob("commonmark-spec-*.tgz"))
        with tarfile.open(package) as archive:
            text = archive.extractfile("package/spec.txt").read().decode("utf-8")
    fence = "`" * 32
    examples, current, part = [], None, 0
    for line in text.splitlines(keepends=True):
        if line.startswith(fence + " example"):
            current, part = ["", ""], 0
        elif current is not None and line.rstrip("\n") == fence:
            examples.append(tuple(text.replace("\u2192", "\t") for text in current))
            current = None
        elif current is not None and line == ".\n":
            part = 1
        elif current is not None:
            current[part] += line
    return examples

# Small forms of the shapes that once made Markdown renderers slow or deep;
# the robustness test and the benchmarks grow them to megabytes.
MARKDOWN_SHAPES = {
    "hostile_nested_quotes.md": ">" * 2000 + " deep\n" + "".join("> " * d + "x\n" for d in range(1, 60)),
    "hostile_stars.md": "*" * 3000 + " " + "*a " * 300 + "**b** " * 300,
    "hostile_brackets.md": "[" * 2000 + "](" * 500 + ")" + "![" * 500 + "](x)",
    "hostile_backticks.md": "`" * 3000 + "\n" + "``a`" * 300,
    "hostile_code_spans.md": "".join("`c%d` [l%d](u%d) " % (i, i, i) for i in range(300)),
    "hostile_lt_amp.md": "<" * 2000 + "&" * 2000 + "<a" * 500 + "&amp" * 500,
    "hostile_tabs.md": "\t" * 2000 + "x\n" + "- \ta\t\n" * 200,
    "hostile_lists.md": "".join("%d. x\n\n    y\n- z\n" % i for i in range(200)),
    "placeholder_words.md": "MDCODESPAN0 `x` MDLINKSPAN0 [a](b) MDBACKSLASHESCAPEBACKTICK \\*\n",
}

HTML_SHAPES = {
    "hostile_amp.html": "&" * 3000 + "&#" * 1000 + "&lt" * 1000,
    "hostile_lt.html": "<" * 3000 + "< a" * 1000 + "<a" * 1000,
    "references.html": "&lt;&amp;&gt;&#65;&#x42;&#X43;&euro;&apos;&lang;&AMP;&T rocks;&#0;&#x110000;",
}

MARKDOWN_DICTIONARY = [
    "*", "**", "_", "__", "`", "``", "\\", "\\`", "\\*", "[", "](", ")", "![", "<", ">",
    "\n", "\t", "    ", "> ", "# ", "- ", "* ", "+ ", "1. ", "---", "===", "@", "mailto:",
    "MDCODESPAN0", "MDCODESPAN10", "MDLINKSPAN3", "MDBACKSLASHESCAPEBACKTICK",
    "MDBACKSLASHESCAPEASTERISK", "&", "&#", "&#x", ";", "&amp;", "&lt;", "&gt;", "&nbsp;",
    "&apos;", "&lang;", "&euro;", "<p>", "</p>", "<!--", "-->", "<?", "<!DOCTYPE",
]

def write_markdown_seeds():
    examples = commonmark_examples()
    if examples is None:
        print("write-seed-corpora: npm not found, Markdown seeds left as they are")
        return
    corpus = MARKDOWN_FUZZ / "corpus"
    targets = ("MarkdownBlockParserFuzzer", "MarkdownSpanParserFuzzer", "HtmlToPlainTextFuzzer")
    for target in targets:
        shutil.rmtree(corpus / target, ignore_errors=True)
    for number, (markdown, html) in enumerate(examples, start=1):
        for target in targets[:2]:
            write(corpus / target, "commonmark_%04d.md" % number, markdown.encode())
        write(corpus / targets[2], "commonmark_%04d.html" % number, html.encode())
    for name, text in MARKDOWN_SHAPES.items():
        for target in targets[:2]:
            write(corpus / target, name, text.encode())
    for name, text in HTML_SHAPES.items():
        write(corpus / targets[2], name, text.encode())
    (corpus / "README.md").write_text(
        "# Markdown seeds\n\n"
        "`commonmark_NNNN.md` (and `.html`, its expected HTML) are the %d examples that\n"
        "CommonMark publishes in the npm package `%s`, in their order there, each arrow\n"
        "turned into the tab it stands for. Copyright (C) 2014-16 John MacFarlane; licence\n"
        "CC-BY-SA-4.0 (https://creativecommons.org/licenses/by-sa/4.0/). The other files are\n"
        "shapes written by scripts/write-seed-corpora.py. This library's dialect differs from\n"
        "CommonMark on purpose: the examples are inputs, their HTML is not an expectation.\n"
        % (len(examples), COMMONMARK_PACKAGE))
    (MARKDOWN_FUZZ / "markdown.dict").write_text(
        "# Markers, placeholder words and references, for the Markdown and HTML fuzzers.\n"
        + "".join('"%s"\n' % dictionary_word(word) for word in MARKDOWN_DICTIONARY))

def dictionary_word(word):
    """A word in libFuzzer's dictionary quoting: backslash and double quote
    escaped, other characters outside printable ASCII as hexadecimal."""
    return "".join("\\" + c if c in '\\"' else c if " " <= c <= "~" else "\\x%02X" % ord(c)
                   for c in word)

if __name__ == "__main__":
    main()
    write_markdown_seeds()
