#!/usr/bin/env python3
"""Gathers every UI string key and its English text from the design document and writes the
built-in string table report/res/vqxStandardStrings.inc.

Usage: tools/extract_ui_strings.py DESIGN.md [OUTPUT.inc]

The document writes key/text pairs in a handful of phrasings; each phrasing has one pattern
below. Pairs that no pattern can catch (odd word order, texts split by other words) are listed
in MANUAL, and every manual pair is checked against the document so that a typo or a text that
changed there is reported instead of silently kept. The script stops with an error when a key
gets two different texts or when a key that looks like a UI key has no text at all (unless it is
listed in NOT_UI_KEYS).
"""

import re
import sys

KEY = r'(?:[a-z]{1,5}(?:[A-Z][A-Za-z0-9]*|[0-9]+)|S[A-Z][a-z][A-Za-z]*)'
NUM = r'[0-9]{1,5}'

# key ("text"), and "k1", "k2", "k3" ("t1", "t2", "t3")
P_KEY_TEXT = re.compile(r'((?:"' + KEY + r'", )*"' + KEY + r'") \("(.*?)"\)')
# "text" (key "k"), "text" (resource "k"), "text" (hint "k"), "text" ("k")
P_TEXT_KEY = re.compile(r'"([^"]+)",? \((?:resource |key |hint )?"(' + KEY + r')"[;,)]')
# "text", key "k"
P_TEXT_COMMA_KEY = re.compile(r'"([^"]+)", key "(' + KEY + r')"')
# "text" (`SKey`): the script engine's messages
P_TEXT_BACKTICK = re.compile(r'"([^"]+)" \(`(S[A-Z][A-Za-z]+)`\)')
# "t1", "t2", ... (resource keys "k1", "k2", ...) and "t1", ... (resource keys "k1" to "kN")
P_TEXT_LIST = re.compile(r'((?:"[^"]+",? )+(?:and )?"[^"]+") \(resource keys ((?:"' + KEY
                         + r'"(?:, | to )?)+)')
# | "fkNumber1" | 1234.5 | "%g" |: a sample and its format string
P_FORMAT_ROW = re.compile(r'^\| "(' + KEY + r')" \| (.+?) \| "(.*)" \|\s*$')
# Numeric keys: UI text 5000 "Password"; text 9: "..."; "Printer" (201); "All" (3, ...)
P_NUM_TEXT = re.compile(r'(?:UI text|text|label|message|choices|buttons|and|title text|'
                        r'filter text|,) (' + NUM + r'):? \(?"([^"]+)"')
P_TEXT_NUM = re.compile(r'"([^"]+)" \((' + NUM + r')[,)]')
P_CAPTION_NUM = re.compile(r'Caption UI text (' + NUM + r') \("([^"]+)"\)')

# Tables whose rows are entries: the script languages' handler parameters (key: the language;
# text: name="value" pairs) and the event types' parameter lists (key: the type; text: one
# "Language=list" line per language, separated by CR LF).
LANGUAGE_PARAMS = ['proc', 'begin', 'endproc', 'end', 'lastend', 'openquote', 'closequote']
P_LANGUAGE_HEADER = re.compile(r'^\| Language \| `proc` \|')
P_EVENT_HEADER = re.compile(r'^\| event type \| PascalScript \| C\+\+Script \| BasicScript \| JScript \|')
LANGUAGES = ['PascalScript', 'C++Script', 'BasicScript', 'JScript']


def table_rows(lines, start):
    # The cells of each row after the header line at `start` and its separator line.
    i = start + 2
    while i < len(lines) and lines[i].startswith('|'):
        yield i + 1, [c.strip() for c in lines[i].strip().strip('|').split(' | ')]
        i += 1


def unquote(cell):
    return '' if cell == 'empty' else cell.strip('`')[1:-1] if cell.startswith('"') else cell.strip('`')


def table_entries(lines):
    for no, line in enumerate(lines):
        if P_LANGUAGE_HEADER.match(line):
            for row_no, cells in table_rows(lines, no):
                text = ' '.join('%s="%s"' % (n, unquote(c)) for n, c in zip(LANGUAGE_PARAMS, cells[1:]))
                yield unquote(cells[0]), text, row_no
        elif P_EVENT_HEADER.match(line):
            for row_no, cells in table_rows(lines, no):
                text = '\r\n'.join('%s=%s' % (lang, unquote(c)) for lang, c in zip(LANGUAGES, cells[1:]))
                yield unquote(cells[0]), text, row_no


# Pairs that no pattern catches, each checked against the document by CHECKS below.
MANUAL = {
    "clCantRen": "Could not rename %s, it was introduced in the ancestor report",
    "clDecompressError": "Stream decompress error",
    "xrCantFindClass": "Cannot find class",
    "crFillMx": "Filling the cross-tab...",
    "crBuildMx": "Building the cross-tab...",
    "crResize": 'To resize a cross-tab, set its "AutoSize" property to False.',
    "obCross": "Cross-tab object",
    "obDBCross": "DB Cross-tab object",
    "obTable": "Table object",
    "oiProp": "Properties",
    "oiEvent": "Events",
    "dbNotAssigned": "[not assigned]",
    "SInvalidLanguage": "Invalid language definition",
    "SLangNotFound": "Language '%s' not found",
}

# Keys whose text the document gives in its own words rather than quoted, next to the key
# (palette hints of the drawing objects); checked like the manual pairs, ignoring case.
DESCRIBED = {
    "obDiagLine": "Diagonal line",
    "obRect": "Rectangle",
    "obRoundRect": "Rounded rectangle",
    "obEllipse": "Ellipse",
    "obTrian": "Triangle",
    "obDiamond": "Diamond",
}
MANUAL.update(DESCRIBED)

# Each manual text must occur in the document on a line that also names its key.
CHECKS = dict(MANUAL)

# Texts of the checks this program adds on its own (limits on hostile input); the document
# has no line for them, so they are not checked against it.
OWN = {
    "xrMoreErrors": "\u2026 and %s more",
    "xrNoAggregates": "%s needs the report engine, which is not available here",
    "xrVariableLoop": "The report variable %s refers to itself",
}
MANUAL.update(OWN)

# Quoted tokens shaped like keys that are something else (enumeration values, variant type
# names, class and file names, grammar attributes) or keys whose text the document leaves open.
NOT_UI_KEYS = re.compile(r'^(?:var[A-Z]\w*|vqx\w+|vq3f?|vqPic|baLeft|pos1|zqEvaluateFUNC|pLeft|pTop'
                         r'|ct(?:Aggregate|Conv|Date|Format|Math|Other|String)'
                         r'|obMap|obZipCode|dtNoData)$')


def add(table, origin, key, text, line_no):
    key = key.strip()
    if NOT_UI_KEYS.match(key):  # category keys whose text is left open, enumeration values...
        return
    if key in MANUAL:  # texts with inner quotes defeat the patterns; the manual pair is checked
        return
    if key in table and table[key][0] != text:
        origin.setdefault(key, []).append((line_no, text))
        return
    table.setdefault(key, (text, line_no))


def split_list(s):
    return [p.strip().strip('"') for p in re.split(r'",?\s*(?:and )?"', s)]


def expand_keys(keys_text):
    # "vt1" to "vt6" -> vt1 ... vt6
    keys = re.findall(r'"(' + KEY + r')"', keys_text)
    if ' to ' in keys_text and len(keys) == 2:
        a, b = keys
        m1, m2 = re.match(r'(\D+)(\d+)$', a), re.match(r'(\D+)(\d+)$', b)
        if m1 and m2 and m1.group(1) == m2.group(1):
            return [m1.group(1) + str(i) for i in range(int(m1.group(2)), int(m2.group(2)) + 1)]
    return keys


def extract(lines):
    table, clashes = {}, {}
    for no, line in enumerate(lines, 1):
        for m in P_KEY_TEXT.finditer(line):
            keys = re.findall(r'"(' + KEY + r')"', m.group(1))
            texts = split_list(m.group(2)) if len(keys) > 1 else [m.group(2)]
            if len(keys) == len(texts):
                for k, t in zip(keys, texts):
                    add(table, clashes, k, t, no)
        for pat in (P_TEXT_KEY, P_TEXT_COMMA_KEY, P_TEXT_BACKTICK):
            for m in pat.finditer(line):
                add(table, clashes, m.group(2), m.group(1), no)
        for m in P_TEXT_LIST.finditer(line):
            texts, keys = split_list(m.group(1)), expand_keys(m.group(2))
            if len(keys) == len(texts):
                for k, t in zip(keys, texts):
                    add(table, clashes, k, t, no)
        m = P_FORMAT_ROW.match(line)
        if m:
            add(table, clashes, m.group(1), m.group(2) + ";" + m.group(3), no)
        # Numbered texts only occur in dialog descriptions that start by naming a UI text.
        if any('UI text' in l for l in lines[max(0, no - 9):no]):
            for m in P_NUM_TEXT.finditer(line):
                add(table, clashes, m.group(1), m.group(2), no)
            for m in P_TEXT_NUM.finditer(line):
                add(table, clashes, m.group(2), m.group(1), no)
            for m in P_CAPTION_NUM.finditer(line):
                add(table, clashes, m.group(1), m.group(2), no)
    for key, text, no in table_entries(lines):
        add(table, clashes, key, text, no)
    return table, clashes


def cpp_string(s):
    out = []
    for ch in s:
        if ch in '"\\':
            out.append('\\' + ch)
        elif ch in '\r\n\t':
            out.append({'\r': '\\r', '\n': '\\n', '\t': '\\t'}[ch])
        elif ord(ch) < 0x20:
            out.append('\\%03o' % ord(ch))  # octal: a hex escape would swallow following letters
        else:
            out.append(ch)
    return '"' + ''.join(out) + '"'


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding='utf-8') as f:
        text = f.read()
    lines = text.split('\n')
    table, clashes = extract(lines)

    errors = []
    for key, t in MANUAL.items():
        table[key] = (t, 0)
    for key, t in CHECKS.items():
        if not any(('"%s"' % key in l or '`%s`' % key in l) and t.lower() in l.lower()
                   for l in lines):
            errors.append('manual pair not found on one line: %s = %r' % (key, t))
    for key, found in clashes.items():
        errors.append('key %s has several texts: %r (line %d) and %s'
                      % (key, table[key][0], table[key][1],
                         ', '.join('%r (line %d)' % (t, n) for n, t in found)))

    candidates = set(re.findall(r'"(' + KEY + r')"', text)) | set(
        re.findall(r'`(S[A-Z][a-z][A-Za-z]+)`', text))
    missing = sorted(k for k in candidates if k not in table and not NOT_UI_KEYS.match(k)
                     and not re.match(r'^S[A-Z]{2,}', k))
    for k in missing:
        errors.append('key without a text: ' + k)
    for e in errors:
        print(e, file=sys.stderr)
    if errors:
        sys.exit(1)

    def order(k):
        return (0, int(k), '') if k.isdigit() else (1, 0, k.lower())

    out = ['// Generated by tools/extract_ui_strings.py; review changes by hand before committing.',
           '// The English texts of every UI string key: {key, text}.']
    for k in sorted(table, key=order):
        out.append('{%s, %s},' % (cpp_string(k), cpp_string(table[k][0])))
    dest = sys.argv[2] if len(sys.argv) > 2 else None
    data = '\n'.join(out) + '\n'
    if dest:
        with open(dest, 'w', encoding='utf-8') as f:
            f.write(data)
    else:
        sys.stdout.write(data)
    print('%d keys' % len(table), file=sys.stderr)


if __name__ == '__main__':
    main()
